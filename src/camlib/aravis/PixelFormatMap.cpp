#include "camlib/aravis/PixelFormatMap.h"

#include "camlib/Records.h"

#include <array>

namespace camlib::aravis {
namespace {

struct PixelFormatRow {
    uint32_t pfnc;
    MappedPixelFormat mapped;
};

// PFNC codes (GigE Vision names where they differ). The 12-bit packed rows are the GigE
// Vision packing, whose first and third bytes carry the upper bits of the two samples;
// the PFNC "12p" packings keep the low bits first and are not listed.
constexpr std::array PixelFormatRows{
    PixelFormatRow{0x01080001, {Mono8, 8, BayerRGGB}},          // Mono8
    PixelFormatRow{0x01100003, {Mono16, 10, BayerRGGB}},        // Mono10
    PixelFormatRow{0x01100005, {Mono16, 12, BayerRGGB}},        // Mono12
    PixelFormatRow{0x01100025, {Mono16, 14, BayerRGGB}},        // Mono14
    PixelFormatRow{0x01100007, {Mono16, 16, BayerRGGB}},        // Mono16
    PixelFormatRow{0x010c0006, {Mono12Packed, 12, BayerRGGB}},  // Mono12Packed
    PixelFormatRow{0x01080008, {Bayer8, 8, BayerGRBG}},         // BayerGR8
    PixelFormatRow{0x01080009, {Bayer8, 8, BayerRGGB}},         // BayerRG8
    PixelFormatRow{0x0108000a, {Bayer8, 8, BayerGBRG}},         // BayerGB8
    PixelFormatRow{0x0108000b, {Bayer8, 8, BayerBGGR}},         // BayerBG8
    PixelFormatRow{0x0110000c, {Bayer16, 10, BayerGRBG}},       // BayerGR10
    PixelFormatRow{0x0110000d, {Bayer16, 10, BayerRGGB}},       // BayerRG10
    PixelFormatRow{0x0110000e, {Bayer16, 10, BayerGBRG}},       // BayerGB10
    PixelFormatRow{0x0110000f, {Bayer16, 10, BayerBGGR}},       // BayerBG10
    PixelFormatRow{0x01100010, {Bayer16, 12, BayerGRBG}},       // BayerGR12
    PixelFormatRow{0x01100011, {Bayer16, 12, BayerRGGB}},       // BayerRG12
    PixelFormatRow{0x01100012, {Bayer16, 12, BayerGBRG}},       // BayerGB12
    PixelFormatRow{0x01100013, {Bayer16, 12, BayerBGGR}},       // BayerBG12
    PixelFormatRow{0x0110002e, {Bayer16, 16, BayerGRBG}},       // BayerGR16
    PixelFormatRow{0x0110002f, {Bayer16, 16, BayerRGGB}},       // BayerRG16
    PixelFormatRow{0x01100030, {Bayer16, 16, BayerGBRG}},       // BayerGB16
    PixelFormatRow{0x01100031, {Bayer16, 16, BayerBGGR}},       // BayerBG16
    PixelFormatRow{0x010c002a, {Bayer12Packed, 12, BayerGRBG}}, // BayerGR12Packed
    PixelFormatRow{0x010c002b, {Bayer12Packed, 12, BayerRGGB}}, // BayerRG12Packed
    PixelFormatRow{0x010c002c, {Bayer12Packed, 12, BayerGBRG}}, // BayerGB12Packed
    PixelFormatRow{0x010c002d, {Bayer12Packed, 12, BayerBGGR}}, // BayerBG12Packed
    PixelFormatRow{0x02180014, {Rgb24, 8, BayerRGGB}},          // RGB8
    PixelFormatRow{0x02180015, {Bgr24, 8, BayerRGGB}},          // BGR8
    PixelFormatRow{0x02200016, {Rgba32, 8, BayerRGGB}},         // RGBa8
    PixelFormatRow{0x02200017, {Bgra32, 8, BayerRGGB}},         // BGRa8
    PixelFormatRow{0x02300018, {Rgb48, 10, BayerRGGB}},         // RGB10
    PixelFormatRow{0x0230001a, {Rgb48, 12, BayerRGGB}},         // RGB12
    PixelFormatRow{0x02300033, {Rgb48, 16, BayerRGGB}},         // RGB16
    PixelFormatRow{0x020c001e, {Yuv411, 8, BayerRGGB}},         // YUV411_8_UYYVYY
    PixelFormatRow{0x0210001f, {Yuv422, 8, BayerRGGB}},         // YUV422_8_UYVY
    PixelFormatRow{0x02180020, {Yuv444, 8, BayerRGGB}},         // YUV8_UYV
};

// Bytes per pixel times two, so that the formats of 1.5 bytes a pixel stay whole.
constexpr std::array<uint32_t, ImageFormatCount> HalfBytesPerPixel{
    2, 4, 2, 4, 6, 12, 3, 4, 6, 6, 8, 8, 3, 3,
};

} // namespace

std::optional<MappedPixelFormat> MapPixelFormat(uint32_t pfnc)
{
    for (const PixelFormatRow& row : PixelFormatRows) {
        if (row.pfnc == pfnc)
            return row.mapped;
    }
    return std::nullopt;
}

uint64_t ImageBytes(uint32_t format, uint32_t width, uint32_t height)
{
    if (format >= ImageFormatCount)
        return 0;
    return (uint64_t{width} * height * HalfBytesPerPixel[format] + 1) / 2;
}

} // namespace camlib::aravis
