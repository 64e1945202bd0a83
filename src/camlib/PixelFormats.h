#pragma once
// Every pixel format the program shows, described once: its codes, names, family, how its
// samples lie in its bytes. The backends, the conversions, the writers, the histogram, the
// pixel inspector and the simulator all take what they need from here, so that a new format
// is a row of this table (and, where its layout is new, the kernels that unpack it).
//
// Codes 0 to 13 are the frame record's own; the others follow them. Beside the program's
// formats, the names cameras give them (GenICam's pixel format naming convention, PFNC, and
// the older GigE Vision names) tell the code, significant bits and Bayer phase each arrives
// as.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace camlib {

struct FrameRecord;

// The pixel format code of a FrameRecord.
enum ImageFormat : uint32_t {
    Mono8 = 0,
    Mono16 = 1,
    Bayer8 = 2,
    Bayer16 = 3,
    Rgb24 = 4,
    Rgb48 = 5,
    Yuv411 = 6,
    Yuv422 = 7,
    Yuv444 = 8,
    Bgr24 = 9,
    Rgba32 = 10,
    Bgra32 = 11,
    Mono12Packed = 12,
    Bayer12Packed = 13,
    Mono10p = 14,
    Mono12p = 15,
    Mono10Packed = 16,
    Bayer10p = 17,
    Bayer12p = 18,
    Bayer10Packed = 19,
    Yuv422Yuyv = 20,
};
inline constexpr uint32_t ImageFormatCount = 21;

enum class FormatFamily : uint8_t {
    Mono,  // one grey sample a pixel
    Bayer, // one sample a pixel under a colour filter; the phase travels in the frame record
    Rgb,   // red, green, blue (and alpha) samples a pixel
    Yuv,   // luma a pixel, chroma shared by the pixels of a group
};

// How a format's samples lie in its bytes. Sixteen-bit samples are little-endian and hold
// their value in the low bits.
enum class PixelLayout : uint8_t {
    Byte,     // one byte a sample
    Word,     // one 16-bit sample
    Packed12, // two 12-bit samples in three bytes: b0 the first's upper eight bits, b1 the
              // first's lower four above the second's lower four, b2 the second's upper eight
    Lsb10,    // PFNC "p": a stream of 10-bit samples, each from its least significant bit on,
              // every byte filled from its bit 0; four samples in five bytes
    Lsb12,    // the same with 12-bit samples, two in three bytes
    Gev10,    // GigE Vision "Packed": two 10-bit samples in three bytes, b0 the first's upper
              // eight bits, b1 the first's lower two in bits 0-1 and the second's in bits 4-5,
              // b2 the second's upper eight
    Rgb8,     // red, green, blue bytes
    Bgr8,
    Rgba8,
    Bgra8,
    Rgb16,  // red, green, blue 16-bit samples
    Uyyvyy, // 4:1:1, U Y Y V Y Y for four pixels
    Uyvy,   // 4:2:2, U Y V Y for two pixels
    Yuyv,   // 4:2:2, Y U Y V for two pixels
    Uyv,    // 4:4:4, U Y V a pixel
};

// Packed and YUV formats keep several pixels in a group of bytes, and their groups run over
// the frame's pixels in order, across row ends; the others keep one pixel in each group.
struct PixelGroup {
    uint32_t pixels;
    uint32_t bytes;
};

// Where the channels of a pixel sit: for RGB the sample of red, green and blue; for YUV,
// within the group, the byte of each pixel's luma and of the shared U and V.
struct ChannelPlaces {
    std::array<uint8_t, 4> luma{};
    uint8_t u = 0;
    uint8_t v = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct PixelFormatInfo {
    uint32_t code;    // ImageFormat
    const char* name; // the program's text for it
    FormatFamily family;
    PixelLayout layout;
    uint8_t sampleBits; // bits a sample takes in the frame: 8, 10, 12 or 16
    uint8_t channels;   // samples a pixel: 1 for grey and mosaic, 3 for RGB and YUV, 4 for RGBA
    PixelGroup group;
    // Bytes from the start of its group that hold pixel i whole (every bit of a packed
    // sample, a YUV pixel's luma and both chroma), so a frame cut inside a group still
    // shows the pixels it carries.
    std::array<uint8_t, 4> wholeAt;
    ChannelPlaces places;
};

constexpr std::array<PixelFormatInfo, ImageFormatCount> MakePixelFormatTable()
{
    using enum FormatFamily;
    using enum PixelLayout;
    constexpr ChannelPlaces none{};
    constexpr ChannelPlaces rgb{.red = 0, .green = 1, .blue = 2}, bgr{.red = 2, .green = 1, .blue = 0};
    constexpr ChannelPlaces uyyvyy{.luma = {1, 2, 4, 5}, .u = 0, .v = 3};
    constexpr ChannelPlaces uyvy{.luma = {1, 3}, .u = 0, .v = 2};
    constexpr ChannelPlaces yuyv{.luma = {0, 2}, .u = 1, .v = 3};
    constexpr ChannelPlaces uyv{.luma = {1}, .u = 0, .v = 2};
    return {{
        // clang-format off
        // code         name             family layout   bits ch group   whole at      places
        {Mono8,         "Mono8",         Mono,  Byte,      8, 1, {1, 1}, {1},          none},
        {Mono16,        "Mono16",        Mono,  Word,     16, 1, {1, 2}, {2},          none},
        {Bayer8,        "Bayer8",        Bayer, Byte,      8, 1, {1, 1}, {1},          none},
        {Bayer16,       "Bayer16",       Bayer, Word,     16, 1, {1, 2}, {2},          none},
        {Rgb24,         "Rgb24",         Rgb,   Rgb8,      8, 3, {1, 3}, {3},          rgb},
        {Rgb48,         "Rgb48",         Rgb,   Rgb16,    16, 3, {1, 6}, {6},          rgb},
        {Yuv411,        "Yuv411",        Yuv,   Uyyvyy,    8, 3, {4, 6}, {4, 4, 5, 6}, uyyvyy},
        {Yuv422,        "Yuv422",        Yuv,   Uyvy,      8, 3, {2, 4}, {3, 4},       uyvy},
        {Yuv444,        "Yuv444",        Yuv,   Uyv,       8, 3, {1, 3}, {3},          uyv},
        {Bgr24,         "Bgr24",         Rgb,   Bgr8,      8, 3, {1, 3}, {3},          bgr},
        {Rgba32,        "Rgba32",        Rgb,   Rgba8,     8, 4, {1, 4}, {4},          rgb},
        {Bgra32,        "Bgra32",        Rgb,   Bgra8,     8, 4, {1, 4}, {4},          bgr},
        {Mono12Packed,  "Mono12Packed",  Mono,  Packed12, 12, 1, {2, 3}, {2, 3},       none},
        {Bayer12Packed, "Bayer12Packed", Bayer, Packed12, 12, 1, {2, 3}, {2, 3},       none},
        {Mono10p,       "Mono10p",       Mono,  Lsb10,    10, 1, {4, 5}, {2, 3, 4, 5}, none},
        {Mono12p,       "Mono12p",       Mono,  Lsb12,    12, 1, {2, 3}, {2, 3},       none},
        {Mono10Packed,  "Mono10Packed",  Mono,  Gev10,    10, 1, {2, 3}, {2, 3},       none},
        {Bayer10p,      "Bayer10p",      Bayer, Lsb10,    10, 1, {4, 5}, {2, 3, 4, 5}, none},
        {Bayer12p,      "Bayer12p",      Bayer, Lsb12,    12, 1, {2, 3}, {2, 3},       none},
        {Bayer10Packed, "Bayer10Packed", Bayer, Gev10,    10, 1, {2, 3}, {2, 3},       none},
        {Yuv422Yuyv,    "Yuv422Yuyv",    Yuv,   Yuyv,      8, 3, {2, 4}, {4, 4},       yuyv},
        // clang-format on
    }};
}

// Indexed by code.
inline constexpr std::array<PixelFormatInfo, ImageFormatCount> PixelFormatTable = MakePixelFormatTable();

constexpr bool TableFollowsTheCodes()
{
    for (uint32_t code = 0; code < ImageFormatCount; ++code)
        if (PixelFormatTable[code].code != code)
            return false;
    return true;
}
static_assert(TableFollowsTheCodes());

// Null when the value is not a format.
constexpr const PixelFormatInfo* FindPixelFormat(uint32_t format)
{
    return format < ImageFormatCount ? &PixelFormatTable[format] : nullptr;
}

// What every format of a layout shares (its group, places and sample bits), from the first
// format that has it.
constexpr const PixelFormatInfo& FirstOfLayout(PixelLayout layout)
{
    for (const PixelFormatInfo& format : PixelFormatTable)
        if (format.layout == layout)
            return format;
    return PixelFormatTable[0];
}

// Null when the value is not a format.
const char* ImageFormatName(uint32_t format);

// {0, 0} when the value is not a format.
PixelGroup PixelGroupOf(uint32_t format);

// The layouts whose samples are packed into bits across bytes.
constexpr bool IsPacked(PixelLayout layout)
{
    return layout == PixelLayout::Packed12 || layout == PixelLayout::Lsb10 || layout == PixelLayout::Lsb12 ||
           layout == PixelLayout::Gev10;
}

// Sample `index` of a group of a packed layout, every bit of it as the camera sent it.
constexpr uint32_t PackedSample(PixelLayout layout, const uint8_t* group, uint32_t index)
{
    switch (layout) {
    case PixelLayout::Packed12:
        return index == 0 ? uint32_t(group[0]) << 4 | group[1] >> 4
                          : uint32_t(group[2]) << 4 | (group[1] & 0xF);
    case PixelLayout::Lsb10:
    case PixelLayout::Lsb12: {
        // Sample i of b bits starts at bit b i, which is bit (b - 8) i of byte i within a
        // group; it ends in the byte after.
        const uint32_t bits = layout == PixelLayout::Lsb10 ? 10 : 12;
        const uint32_t pair = uint32_t(group[index]) | uint32_t(group[index + 1]) << 8;
        return pair >> ((bits - 8) * index) & ((1u << bits) - 1);
    }
    case PixelLayout::Gev10:
        return index == 0 ? uint32_t(group[0]) << 2 | (group[1] & 0x3)
                          : uint32_t(group[2]) << 2 | (group[1] >> 4 & 0x3);
    default:
        return 0;
    }
}

// Writes sample `index` of a group of a packed layout, leaving the other samples' bits; the
// group's unused bits stay as they were.
constexpr void PutPackedSample(PixelLayout layout, uint8_t* group, uint32_t index, uint32_t value)
{
    const auto merge = [](uint8_t& byte, uint32_t bits, uint32_t mask) {
        byte = uint8_t((byte & ~mask) | (bits & mask));
    };
    switch (layout) {
    case PixelLayout::Packed12:
        group[2 * index] = uint8_t(value >> 4);
        merge(group[1], index == 0 ? value << 4 : value, index == 0 ? 0xF0 : 0x0F);
        return;
    case PixelLayout::Lsb10:
    case PixelLayout::Lsb12: {
        const uint32_t bits = layout == PixelLayout::Lsb10 ? 10 : 12;
        const uint32_t shift = (bits - 8) * index;
        const uint32_t mask = ((1u << bits) - 1) << shift;
        merge(group[index], value << shift, mask);
        merge(group[index + 1], value << shift >> 8, mask >> 8);
        return;
    }
    case PixelLayout::Gev10:
        group[2 * index] = uint8_t(value >> 2);
        merge(group[1], (value & 0x3) << (4 * index), 0x3u << (4 * index));
        return;
    default:
        return;
    }
}

// Bytes a frame of `pixels` pixels takes at its format's bits a pixel, a last group cut
// short rounded up to whole bytes, as cameras size their payloads; 0 for a value that is not
// a format, UINT64_MAX for more than 64 bits can count.
uint64_t FrameBytes(uint32_t format, uint64_t pixels);

// The pixels, from the first, that a frame's delivered bytes hold whole (for the grouped
// layouts those of a last group cut short too, which may end inside a row), at most width x
// height. None without a buffer or for a value that is not a format.
uint64_t DeliveredPixels(const FrameRecord& frame);

// A name a camera gives one of the formats in its "PixelFormat" enumeration.
struct CameraPixelFormat {
    const char* name; // as the camera spells it
    uint32_t pfnc;    // the value GenICam and the stream's leaders give it
    uint32_t format;  // the ImageFormat its frames arrive as
    uint32_t bitDepth;
    uint32_t bayerPattern; // BayerPattern; BayerRGGB for formats without a mosaic
};

std::span<const CameraPixelFormat> CameraPixelFormats();
// Null for a code or name the program cannot show as it stands.
const CameraPixelFormat* FindCameraPixelFormat(uint32_t pfnc);
const CameraPixelFormat* FindCameraPixelFormat(std::string_view name);

} // namespace camlib
