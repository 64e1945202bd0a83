#pragma once
// The per-row loops of frame conversion, of the BMP and TIFF writers. Each works on plain
// byte pointers and a count, never reads or writes more than its count implies, and runs
// the AVX2 form where the processor has it (camlib::ActiveVectorLevel), else the baseline.
// Sixteen-bit samples are little-endian. A display shift outside 0..15 gives 0 for every
// sample it touches. Display pixels are four bytes: blue, green, red, 0xFF.

#include "camlib/PixelFormats.h"

#include <cstddef>
#include <cstdint>

namespace pixel {

// Fixed-point forms of the display's YUV coefficients (scaled by 2^YuvFractionBits).
// Their floor agrees with the double-precision formula, truncated and clamped, for every
// (Y, U, V); the tests check all of them.
inline constexpr int YuvFractionBits = 20;
inline constexpr int32_t YuvRedV = 1437288;  // 1.370705
inline constexpr int32_t YuvGreenV = 731907; // 0.698001
inline constexpr int32_t YuvGreenU = 354034; // 0.337633
inline constexpr int32_t YuvBlueU = 1816601; // 1.732446

// What luma gains from the chroma, u = U - 128 and v = V - 128 (arithmetic shifts floor).
constexpr int32_t YuvRedOffset(int32_t v)
{
    return (YuvRedV * v) >> YuvFractionBits;
}
constexpr int32_t YuvGreenOffset(int32_t u, int32_t v)
{
    return (-YuvGreenV * v - YuvGreenU * u) >> YuvFractionBits;
}
constexpr int32_t YuvBlueOffset(int32_t u)
{
    return (YuvBlueU * u) >> YuvFractionBits;
}

// The packed and YUV layouts hold their pixels in groups (camlib::PixelFormats). Their
// loops take the pixels [first, first + count) of a stream of groups, so that a row may
// begin and end inside a group. The packed layouts are those camlib::IsPacked names; the
// frame record's own 12-bit packing shows only the upper eight bits of a group's second
// sample, its lower four taken as 0.

// 16-bit samples to the low byte of each shifted right (a mosaic row narrowed for display).
void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
void UnpackToBytes(camlib::PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count,
                   uint8_t* dst, int shift);

// Display pixels.
void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
void UnpackToGreyBgrx(camlib::PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count,
                      uint8_t* dst, int shift);
void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
// Red, green, blue 16-bit samples.
void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift);
// Colour from luma and chroma, or only the luma as grey.
void YuvToBgrx(camlib::PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst);
void YuvLumaToBgrx(camlib::PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count,
                   uint8_t* dst);
// Pixels [first, first + count) of a frame of any format, as the view shows them without
// colour interpolation: grey and mosaic samples as grey, narrowed by `shift` where wider
// than a byte, and YUV in colour or, with `colour` false, as its luma.
void ToBgrx(const camlib::PixelFormatInfo& format, const uint8_t* stream, uint64_t first, size_t count,
            uint8_t* dst, int shift, bool colour);

// Views that show a frame smaller or larger than its own size (live/ResamplePlan.h).
// Shrinking takes two steps. Along each frame row, view column x becomes the 16-bit sums of
// the bytes of the `taps` display pixels from starts[x], each times weights[x * taps + t]
// (their sum at most ResamplePlan::Unit). `lanes` holds the same weights as the AVX2 loop
// takes them: for each even x and each fourth tap t, the pairs (t, t + 1) and (t + 2, t + 3)
// of x, each four times, then those of x + 1. The row must hold starts[x] + taps pixels.
struct ColumnTaps {
    size_t taps = 0;
    const uint32_t* starts = nullptr;
    const int8_t* weights = nullptr;
    const int8_t* lanes = nullptr;
};
void SumColumns(const uint8_t* bgrx, int16_t* sums, size_t pixels, const ColumnTaps& columns);
// Then down the rows, each view pixel from the sums of `count` rows, rows[k] times
// weights[k] (below the unit, adding up to it), rounded.
void BlendRows(const int16_t* const* rows, const uint16_t* weights, size_t count, uint8_t* dst,
               size_t pixels);
// One product of BlendRows: sum x weight / unit, rounded the way the vector loops round it.
constexpr int32_t WeighSum(int32_t sum, uint32_t weight)
{
    return (sum * int32_t(weight << 8) + 0x4000) >> 15;
}

// Enlarging: display pixel x repeats pixel columns[x] of `bgrx`, the columns never falling;
// eight pixels from each column are read.
void PickColumns(const uint8_t* bgrx, uint8_t* dst, size_t pixels, const uint32_t* columns);
// A plain copy of display pixels at the speed of memcpy whatever the two addresses (glibc's
// memcpy slows fivefold when the target lies 1 to 31 bytes past the source within a page).
void CopyPixels(const uint8_t* src, uint8_t* dst, size_t pixels);

// Display pixels to the BMP file's blue, green, red.
void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);

// TIFF samples, 16-bit ones in the host's order.
void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift);
void UnpackTo16(camlib::PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count,
                uint16_t* dst, int shift);
// Swaps the first and third byte of each pixel of three or four bytes.
void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels);
void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels);

} // namespace pixel
