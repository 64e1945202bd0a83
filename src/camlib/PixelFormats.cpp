/*
 * Turns pixel format codes into names and frame sizes, and matches the names and PFNC codes
 * cameras use to those formats. The lookups by ImageFormat go through FindPixelFormat and so share
 * the header's table, while the camera lookups scan a second table held here, whose rows point
 * back to the first by code. FrameBytes and DeliveredPixels work in whole pixel groups and add a
 * cut last group on top. Everything is constant data, so no call depends on an earlier one, and an
 * unknown code gives null, zero or an empty group.
 */
#include "camlib/PixelFormats.h"

#include "camlib/Records.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace camlib {
namespace {

// The PFNC codes, as GenICam's naming convention gives them, under the names cameras list
// them by (GigE Vision's where it named the format first). The GigE Vision 12-bit packed
// formats arrive as the frame record's packed formats.
constexpr std::array CameraFormats{
    CameraPixelFormat{"Mono8", 0x01080001, Mono8, 8, BayerRGGB},
    CameraPixelFormat{"Mono10", 0x01100003, Mono16, 10, BayerRGGB},
    CameraPixelFormat{"Mono12", 0x01100005, Mono16, 12, BayerRGGB},
    CameraPixelFormat{"Mono14", 0x01100025, Mono16, 14, BayerRGGB},
    CameraPixelFormat{"Mono16", 0x01100007, Mono16, 16, BayerRGGB},
    CameraPixelFormat{"Mono10p", 0x010a0046, Mono10p, 10, BayerRGGB},
    CameraPixelFormat{"Mono12p", 0x010c0047, Mono12p, 12, BayerRGGB},
    CameraPixelFormat{"Mono10Packed", 0x010c0004, Mono10Packed, 10, BayerRGGB},
    CameraPixelFormat{"Mono12Packed", 0x010c0006, Mono12Packed, 12, BayerRGGB},
    CameraPixelFormat{"BayerGR8", 0x01080008, Bayer8, 8, BayerGRBG},
    CameraPixelFormat{"BayerRG8", 0x01080009, Bayer8, 8, BayerRGGB},
    CameraPixelFormat{"BayerGB8", 0x0108000a, Bayer8, 8, BayerGBRG},
    CameraPixelFormat{"BayerBG8", 0x0108000b, Bayer8, 8, BayerBGGR},
    CameraPixelFormat{"BayerGR10", 0x0110000c, Bayer16, 10, BayerGRBG},
    CameraPixelFormat{"BayerRG10", 0x0110000d, Bayer16, 10, BayerRGGB},
    CameraPixelFormat{"BayerGB10", 0x0110000e, Bayer16, 10, BayerGBRG},
    CameraPixelFormat{"BayerBG10", 0x0110000f, Bayer16, 10, BayerBGGR},
    CameraPixelFormat{"BayerGR12", 0x01100010, Bayer16, 12, BayerGRBG},
    CameraPixelFormat{"BayerRG12", 0x01100011, Bayer16, 12, BayerRGGB},
    CameraPixelFormat{"BayerGB12", 0x01100012, Bayer16, 12, BayerGBRG},
    CameraPixelFormat{"BayerBG12", 0x01100013, Bayer16, 12, BayerBGGR},
    CameraPixelFormat{"BayerGR14", 0x01100109, Bayer16, 14, BayerGRBG},
    CameraPixelFormat{"BayerRG14", 0x0110010a, Bayer16, 14, BayerRGGB},
    CameraPixelFormat{"BayerGB14", 0x0110010b, Bayer16, 14, BayerGBRG},
    CameraPixelFormat{"BayerBG14", 0x0110010c, Bayer16, 14, BayerBGGR},
    CameraPixelFormat{"BayerGR16", 0x0110002e, Bayer16, 16, BayerGRBG},
    CameraPixelFormat{"BayerRG16", 0x0110002f, Bayer16, 16, BayerRGGB},
    CameraPixelFormat{"BayerGB16", 0x01100030, Bayer16, 16, BayerGBRG},
    CameraPixelFormat{"BayerBG16", 0x01100031, Bayer16, 16, BayerBGGR},
    CameraPixelFormat{"BayerGR10p", 0x010a0056, Bayer10p, 10, BayerGRBG},
    CameraPixelFormat{"BayerRG10p", 0x010a0058, Bayer10p, 10, BayerRGGB},
    CameraPixelFormat{"BayerGB10p", 0x010a0054, Bayer10p, 10, BayerGBRG},
    CameraPixelFormat{"BayerBG10p", 0x010a0052, Bayer10p, 10, BayerBGGR},
    CameraPixelFormat{"BayerGR12p", 0x010c0057, Bayer12p, 12, BayerGRBG},
    CameraPixelFormat{"BayerRG12p", 0x010c0059, Bayer12p, 12, BayerRGGB},
    CameraPixelFormat{"BayerGB12p", 0x010c0055, Bayer12p, 12, BayerGBRG},
    CameraPixelFormat{"BayerBG12p", 0x010c0053, Bayer12p, 12, BayerBGGR},
    CameraPixelFormat{"BayerGR10Packed", 0x010c0026, Bayer10Packed, 10, BayerGRBG},
    CameraPixelFormat{"BayerRG10Packed", 0x010c0027, Bayer10Packed, 10, BayerRGGB},
    CameraPixelFormat{"BayerGB10Packed", 0x010c0028, Bayer10Packed, 10, BayerGBRG},
    CameraPixelFormat{"BayerBG10Packed", 0x010c0029, Bayer10Packed, 10, BayerBGGR},
    CameraPixelFormat{"BayerGR12Packed", 0x010c002a, Bayer12Packed, 12, BayerGRBG},
    CameraPixelFormat{"BayerRG12Packed", 0x010c002b, Bayer12Packed, 12, BayerRGGB},
    CameraPixelFormat{"BayerGB12Packed", 0x010c002c, Bayer12Packed, 12, BayerGBRG},
    CameraPixelFormat{"BayerBG12Packed", 0x010c002d, Bayer12Packed, 12, BayerBGGR},
    CameraPixelFormat{"RGB8", 0x02180014, Rgb24, 8, BayerRGGB},
    CameraPixelFormat{"BGR8", 0x02180015, Bgr24, 8, BayerRGGB},
    CameraPixelFormat{"RGBa8", 0x02200016, Rgba32, 8, BayerRGGB},
    CameraPixelFormat{"BGRa8", 0x02200017, Bgra32, 8, BayerRGGB},
    CameraPixelFormat{"RGB10", 0x02300018, Rgb48, 10, BayerRGGB},
    CameraPixelFormat{"RGB12", 0x0230001a, Rgb48, 12, BayerRGGB},
    CameraPixelFormat{"RGB16", 0x02300033, Rgb48, 16, BayerRGGB},
    CameraPixelFormat{"YUV411_8_UYYVYY", 0x020c001e, Yuv411, 8, BayerRGGB},
    CameraPixelFormat{"YCbCr411_8_CbYYCrYY", 0x020c003c, Yuv411, 8, BayerRGGB},
    CameraPixelFormat{"YUV422_8_UYVY", 0x0210001f, Yuv422, 8, BayerRGGB},
    CameraPixelFormat{"YCbCr422_8_CbYCrY", 0x02100043, Yuv422, 8, BayerRGGB},
    CameraPixelFormat{"YUV422_8", 0x02100032, Yuv422Yuyv, 8, BayerRGGB},
    CameraPixelFormat{"YCbCr422_8", 0x0210003b, Yuv422Yuyv, 8, BayerRGGB},
    CameraPixelFormat{"YUV8_UYV", 0x02180020, Yuv444, 8, BayerRGGB},
    CameraPixelFormat{"YCbCr8_CbYCr", 0x0218003a, Yuv444, 8, BayerRGGB},
};

} // namespace

// The text is the table's own string literal, so the caller may keep the pointer and must not free
// it.
const char* ImageFormatName(uint32_t format)
{
    const PixelFormatInfo* info = FindPixelFormat(format);
    return info ? info->name : nullptr;
}

// The {0, 0} of an unknown format must be tested before anything divides by it, as FrameBytes
// does.
PixelGroup PixelGroupOf(uint32_t format)
{
    const PixelFormatInfo* info = FindPixelFormat(format);
    return info ? info->group : PixelGroup{0, 0};
}

uint64_t FrameBytes(uint32_t format, uint64_t pixels)
{
    // A format's group has at least one pixel, so zero pixels can only mean an unknown code;
    // leaving here also keeps the divisions below from dividing by zero.
    const PixelGroup group = PixelGroupOf(format);
    if (group.pixels == 0)
        return 0;
    // A geometry a camera's leader may claim (2^31 x 2^31) would wrap round to a few bytes.
    if (pixels > (UINT64_MAX - group.pixels) / group.bytes)
        return UINT64_MAX;
    // Adding group.pixels - 1 before dividing rounds up to a whole byte. Five Mono10p pixels
    // (groups of 4 pixels in 5 bytes) give (5 * 5 + 3) / 4 = 7 bytes, enough for their 50 bits.
    // The check above leaves room for both the product and this addition.
    return (pixels * group.bytes + group.pixels - 1) / group.pixels;
}

// Counts the pixels of the full groups first, then those of the last, partial group by means of
// wholeAt. With 13 bytes of Mono10p, two full groups give 8 pixels and 3 bytes are left; wholeAt
// {2, 3, 4, 5} admits two more, so the result is 10.
uint64_t DeliveredPixels(const FrameRecord& frame)
{
    const PixelFormatInfo* info = FindPixelFormat(frame.format);
    if (!frame.imageBuffer || !info)
        return 0;
    // The size a record reports may exceed its buffer, so the smaller of the two bounds what can
    // be read.
    const uint64_t delivered = std::min(frame.imageSize, frame.imageBufferSize);
    const uint64_t rest = delivered % info->group.bytes;
    uint64_t pixels = delivered / info->group.bytes * info->group.pixels;
    // The scan may stop at the first pixel that does not fit because wholeAt never falls within a
    // group. The last entry equals the group's byte count, which rest cannot reach, so a partial
    // group never counts as full. The test on group.pixels comes first, since the entries after it
    // are zero and would pass.
    for (uint32_t i = 0; i < info->group.pixels && info->wholeAt[i] <= rest; ++i)
        ++pixels;
    // Widening width before the multiplication keeps the product from wrapping in 32 bits, and the
    // minimum drops padding or trailing bytes that would otherwise count as pixels.
    return std::min(uint64_t(frame.width) * frame.height, pixels);
}

// The span views the constant table, so it stays valid for the program's whole run.
std::span<const CameraPixelFormat> CameraPixelFormats()
{
    return CameraFormats;
}

const CameraPixelFormat* FindCameraPixelFormat(uint32_t pfnc)
{
    // A linear scan is enough for a table this short, and rows can then stand in any order. The
    // iterator is used as a plain pointer into the table, which is why it can be returned as it
    // is.
    const auto* found = std::find_if(CameraFormats.begin(), CameraFormats.end(),
                                     [&](const CameraPixelFormat& entry) { return entry.pfnc == pfnc; });
    return found != CameraFormats.end() ? found : nullptr;
}

const CameraPixelFormat* FindCameraPixelFormat(std::string_view name)
{
    // The comparison is between texts, not pointers, and must match exactly, case included:
    // "Mono8" is found, "mono8" is not.
    const auto* found = std::find_if(CameraFormats.begin(), CameraFormats.end(),
                                     [&](const CameraPixelFormat& entry) { return entry.name == name; });
    return found != CameraFormats.end() ? found : nullptr;
}

} // namespace camlib
