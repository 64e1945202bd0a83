#pragma once
// The pixel formats' names, as the cameras' "PixelFormat" choices and the program's texts
// spell them, and how each packs its pixels into bytes.

#include "camlib/Records.h"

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

// The pixels, from the first, that a frame's delivered bytes hold whole (whole groups for
// the grouped layouts, which may end inside a row), at most width x height. None without
// a buffer or for a value that is not a format.
uint64_t DeliveredPixels(const FrameRecord& frame);

} // namespace camlib
