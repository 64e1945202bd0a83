/*
 * The loops walk a source run from its start, rebuild each sample or pixel with small helpers, and
 * store it at a fixed stride in dst. The conversions to 8 bits bring an unusable shift to 16 once,
 * before the loop, so the loop body stays free of branches. YUV input goes through chroma offsets
 * from PixelKernels.h and is clamped before PutPixel joins the channels. Buffer sizes are not
 * known here, so the caller must provide room for the whole count on both sides.
 */
#pragma once
// The loops of PixelKernels.h in plain C++: the baseline, and the body of the AVX2 forms
// the compiler vectorises well by itself (they inline these into AVX2 functions). The
// packed layouts' loops here take whole groups; single pixels serve the cut groups at the
// ends of a range.

#include "live/PixelKernels.h"

#include <algorithm>
#include <cstring>

namespace pixel::portable {

// Sets the top byte of a pixel word, which is the fourth byte in memory on a little-endian
// machine.
constexpr uint32_t Opaque = 0xFF000000u;

// Accepts 0 to 15, the shifts that can leave at least one bit of a 16-bit sample.
[[gnu::always_inline]] inline bool ValidShift(int shift)
{
    return shift >= 0 && shift < 16;
}

[[gnu::always_inline]] inline uint32_t Sample16(const uint8_t* at)
{
    // Joining single bytes makes the read little-endian on every host and free of alignment needs:
    // 0x34, 0x12 gives 0x1234.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

[[gnu::always_inline]] inline uint32_t Clamp8(int32_t value)
{
    // Luma plus a chroma offset can leave the byte range: 250 + 20 becomes 255, and 10 - 30
    // becomes 0. Unclamped, the extra or sign bits would run into the other channels in PutPixel.
    return uint32_t(std::clamp(value, 0, 255));
}

[[gnu::always_inline]] inline void PutPixel(uint8_t* dst, uint32_t blue, uint32_t green, uint32_t red)
{
    // The channels are joined without masks, so each must already be at most 255. Blue 1, green 2,
    // red 3 gives 0xFF030201, stored as 01 02 03 FF on a little-endian machine.
    const uint32_t pixel = Opaque | red << 16 | green << 8 | blue;
    std::memcpy(dst, &pixel, sizeof pixel);
}

[[gnu::always_inline]] inline void PutGrey(uint8_t* dst, uint32_t value)
{
    PutPixel(dst, value, value, value);
}

[[gnu::always_inline]] inline void PutYuv(uint8_t* dst, int32_t y, int32_t blue, int32_t green, int32_t red)
{
    PutPixel(dst, Clamp8(y + blue), Clamp8(y + green), Clamp8(y + red));
}

// The sample `index` (0 or 1) of a 12-bit packed group.
[[gnu::always_inline]] inline uint32_t Packed12Sample(const uint8_t* group, size_t index)
{
    // For index 0 the high nibble of the middle byte supplies the low bits: 0xAB, 0xCD gives
    // 0xABC.
    return index == 0 ? uint32_t(group[0]) << 4 | group[1] >> 4 : uint32_t(group[2]) << 4;
}

// A YUV 4:1:1 or 4:2:2 group: its pixels and bytes, where the luma of each pixel sits,
// and the chroma.
struct YuvLayout {
    size_t pixels;
    size_t bytes;
    // Only the first `pixels` entries count. The rest are filler, so an index must stay below
    // `pixels`; in the 4:2:2 layout entry 2 would read the U byte.
    size_t luma[4];
    size_t u;
    size_t v;
};
inline constexpr YuvLayout Yuv411Layout{4, 6, {1, 2, 4, 5}, 0, 3};
inline constexpr YuvLayout Yuv422Layout{2, 4, {1, 3, 0, 0}, 0, 2};

[[gnu::always_inline]] inline void YuvPixel(const YuvLayout& layout, const uint8_t* group, size_t index,
                                            uint8_t* dst)
{
    // The bytes promote to int, so centring gives signed chroma from -128 to 127. Both chroma
    // bytes of the group are read even for a single pixel, so a cut group must still be readable
    // up to them.
    const int32_t u = group[layout.u] - 128, v = group[layout.v] - 128;
    PutYuv(dst, group[layout.luma[index]], YuvBlueOffset(u), YuvGreenOffset(u, v), YuvRedOffset(v));
}

[[gnu::always_inline]] inline void YuvLumaPixel(const YuvLayout& layout, const uint8_t* group, size_t index,
                                                uint8_t* dst)
{
    PutGrey(dst, group[layout.luma[index]]);
}

[[gnu::always_inline]] inline void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    // A shift of 16 is well defined on the 32-bit value and clears any 16-bit sample, whereas a
    // negative shift or one of 32 or more would be undefined.
    if (!ValidShift(shift))
        shift = 16; // every sample shows as 0
    // The cast keeps the low 8 bits and does not saturate: 0x0ABC shifted by 4 gives 0xAB, but
    // shifted by 0 gives 0xBC.
    for (size_t i = 0; i < samples; ++i)
        dst[i] = uint8_t(Sample16(src + 2 * i) >> shift);
}

[[gnu::always_inline]] inline void Unpack12ToBytes(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    // Three bytes become two. With a shift of 4, the bytes 0xAB, 0xCD first form 0xABC and then
    // 0xAB.
    for (size_t i = 0; i < groups; ++i) {
        dst[2 * i] = uint8_t((uint32_t(src[3 * i]) << 4 | src[3 * i + 1] >> 4) >> shift);
        dst[2 * i + 1] = uint8_t(uint32_t(src[3 * i + 2]) << 4 >> shift);
    }
}

[[gnu::always_inline]] inline void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
        PutGrey(dst + 4 * i, src[i]);
}

[[gnu::always_inline]] inline void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples,
                                                   int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    // The mask does what the byte cast does in ShiftToBytes. Without it, a small shift would leave
    // bits above 255 that spill from one channel into the next.
    for (size_t i = 0; i < samples; ++i)
        PutGrey(dst + 4 * i, (Sample16(src + 2 * i) >> shift) & 0xFF);
}

[[gnu::always_inline]] inline void Unpack12ToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t groups,
                                                      int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    for (size_t i = 0; i < groups; ++i) {
        PutGrey(dst + 8 * i, ((uint32_t(src[3 * i]) << 4 | src[3 * i + 1] >> 4) >> shift) & 0xFF);
        PutGrey(dst + 8 * i + 4, (uint32_t(src[3 * i + 2]) << 4 >> shift) & 0xFF);
    }
}

[[gnu::always_inline]] inline void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // PutPixel takes blue first, so the source bytes are passed in reverse.
    for (size_t i = 0; i < pixels; ++i)
        PutPixel(dst + 4 * i, src[3 * i + 2], src[3 * i + 1], src[3 * i]);
}

[[gnu::always_inline]] inline void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
        PutPixel(dst + 4 * i, src[3 * i], src[3 * i + 1], src[3 * i + 2]);
}

[[gnu::always_inline]] inline void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t rgba;
        std::memcpy(&rgba, src + 4 * i, sizeof rgba);
        // With R in the low byte, red and blue trade places while green stays put, and the source
        // alpha is dropped: 0x44332211 becomes 0xFF112233.
        const uint32_t pixel = Opaque | (rgba & 0xFF) << 16 | (rgba & 0xFF00) | (rgba >> 16 & 0xFF);
        std::memcpy(dst + 4 * i, &pixel, sizeof pixel);
    }
}

[[gnu::always_inline]] inline void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, src + 4 * i, sizeof pixel);
        // The colour bytes are already in order, so only the fourth byte changes, whatever it
        // held.
        pixel |= Opaque;
        std::memcpy(dst + 4 * i, &pixel, sizeof pixel);
    }
}

[[gnu::always_inline]] inline void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = src + 6 * i;
        // The three samples lie in red, green, blue order at bytes 0, 2 and 4. Each is masked
        // because PutPixel does not mask.
        PutPixel(dst + 4 * i, (Sample16(p + 4) >> shift) & 0xFF, (Sample16(p + 2) >> shift) & 0xFF,
                 (Sample16(p) >> shift) & 0xFF);
    }
}

[[gnu::always_inline]] inline void Yuv422ToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i) {
        const uint8_t* s = src + 4 * i;
        const int32_t u = s[0] - 128, v = s[2] - 128;
        // Both pixels share one U and V, so the offsets are worked out once per group and only the
        // luma changes between the two stores.
        const int32_t red = YuvRedOffset(v), green = YuvGreenOffset(u, v), blue = YuvBlueOffset(u);
        PutYuv(dst + 8 * i, s[1], blue, green, red);
        PutYuv(dst + 8 * i + 4, s[3], blue, green, red);
    }
}

[[gnu::always_inline]] inline void Yuv411ToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i) {
        // The byte order is U, Y, Y, V, Y, Y, so the luma skips byte 3. Six bytes become four
        // pixels, or 16 bytes.
        const uint8_t* s = src + 6 * i;
        const int32_t u = s[0] - 128, v = s[3] - 128;
        const int32_t red = YuvRedOffset(v), green = YuvGreenOffset(u, v), blue = YuvBlueOffset(u);
        PutYuv(dst + 16 * i, s[1], blue, green, red);
        PutYuv(dst + 16 * i + 4, s[2], blue, green, red);
        PutYuv(dst + 16 * i + 8, s[4], blue, green, red);
        PutYuv(dst + 16 * i + 12, s[5], blue, green, red);
    }
}

[[gnu::always_inline]] inline void Yuv444ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        // Every pixel has its own chroma, with the luma in the middle byte.
        const int32_t u = src[3 * i] - 128, v = src[3 * i + 2] - 128;
        PutYuv(dst + 4 * i, src[3 * i + 1], YuvBlueOffset(u), YuvGreenOffset(u, v), YuvRedOffset(v));
    }
}

[[gnu::always_inline]] inline void Yuv411LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i) {
        // The chroma at bytes 0 and 3 is passed over, which leaves the picture in grey.
        const uint8_t* s = src + 6 * i;
        PutGrey(dst + 16 * i, s[1]);
        PutGrey(dst + 16 * i + 4, s[2]);
        PutGrey(dst + 16 * i + 8, s[4]);
        PutGrey(dst + 16 * i + 12, s[5]);
    }
}

[[gnu::always_inline]] inline void Yuv422LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i) {
        // Luma sits at the odd bytes of the group.
        PutGrey(dst + 8 * i, src[4 * i + 1]);
        PutGrey(dst + 8 * i + 4, src[4 * i + 3]);
    }
}

[[gnu::always_inline]] inline void Yuv444LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
        PutGrey(dst + 4 * i, src[3 * i + 1]);
}

[[gnu::always_inline]] inline void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // The fourth source byte is dropped, so 4 bytes shrink to 3.
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

[[gnu::always_inline]] inline void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    // The shift is used as given and must be 0 to 31 to be defined. Bits pushed past 16 are cut
    // off: 0x0ABC shifted by 4 gives 0xABC0, shifted by 8 gives 0xBC00.
    for (size_t i = 0; i < samples; ++i)
        dst[i] = uint16_t(Sample16(src + 2 * i) << shift);
}

[[gnu::always_inline]] inline void Unpack12To16(const uint8_t* src, uint16_t* dst, size_t groups, int shift)
{
    // dst counts 16-bit elements, so group i fills elements 2i and 2i + 1.
    for (size_t i = 0; i < groups; ++i) {
        dst[2 * i] = uint16_t((uint32_t(src[3 * i]) << 4 | src[3 * i + 1] >> 4) << shift);
        dst[2 * i + 1] = uint16_t(uint32_t(src[3 * i + 2]) << 4 << shift);
    }
}

[[gnu::always_inline]] inline void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        // src and dst must be separate buffers: in place, this store would overwrite the byte that
        // the third store still has to read.
        dst[3 * i] = src[3 * i + 2];
        dst[3 * i + 1] = src[3 * i + 1];
        dst[3 * i + 2] = src[3 * i];
    }
}

[[gnu::always_inline]] inline void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, src + 4 * i, sizeof pixel);
        // Green and the fourth byte stay as they are, unlike in RgbaToBgrx: 0x44332211 becomes
        // 0x44112233. The pixel is loaded whole before the store, so here dst may equal src.
        pixel = (pixel & 0xFF00FF00u) | (pixel & 0xFF) << 16 | (pixel >> 16 & 0xFF);
        std::memcpy(dst + 4 * i, &pixel, sizeof pixel);
    }
}

} // namespace pixel::portable
