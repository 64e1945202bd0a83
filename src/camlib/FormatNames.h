#pragma once
// The pixel formats' names, as the cameras' "PixelFormat" choices and the program's texts
// spell them.

#include <cstdint>

namespace camlib {

// Null when the value is not a format.
const char* ImageFormatName(uint32_t format);

} // namespace camlib
