#pragma once
// Which of the program's fourteen image formats a camera pixel format (a PFNC code, as
// GenICam's "PixelFormat" holds it) arrives as, with its significant bits and Bayer phase.

#include <cstdint>
#include <optional>

namespace camlib::aravis {

struct MappedPixelFormat {
    uint32_t format;       // ImageFormat
    uint32_t bitDepth;     // significant bits per sample
    uint32_t bayerPattern; // BayerPattern; BayerRGGB for formats without a mosaic
};

// Nothing for a code the program cannot show as it stands (other packings, planar and
// 3D formats, YUYV order, ...): such frames are delivered with an error status.
std::optional<MappedPixelFormat> MapPixelFormat(uint32_t pfnc);

// Bytes that `width` x `height` pixels of `format` take; 0 for an unknown format.
uint64_t ImageBytes(uint32_t format, uint32_t width, uint32_t height);

} // namespace camlib::aravis
