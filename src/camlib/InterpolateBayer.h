#pragma once

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"

namespace camlib {

// Bilinear demosaicing shared by every backend. Reads the record's format (Bayer8 or
// Bayer16; other codes give ErrBadParameter), width, height, bayerPattern and image
// buffer, and writes width x height pixels: after each sample written, `pixelPadding`
// samples are skipped, and after each row `linePadding` bytes. Samples are bytes for
// Bayer8 and 16-bit values (with the record's bit depth) for Bayer16. A buffer smaller
// than the geometry needs gives ErrBufferTooSmall and writes nothing.
ErrorCode InterpolateBayerFrame(const FrameRecord& frame, void* red, void* green, void* blue,
                                uint32_t pixelPadding, uint32_t linePadding);

} // namespace camlib
