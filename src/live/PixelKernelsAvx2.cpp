// The AVX2 forms: hand-written where the compiler does not find a good vector form by
// itself, else the portable loops compiled for AVX2.
#include "live/PixelKernelsAvx2.h"

#include "live/PixelKernelsPortable.h"

#include <immintrin.h>

namespace pixel::avx2 {

[[gnu::target("avx2")]] void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    portable::ShiftToBytes(src, dst, samples, shift);
}

[[gnu::target("avx2")]] void Unpack12ToBytes(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    portable::Unpack12ToBytes(src, dst, groups, shift);
}

[[gnu::target("avx2")]] void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::GreyToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    portable::ShiftToGreyBgrx(src, dst, samples, shift);
}

[[gnu::target("avx2")]] void Unpack12ToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    portable::Unpack12ToGreyBgrx(src, dst, groups, shift);
}

[[gnu::target("avx2")]] void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::RgbToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::BgrToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::RgbaToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::BgraToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift)
{
    portable::Rgb48ToBgrx(src, dst, pixels, shift);
}

[[gnu::target("avx2")]] void Yuv411ToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    portable::Yuv411ToBgrx(src, dst, groups);
}

[[gnu::target("avx2")]] void Yuv422ToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    portable::Yuv422ToBgrx(src, dst, groups);
}

[[gnu::target("avx2")]] void Yuv444ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::Yuv444ToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void Yuv411LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    portable::Yuv411LumaToBgrx(src, dst, groups);
}

[[gnu::target("avx2")]] void Yuv422LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    portable::Yuv422LumaToBgrx(src, dst, groups);
}

[[gnu::target("avx2")]] void Yuv444LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::Yuv444LumaToBgrx(src, dst, pixels);
}

[[gnu::target("avx2")]] void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::BgrxToBgr(src, dst, pixels);
}

[[gnu::target("avx2")]] void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    portable::ShiftLeft16(src, dst, samples, shift);
}

[[gnu::target("avx2")]] void Unpack12To16(const uint8_t* src, uint16_t* dst, size_t groups, int shift)
{
    portable::Unpack12To16(src, dst, groups, shift);
}

[[gnu::target("avx2")]] void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::SwapRedBlue3(src, dst, pixels);
}

[[gnu::target("avx2")]] void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    portable::SwapRedBlue4(src, dst, pixels);
}

} // namespace pixel::avx2
