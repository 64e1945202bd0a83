#pragma once
// The per-row loops of frame conversion. Each works on plain byte pointers and a count,
// never reads more than its count implies, and is built for the processor it runs on.
// A sample shift outside 0..15 gives 0 for every sample it touches.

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

// Little-endian 16-bit samples to one byte each (dst may be grey or part of a colour row).
void ShiftSamples(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
// Little-endian 16-bit samples to grey colour pixels (each byte written three times).
void ShiftSamplesToGrey(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
// Red, green, blue 16-bit samples to blue, green, red bytes.
void ShiftRgb48ToBgr(const uint8_t* src, uint8_t* dst, size_t pixels, int shift);

void GreyToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);
void RgbToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);
void RgbaToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgraToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);

// Groups of three bytes b0 b1 b2 to two 12-bit samples b0:b1-high and b2:0, shifted to bytes.
void Unpack12(const uint8_t* src, uint8_t* dst, size_t groups, int shift);
void Unpack12ToGrey(const uint8_t* src, uint8_t* dst, size_t groups, int shift);

// Colour from luma and chroma; the group layouts are U Y Y V Y Y, U Y V Y and U Y V.
void Yuv411ToBgr(const uint8_t* src, uint8_t* dst, size_t groups);
void Yuv422ToBgr(const uint8_t* src, uint8_t* dst, size_t groups);
void Yuv444ToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);
// Only the luma of the same layouts, as grey colour pixels.
void Yuv411Luma(const uint8_t* src, uint8_t* dst, size_t groups);
void Yuv422Luma(const uint8_t* src, uint8_t* dst, size_t groups);
void Yuv444Luma(const uint8_t* src, uint8_t* dst, size_t pixels);

} // namespace pixel
