#pragma once
// A GigE Vision camera's persistent IP settings through its features: the standard
// GevPersistent* and GevCurrentIPConfiguration* where its description has them, else the
// twins Aravis gives every GigE Vision device on the same bootstrap registers. Writes need
// control of the camera. Each call talks to the camera: on its I/O thread only.

#include "camlib/NetworkSetup.h"

#include <arv.h>

namespace camlib::aravis {

ErrorCode ReadPersistentIp(ArvDevice* device, PersistentIp* settings);
// The scheme is written last, so that a camera never starts with a persistent address that
// was not written whole.
ErrorCode WritePersistentIp(ArvDevice* device, const PersistentIp& settings);

} // namespace camlib::aravis
