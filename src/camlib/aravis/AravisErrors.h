#pragma once
// Turns what Aravis reports (a GError, a buffer status) into the interface's ErrorCode.

#include "camlib/ErrorCode.h"

#include <glib.h>

namespace camlib::aravis {

// ErrSuccess for no error; device and GenICam errors by their meaning; anything else is a camera fault.
ErrorCode ErrorFromGError(const GError* error);

// The status of a completed Aravis buffer as a frame status.
ErrorCode ErrorFromBufferStatus(int status);

} // namespace camlib::aravis
