#include "live/PixelKernels.h"

#include <algorithm>

// Every exported loop is built twice, for AVX2 and for the baseline, and the loader picks
// the one the processor supports. The helpers are inlined into each copy.
#define VISTREL_CLONES [[gnu::target_clones("avx2", "default")]]

namespace pixel {
namespace {

// Colour loops work through a row in chunks small enough for planar scratch on the stack,
// so that the arithmetic and the interleaving each stay a plain loop the compiler vectorises.
constexpr size_t ChunkPixels = 512;

[[gnu::always_inline]] inline bool ValidShift(int shift)
{
    return shift >= 0 && shift < 16;
}

[[gnu::always_inline]] inline uint8_t Clamp8(int32_t value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

[[gnu::always_inline]] inline void Interleave(const uint8_t* blue, const uint8_t* green, const uint8_t* red,
                                              uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = blue[i];
        dst[3 * i + 1] = green[i];
        dst[3 * i + 2] = red[i];
    }
}

} // namespace

VISTREL_CLONES void ShiftSamples(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    if (!ValidShift(shift)) {
        std::fill_n(dst, samples, uint8_t(0));
        return;
    }
    for (size_t i = 0; i < samples; ++i)
        dst[i] = uint8_t((uint32_t(src[2 * i]) | uint32_t(src[2 * i + 1]) << 8) >> shift);
}

VISTREL_CLONES void ShiftSamplesToGrey(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    if (!ValidShift(shift)) {
        std::fill_n(dst, samples * 3, uint8_t(0));
        return;
    }
    for (size_t i = 0; i < samples; ++i) {
        const auto value = uint8_t((uint32_t(src[2 * i]) | uint32_t(src[2 * i + 1]) << 8) >> shift);
        dst[3 * i] = value;
        dst[3 * i + 1] = value;
        dst[3 * i + 2] = value;
    }
}

VISTREL_CLONES void ShiftRgb48ToBgr(const uint8_t* src, uint8_t* dst, size_t pixels, int shift)
{
    if (!ValidShift(shift)) {
        std::fill_n(dst, pixels * 3, uint8_t(0));
        return;
    }
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = src + 6 * i;
        dst[3 * i] = uint8_t((uint32_t(p[4]) | uint32_t(p[5]) << 8) >> shift);
        dst[3 * i + 1] = uint8_t((uint32_t(p[2]) | uint32_t(p[3]) << 8) >> shift);
        dst[3 * i + 2] = uint8_t((uint32_t(p[0]) | uint32_t(p[1]) << 8) >> shift);
    }
}

VISTREL_CLONES void GreyToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[i];
        dst[3 * i + 1] = src[i];
        dst[3 * i + 2] = src[i];
    }
}

VISTREL_CLONES void RgbToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[3 * i + 2];
        dst[3 * i + 1] = src[3 * i + 1];
        dst[3 * i + 2] = src[3 * i];
    }
}

VISTREL_CLONES void RgbaToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[4 * i + 2];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i];
    }
}

VISTREL_CLONES void BgraToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

VISTREL_CLONES void Unpack12(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    if (!ValidShift(shift)) {
        std::fill_n(dst, groups * 2, uint8_t(0));
        return;
    }
    for (size_t i = 0; i < groups; ++i) {
        const uint32_t first = uint32_t(src[3 * i]) << 4 | uint32_t(src[3 * i + 1]) >> 4;
        const uint32_t second = uint32_t(src[3 * i + 2]) << 4;
        dst[2 * i] = uint8_t(first >> shift);
        dst[2 * i + 1] = uint8_t(second >> shift);
    }
}

VISTREL_CLONES void Unpack12ToGrey(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    uint8_t grey[ChunkPixels];
    for (size_t done = 0; done < groups;) {
        const size_t count = std::min(groups - done, ChunkPixels / 2);
        Unpack12(src + 3 * done, grey, count, shift);
        GreyToBgr(grey, dst + 6 * done, 2 * count);
        done += count;
    }
}

VISTREL_CLONES void Yuv411ToBgr(const uint8_t* src, uint8_t* dst, size_t groups)
{
    uint8_t blue[ChunkPixels], green[ChunkPixels], red[ChunkPixels];
    for (size_t done = 0; done < groups;) {
        const size_t count = std::min(groups - done, ChunkPixels / 4);
        const uint8_t* s = src + 6 * done;
        for (size_t i = 0; i < count; ++i) {
            const int32_t u = s[6 * i] - 128, v = s[6 * i + 3] - 128;
            const int32_t dr = YuvRedOffset(v), dg = YuvGreenOffset(u, v), db = YuvBlueOffset(u);
            const int32_t y[4] = {s[6 * i + 1], s[6 * i + 2], s[6 * i + 4], s[6 * i + 5]};
            for (int k = 0; k < 4; ++k) {
                blue[4 * i + k] = Clamp8(y[k] + db);
                green[4 * i + k] = Clamp8(y[k] + dg);
                red[4 * i + k] = Clamp8(y[k] + dr);
            }
        }
        Interleave(blue, green, red, dst + 12 * done, 4 * count);
        done += count;
    }
}

VISTREL_CLONES void Yuv422ToBgr(const uint8_t* src, uint8_t* dst, size_t groups)
{
    uint8_t blue[ChunkPixels], green[ChunkPixels], red[ChunkPixels];
    for (size_t done = 0; done < groups;) {
        const size_t count = std::min(groups - done, ChunkPixels / 2);
        const uint8_t* s = src + 4 * done;
        for (size_t i = 0; i < count; ++i) {
            const int32_t u = s[4 * i] - 128, v = s[4 * i + 2] - 128;
            const int32_t dr = YuvRedOffset(v), dg = YuvGreenOffset(u, v), db = YuvBlueOffset(u);
            const int32_t y0 = s[4 * i + 1], y1 = s[4 * i + 3];
            blue[2 * i] = Clamp8(y0 + db);
            blue[2 * i + 1] = Clamp8(y1 + db);
            green[2 * i] = Clamp8(y0 + dg);
            green[2 * i + 1] = Clamp8(y1 + dg);
            red[2 * i] = Clamp8(y0 + dr);
            red[2 * i + 1] = Clamp8(y1 + dr);
        }
        Interleave(blue, green, red, dst + 6 * done, 2 * count);
        done += count;
    }
}

VISTREL_CLONES void Yuv444ToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        const int32_t u = src[3 * i] - 128, y = src[3 * i + 1], v = src[3 * i + 2] - 128;
        dst[3 * i] = Clamp8(y + YuvBlueOffset(u));
        dst[3 * i + 1] = Clamp8(y + YuvGreenOffset(u, v));
        dst[3 * i + 2] = Clamp8(y + YuvRedOffset(v));
    }
}

VISTREL_CLONES void Yuv411Luma(const uint8_t* src, uint8_t* dst, size_t groups)
{
    uint8_t grey[ChunkPixels];
    for (size_t done = 0; done < groups;) {
        const size_t count = std::min(groups - done, ChunkPixels / 4);
        const uint8_t* s = src + 6 * done;
        for (size_t i = 0; i < count; ++i) {
            grey[4 * i] = s[6 * i + 1];
            grey[4 * i + 1] = s[6 * i + 2];
            grey[4 * i + 2] = s[6 * i + 4];
            grey[4 * i + 3] = s[6 * i + 5];
        }
        GreyToBgr(grey, dst + 12 * done, 4 * count);
        done += count;
    }
}

VISTREL_CLONES void Yuv422Luma(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i) {
        const uint8_t y0 = src[4 * i + 1], y1 = src[4 * i + 3];
        dst[6 * i] = y0;
        dst[6 * i + 1] = y0;
        dst[6 * i + 2] = y0;
        dst[6 * i + 3] = y1;
        dst[6 * i + 4] = y1;
        dst[6 * i + 5] = y1;
    }
}

VISTREL_CLONES void Yuv444Luma(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t y = src[3 * i + 1];
        dst[3 * i] = y;
        dst[3 * i + 1] = y;
        dst[3 * i + 2] = y;
    }
}

} // namespace pixel
