#pragma once
// The per-row loops of frame conversion, of the BMP and TIFF writers. Each works on plain
// byte pointers and a count, never reads or writes more than its count implies, and runs
// the AVX2 form where the processor has it (camlib::ActiveVectorLevel), else the baseline.
// Sixteen-bit samples are little-endian. A display shift outside 0..15 gives 0 for every
// sample it touches. Display pixels are four bytes: blue, green, red, 0xFF.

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

// The packed layouts hold their pixels in groups: 12-bit packed three bytes b0 b1 b2 for
// two samples b0:b1-high and b2:0, YUV 4:1:1 the six bytes U Y Y V Y Y for four pixels and
// YUV 4:2:2 the four bytes U Y V Y for two. Their loops take the pixels [first, first +
// count) of a stream of groups, so that a row may begin and end inside a group.

// 16-bit samples to the low byte of each shifted right (a mosaic row narrowed for display).
void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
void Unpack12ToBytes(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst, int shift);

// Display pixels.
void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
void Unpack12ToGreyBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst, int shift);
void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
// Red, green, blue 16-bit samples.
void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift);
// Colour from luma and chroma; YUV 4:4:4 pixels are U Y V.
void Yuv411ToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst);
void Yuv422ToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst);
void Yuv444ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
// Only the luma of the same layouts, as grey.
void Yuv411LumaToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst);
void Yuv422LumaToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst);
void Yuv444LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);

// Display pixels to the BMP file's blue, green, red.
void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);

// TIFF samples, 16-bit ones in the host's order.
void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift);
void Unpack12To16(const uint8_t* stream, uint64_t first, size_t count, uint16_t* dst, int shift);
// Swaps the first and third byte of each pixel of three or four bytes.
void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels);
void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels);

} // namespace pixel
