/*
 * Ties each format number to its name and to the bytes its pixels take up, and from the latter
 * counts how many pixels of a frame can be read.
 */
#include "camlib/PixelFormats.h"

#include <algorithm>
#include <array>

namespace camlib {

const char* ImageFormatName(uint32_t format)
{
    // Indexed by the ImageFormat value, so the order must follow that enum.
    static constexpr std::array<const char*, ImageFormatCount> names = {
        "Mono8",  "Mono16", "Bayer8", "Bayer16", "Rgb24",  "Rgb48",        "Yuv411",
        "Yuv422", "Yuv444", "Bgr24",  "Rgba32",  "Bgra32", "Mono12Packed", "Bayer12Packed",
    };
    return format < names.size() ? names[format] : nullptr;
}

PixelGroup PixelGroupOf(uint32_t format)
{
    switch (format) {
    case Mono8:
    case Bayer8:
        return {1, 1};
    case Mono16:
    case Bayer16:
        return {1, 2};
    case Rgb24:
    case Bgr24:
    case Yuv444: // U, Y, V
        return {1, 3};
    case Rgb48:
        return {1, 6};
    case Rgba32:
    case Bgra32:
        return {1, 4};
    case Yuv411:
        return {4, 6};
    case Yuv422:
        return {2, 4};
    case Mono12Packed:
    case Bayer12Packed:
        return {2, 3};
    default:
        return {0, 0};
    }
}

uint64_t DeliveredPixels(const FrameRecord& frame)
{
    const PixelGroup group = PixelGroupOf(frame.format);
    if (!frame.imageBuffer || group.pixels == 0)
        return 0;
    const uint64_t delivered = std::min(frame.imageSize, frame.imageBufferSize);
    // Dividing first drops a group cut short: 100 bytes of Yuv411 are 16 whole groups of 6, so 64
    // pixels. The 64-bit cast keeps width x height from wrapping.
    return std::min(uint64_t(frame.width) * frame.height, delivered / group.bytes * group.pixels);
}

} // namespace camlib
