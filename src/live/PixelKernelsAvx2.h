/*
 * Declares loops that turn runs of camera samples or pixels into display bytes, BGRX, BGR or
 * 16-bit samples, along with the steps that resample BGRX rows. Sources and destinations are bare
 * pointers with no sizes, so the caller answers for both buffers being long enough for the count.
 * The count is in samples, pixels or whole groups, as the parameter's name says. Where a layout
 * matters it arrives as a run-time argument, while the portable forms take it as a template
 * parameter.
 */
#pragma once
// The AVX2 forms of the loops of PixelKernels.h, for its dispatch only. The packed and YUV
// layouts' loops take whole groups of the layout they are given.

#include "live/PixelKernels.h"

#include <cstddef>
#include <cstdint>

namespace pixel::avx2 {

void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
void UnpackToBytes(camlib::PixelLayout layout, const uint8_t* src, uint8_t* dst, size_t groups, int shift);
void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples, int shift);
void UnpackToGreyBgrx(camlib::PixelLayout layout, const uint8_t* src, uint8_t* dst, size_t groups, int shift);
void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels);
void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift);
void YuvToBgrx(camlib::PixelLayout layout, const uint8_t* src, uint8_t* dst, size_t groups);
void YuvLumaToBgrx(camlib::PixelLayout layout, const uint8_t* src, uint8_t* dst, size_t groups);
// SumColumns writes rows of 16-bit sums, and BlendRows weighs `count` such rows into bytes.
void SumColumns(const uint8_t* bgrx, int16_t* sums, size_t pixels, const ColumnTaps& columns);
void BlendRows(const int16_t* const* rows, const uint16_t* weights, size_t count, uint8_t* dst,
               size_t pixels);
void PickColumns(const uint8_t* bgrx, uint8_t* dst, size_t pixels, const uint32_t* columns);
void CopyPixels(const uint8_t* src, uint8_t* dst, size_t pixels);
void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels);
void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift);
void UnpackTo16(camlib::PixelLayout layout, const uint8_t* src, uint16_t* dst, size_t groups, int shift);
void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels);
void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels);

} // namespace pixel::avx2
