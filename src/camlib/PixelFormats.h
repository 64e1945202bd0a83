#pragma once
// The pixel formats' names, as the cameras' "PixelFormat" choices and the program's texts
// spell them, and how each packs its pixels into bytes.

#include <cstdint>

namespace camlib {

// Null when the value is not a format.
const char* ImageFormatName(uint32_t format);

// Packed and YUV formats keep several pixels in a group of bytes, and their groups run over
// the frame's pixels in order, across row ends; the others keep one pixel in each group.
struct PixelGroup {
    uint32_t pixels;
    uint32_t bytes;
};
// {0, 0} when the value is not a format.
PixelGroup PixelGroupOf(uint32_t format);

} // namespace camlib
