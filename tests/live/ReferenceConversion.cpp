// Built with -ffp-contract=off so that the double-precision formula is evaluated exactly
// as written, without fused multiply-adds.
#include "ReferenceConversion.h"

#include "camlib/InterpolateBayer.h"

#include <algorithm>
#include <cstring>

using namespace camlib;

namespace {

// Bounds the value before it is narrowed, as a plain cast would wrap 256 round to 0.
uint8_t Clamp(int value)
{
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Narrows a sample to eight bits, each step of gain shifting one bit less. At depth 12, 0xABC
// gives 0xAB with gain 0; with gain 1 it is shifted by 3 to 0x157 and keeps 0x57, as the bits
// above the eighth are cut off, not clamped.
uint8_t Shifted(uint32_t sample, uint32_t bitDepth, int gain)
{
    // Signed and wide, so a depth below 8 plus the gain turns negative here instead of wrapping as
    // unsigned arithmetic would.
    const long long shift = (long long)bitDepth - 8 - gain;
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such
    // combinations give black.
    if (shift < 0 || shift >= 32)
        return 0;
    return uint8_t((sample >> shift) & 0xFF);
}

// Builds the value low byte first, whatever the host's byte order or the data's alignment: 0xBC,
// 0x0A is 0x0ABC.
uint32_t Sample16(const uint8_t* data, uint64_t index)
{
    return data[2 * index] | data[2 * index + 1] << 8;
}

// Blue comes first, as in the image's rows; the braced initialisers below rely on this order.
struct Pixel {
    uint8_t b, g, r;
};

// Collects pixels in stream order and lays them into rows of the image.
struct Placer {
    ReferenceImage& image;
    uint64_t next = 0;

    // Writes one pixel and moves on, going to the next row by the running index alone, so sample
    // groups may straddle row ends.
    void Put(Pixel p)
    {
        // Drops the surplus of a last, partly used group: three Yuv422 pixels take two groups,
        // which yield four. It also returns before the division below when the width is 0.
        if (next >= uint64_t(image.width) * image.height)
            return;
        const uint64_t y = next / image.width, x = next % image.width;
        uint8_t* row = image.bits.data() + y * image.stride;
        if (image.colour) {
            row[3 * x] = p.b;
            row[3 * x + 1] = p.g;
            row[3 * x + 2] = p.r;
        } else {
            // Grey images keep one byte per pixel; their formats arrive through Grey, where the
            // three channels are equal.
            row[x] = p.b;
        }
        ++next;
    }
    void Grey(uint8_t v) { Put({v, v, v}); }
};

// Without interpolation the colour samples are ignored and the luma alone is shown as grey.
Pixel Yuv(int y, int u, int v, bool interpolate)
{
    if (!interpolate)
        return {uint8_t(y), uint8_t(y), uint8_t(y)};
    uint8_t bgr[3];
    ReferenceYuv(y, u, v, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}

// Expects at least width times height bytes in `mosaic` and a colour image. The interpolation
// itself is the library's; only the preparation of its input is written out here.
void Interpolate(const FrameRecord& record, const uint8_t* mosaic, ReferenceImage& image)
{
    std::vector<uint8_t> bytes(mosaic, mosaic + uint64_t(image.width) * image.height);
    // The copy keeps the geometry and the Bayer pattern while its format, buffer and sizes
    // describe the 8-bit mosaic, leaving the caller's record untouched.
    FrameRecord copy = record;
    copy.format = Bayer8;
    copy.imageBuffer = bytes.data();
    copy.imageBufferSize = copy.imageSize = uint32_t(bytes.size());
    uint8_t* bits = image.bits.data();
    // Red, green and blue start at the third, second and first byte of the image. The last
    // argument is the padding of a row: 3 bytes for a width of 3, whose stride is 12.
    InterpolateBayerFrame(copy, bits + 2, bits + 1, bits, 2, image.stride - 3 * image.width);
}

} // namespace

// Sample `index` of a stream of `bits`-bit samples, each from its least significant bit
// on, every byte filled from its bit 0 (PFNC's "p" packing).
uint32_t StreamSample(const uint8_t* data, uint64_t index, uint32_t bits)
{
    // The bytes the sample's bits fall in, as one little-endian number.
    const uint64_t first = index * bits;
    // Wide enough for samples of up to 25 bits, which with an offset of up to 7 bits fill at most
    // 32. Sample 3 of a 10-bit stream starts at bit 30: bytes 3 and 4 are gathered, then shifted
    // right by 6.
    uint32_t window = 0;
    for (uint64_t byte = first / 8; byte * 8 < first + bits; ++byte)
        window |= uint32_t(data[byte]) << (8 * (byte - first / 8));
    return window >> (first % 8) & ((1u << bits) - 1);
}

// GigE Vision's 10-bit packing: b0 = p0 >> 2, b1 = (p0 & 3) | (p1 & 3) << 4, b2 = p1 >> 2.
uint32_t GevSample10(const uint8_t* data, uint64_t index)
{
    // The division comes first, so both samples of a pair find the same group: indices 2 and 3
    // start at byte 3.
    const uint8_t* group = data + index / 2 * 3;
    return index % 2 == 0 ? uint32_t(group[0]) << 2 | (group[1] & 3)
                          : uint32_t(group[2]) << 2 | (group[1] >> 4 & 3);
}

// The cast to int cuts the fraction off rather than rounding, and clamping follows. Y 2, U 100, V
// 200 gives red 100.69, stored as 100, while green and blue are negative and become 0.
void ReferenceYuv(int y, int u, int v, uint8_t bgr[3])
{
    const double du = u - 128, dv = v - 128;
    const double red = y + 1.370705 * dv;
    const double green = y - 0.698001 * dv - 0.337633 * du;
    const double blue = y + 1.732446 * du;
    bgr[0] = Clamp(int(blue));
    bgr[1] = Clamp(int(green));
    bgr[2] = Clamp(int(red));
}

ReferenceImage ReferenceConvert(const FrameRecord& record, bool interpolate, int gain)
{
    ReferenceImage image;
    image.width = record.width;
    image.height = record.height;
    // Decided by the format alone: a Bayer frame shown without interpolation is still a
    // three-channel image, with equal channels.
    image.colour = !(record.format == Mono8 || record.format == Mono16 || record.format == Mono12Packed ||
                     record.format == Mono10p || record.format == Mono12p || record.format == Mono10Packed);
    // Rows are rounded up to a multiple of four bytes: five pixels take 8 bytes in grey and 16 in
    // colour.
    image.stride = (image.width * (image.colour ? 3 : 1) + 3) / 4 * 4;
    // Zeros give the row padding a fixed value and leave the image black for a format the switch
    // does not know.
    image.bits.assign(uint64_t(image.stride) * image.height, 0);

    const auto* src = static_cast<const uint8_t*>(record.imageBuffer);
    const uint64_t pixels = uint64_t(record.width) * record.height;
    const uint32_t depth = record.bitDepth;
    Placer out{image};
    std::vector<uint8_t> narrowed;
    switch (record.format) {
    case Mono8:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Grey(src[p]);
        break;
    case Mono16:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Grey(Shifted(Sample16(src, p), depth, gain));
        break;
    case Bayer8:
        if (interpolate)
            Interpolate(record, src, image);
        else
            for (uint64_t p = 0; p < pixels; ++p)
                out.Grey(src[p]);
        break;
    case Bayer16:
        // Narrowing comes before interpolation, which therefore works on 8-bit values; the other
        // order could round differently.
        for (uint64_t p = 0; p < pixels; ++p)
            narrowed.push_back(Shifted(Sample16(src, p), depth, gain));
        if (interpolate)
            Interpolate(record, narrowed.data(), image);
        else
            for (uint8_t v : narrowed)
                out.Grey(v);
        break;
    case Rgb24:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Put({src[3 * p + 2], src[3 * p + 1], src[3 * p]});
        break;
    case Rgb48:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Put({Shifted(Sample16(src, 3 * p + 2), depth, gain),
                     Shifted(Sample16(src, 3 * p + 1), depth, gain),
                     Shifted(Sample16(src, 3 * p), depth, gain)});
        break;
    case Yuv411:
        // Rounds up, so a last group only partly used is still read: five pixels take two groups.
        // Each holds U, two lumas, V and two more lumas.
        for (uint64_t g = 0; g < (pixels + 3) / 4; ++g) {
            const uint8_t* s = src + 6 * g;
            for (int y : {s[1], s[2], s[4], s[5]})
                out.Put(Yuv(y, s[0], s[3], interpolate));
        }
        break;
    case Yuv422:
        for (uint64_t g = 0; g < (pixels + 1) / 2; ++g) {
            const uint8_t* s = src + 4 * g;
            out.Put(Yuv(s[1], s[0], s[2], interpolate));
            out.Put(Yuv(s[3], s[0], s[2], interpolate));
        }
        break;
    case Yuv444:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Put(Yuv(src[3 * p + 1], src[3 * p], src[3 * p + 2], interpolate));
        break;
    case Bgr24:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Put({src[3 * p], src[3 * p + 1], src[3 * p + 2]});
        break;
    case Rgba32:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Put({src[4 * p + 2], src[4 * p + 1], src[4 * p]});
        break;
    case Bgra32:
        for (uint64_t p = 0; p < pixels; ++p)
            out.Put({src[4 * p], src[4 * p + 1], src[4 * p + 2]});
        break;
    case Mono12Packed:
    case Bayer12Packed:
        // An odd pixel count leaves one value too many in `narrowed`; Interpolate copies only the
        // image's pixels and Put drops the rest.
        for (uint64_t g = 0; g < (pixels + 1) / 2; ++g) {
            const uint8_t* s = src + 3 * g;
            narrowed.push_back(Shifted(s[0] * 16 + (s[1] >> 4), depth, gain));
            narrowed.push_back(Shifted(s[2] * 16, depth, gain));
        }
        if (record.format == Bayer12Packed && interpolate)
            Interpolate(record, narrowed.data(), image);
        else
            for (uint8_t v : narrowed)
                out.Grey(v);
        break;
    case Mono10p:
    case Mono12p:
    case Mono10Packed:
    case Bayer10p:
    case Bayer12p:
    case Bayer10Packed: {
        const bool gev = record.format == Mono10Packed || record.format == Bayer10Packed;
        // Matters only for the bit streams, as the GigE Vision packing has its own reader.
        const uint32_t bits = record.format == Mono12p || record.format == Bayer12p ? 12 : 10;
        for (uint64_t p = 0; p < pixels; ++p)
            narrowed.push_back(Shifted(gev ? GevSample10(src, p) : StreamSample(src, p, bits), depth, gain));
        const bool mosaic =
            record.format == Bayer10p || record.format == Bayer12p || record.format == Bayer10Packed;
        if (mosaic && interpolate)
            Interpolate(record, narrowed.data(), image);
        else
            for (uint8_t v : narrowed)
                out.Grey(v);
        break;
    }
    case Yuv422Yuyv:
        // The same groups as Yuv422 but with luma first: Y, U, Y, V.
        for (uint64_t g = 0; g < (pixels + 1) / 2; ++g) {
            const uint8_t* s = src + 4 * g;
            out.Put(Yuv(s[0], s[1], s[3], interpolate));
            out.Put(Yuv(s[2], s[1], s[3], interpolate));
        }
        break;
    default:
        break;
    }
    return image;
}
