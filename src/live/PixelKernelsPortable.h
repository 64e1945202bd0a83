/*
 * Converts camera samples to BGRX, BGR or 16-bit output one element at a time, and resamples BGRX
 * rows in two passes. The small helpers at the top read a sample, clamp it and store a whole
 * pixel, and the loops below are built from them. For packed and YUV data, a run-time layout is
 * turned into a compile-time constant by WithPackedLayout or WithYuvLayout, and ForGroupPixels
 * then unrolls the pixels of each group. Nothing here keeps state or checks buffer sizes, so the
 * source and destination must cover the count passed in.
 */
#pragma once
// The loops of PixelKernels.h in plain C++: the baseline, and the body of the AVX2 forms
// the compiler vectorises well by itself (they inline these into AVX2 functions). The
// packed and YUV layouts' loops here take whole groups, one form per layout; single pixels
// serve the cut groups at the ends of a range.

#include "live/PixelKernels.h"
#include "live/ResamplePlan.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace pixel::portable {

// Fills the top byte of the 32-bit pixel with 255, which a little-endian store puts fourth in
// memory, after blue, green and red.
constexpr uint32_t Opaque = 0xFF000000u;

// The display loops replace a shift that fails this test with 16, which empties a 16-bit sample
// held in 32 bits. Using a negative shift, or one of 32 or more, directly would be undefined
// behaviour.
[[gnu::always_inline]] inline bool ValidShift(int shift)
{
    return shift >= 0 && shift < 16;
}

// Built from single bytes, so `at` needs no alignment and the low byte comes first on any machine:
// bytes 0x34, 0x12 give 0x1234.
[[gnu::always_inline]] inline uint32_t Sample16(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

[[gnu::always_inline]] inline uint32_t Clamp8(int32_t value)
{
    return uint32_t(std::clamp(value, 0, 255));
}

// Each channel must already be within 0 to 255, because a larger value would spill its upper bits
// into the next channel. The memcpy lets dst sit at any address.
[[gnu::always_inline]] inline void PutPixel(uint8_t* dst, uint32_t blue, uint32_t green, uint32_t red)
{
    const uint32_t pixel = Opaque | red << 16 | green << 8 | blue;
    std::memcpy(dst, &pixel, sizeof pixel);
}

[[gnu::always_inline]] inline void PutGrey(uint8_t* dst, uint32_t value)
{
    PutPixel(dst, value, value, value);
}

// The clamp comes after the offset is added, since bright or dark luma can leave the byte range:
// luma 250 with an offset of 20 stores 255, not 14.
[[gnu::always_inline]] inline void PutYuv(uint8_t* dst, int32_t y, int32_t blue, int32_t green, int32_t red)
{
    PutPixel(dst, Clamp8(y + blue), Clamp8(y + green), Clamp8(y + red));
}

using camlib::PixelLayout;

template <PixelLayout Layout> using LayoutConstant = std::integral_constant<PixelLayout, Layout>;

// What every format of a layout shares, as constants.
template <PixelLayout Layout>
inline constexpr camlib::PixelFormatInfo LayoutFormat = camlib::FirstOfLayout(Layout);
template <PixelLayout Layout> inline constexpr camlib::PixelGroup GroupOf = LayoutFormat<Layout>.group;
template <PixelLayout Layout> inline constexpr camlib::ChannelPlaces PlacesOf = LayoutFormat<Layout>.places;

// The fold over the comma operator makes the calls in order of k. Each index is passed as its own
// type, so its value stays a constant inside a generic lambda.
template <typename Pixel, size_t... K>
[[gnu::always_inline]] inline void ForEachIndex(Pixel& pixel, std::index_sequence<K...>)
{
    (pixel(std::integral_constant<size_t, K>{}), ...);
}

// Runs `pixel(k)` for each pixel k of a group of the layout, k a constant, so that the
// layout's places and shifts are constants in each pixel's code and the loops over groups
// vectorise as if written out by hand.
template <PixelLayout Layout, typename Pixel> [[gnu::always_inline]] inline void ForGroupPixels(Pixel&& pixel)
{
    ForEachIndex(pixel, std::make_index_sequence<GroupOf<Layout>.pixels>{});
}

// Runs `body` with a packed layout as a constant, so that each layout gets its own loop;
// any other layout does nothing.
template <typename Body> [[gnu::always_inline]] inline void WithPackedLayout(PixelLayout layout, Body&& body)
{
    // Each case passes a different type, so `body` has to be callable with every one of them, as a
    // generic lambda is, and is compiled once per layout.
    switch (layout) {
    case PixelLayout::Packed12:
        return body(LayoutConstant<PixelLayout::Packed12>{});
    case PixelLayout::Lsb10:
        return body(LayoutConstant<PixelLayout::Lsb10>{});
    case PixelLayout::Lsb12:
        return body(LayoutConstant<PixelLayout::Lsb12>{});
    case PixelLayout::Gev10:
        return body(LayoutConstant<PixelLayout::Gev10>{});
    default:
        return;
    }
}

// The same for the YUV layouts.
template <typename Body> [[gnu::always_inline]] inline void WithYuvLayout(PixelLayout layout, Body&& body)
{
    switch (layout) {
    case PixelLayout::Uyyvyy:
        return body(LayoutConstant<PixelLayout::Uyyvyy>{});
    case PixelLayout::Uyvy:
        return body(LayoutConstant<PixelLayout::Uyvy>{});
    case PixelLayout::Yuyv:
        return body(LayoutConstant<PixelLayout::Yuyv>{});
    case PixelLayout::Uyv:
        return body(LayoutConstant<PixelLayout::Uyv>{});
    default:
        return;
    }
}

// Sample `index` of a packed group as the display takes it: every bit the camera sent, but
// for the frame record's own 12-bit packing, whose second sample shows its upper eight bits.
template <PixelLayout Layout>
[[gnu::always_inline]] inline uint32_t DisplaySample(const uint8_t* group, size_t index)
{
    // Bytes 0xAB, 0xCD, 0xEF give 0xABC for sample 0, and 0xEF0 for sample 1, whose low four bits
    // are left at zero. Both results are on a 12-bit scale, so one shift serves the two.
    if constexpr (Layout == PixelLayout::Packed12)
        return index == 0 ? uint32_t(group[0]) << 4 | group[1] >> 4 : uint32_t(group[2]) << 4;
    else
        return camlib::PackedSample(Layout, group, uint32_t(index));
}

// Pixel `index` of a YUV group of a layout, in colour or as its luma.
[[gnu::always_inline]] inline void YuvPixel(const camlib::ChannelPlaces& places, const uint8_t* group,
                                            size_t index, uint8_t* dst)
{
    // Chroma bytes are stored around 128, so subtracting it gives signed values, with 0 meaning no
    // colour.
    const int32_t u = group[places.u] - 128, v = group[places.v] - 128;
    PutYuv(dst, group[places.luma[index]], YuvBlueOffset(u), YuvGreenOffset(u, v), YuvRedOffset(v));
}

[[gnu::always_inline]] inline void YuvLumaPixel(const camlib::ChannelPlaces& places, const uint8_t* group,
                                                size_t index, uint8_t* dst)
{
    PutGrey(dst, group[places.luma[index]]);
}

// The shift must bring the sample down to eight bits, because the cast drops higher bits instead
// of saturating: 0xABC shifted by 4 gives 0xAB, but shifted by 0 gives 0xBC.
[[gnu::always_inline]] inline void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    if (!ValidShift(shift))
        shift = 16; // every sample shows as 0
    for (size_t i = 0; i < samples; ++i)
        dst[i] = uint8_t(Sample16(src + 2 * i) >> shift);
}

template <PixelLayout Layout>
[[gnu::always_inline]] inline void UnpackToBytes(const uint8_t* src, uint8_t* dst, size_t groups, int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    for (size_t i = 0; i < groups; ++i)
        ForGroupPixels<Layout>([&](auto k) {
            // Groups advance the source by their bytes and the destination by their pixels, so
            // output stays dense: with two pixels to a group, pixel 1 of group 3 lands at byte 7.
            dst[GroupOf<Layout>.pixels * i + k] =
                uint8_t(DisplaySample<Layout>(src + GroupOf<Layout>.bytes * i, k) >> shift);
        });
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
    // The mask does what the byte cast does in ShiftToBytes. Without it a value such as 0x1AB
    // would carry its upper bit from one channel into the next when PutGrey repeats it.
    for (size_t i = 0; i < samples; ++i)
        PutGrey(dst + 4 * i, (Sample16(src + 2 * i) >> shift) & 0xFF);
}

template <PixelLayout Layout>
[[gnu::always_inline]] inline void UnpackToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t groups,
                                                    int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    for (size_t i = 0; i < groups; ++i)
        ForGroupPixels<Layout>([&](auto k) {
            // Same grey value as UnpackToBytes gives, written as four bytes per pixel.
            PutGrey(dst + 4 * (GroupOf<Layout>.pixels * i + k),
                    (DisplaySample<Layout>(src + GroupOf<Layout>.bytes * i, k) >> shift) & 0xFF);
        });
}

[[gnu::always_inline]] inline void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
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
        // On a little-endian machine the bytes R, G, B, A load as 0xAABBGGRR. Red moves up, blue
        // moves down, green stays and alpha gives way to 255: 0x80332211 becomes 0xFF112233.
        const uint32_t pixel = Opaque | (rgba & 0xFF) << 16 | (rgba & 0xFF00) | (rgba >> 16 & 0xFF);
        std::memcpy(dst + 4 * i, &pixel, sizeof pixel);
    }
}

[[gnu::always_inline]] inline void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, src + 4 * i, sizeof pixel);
        // The OR sets all eight alpha bits, whatever the source held, and leaves the colour as it
        // was.
        pixel |= Opaque;
        std::memcpy(dst + 4 * i, &pixel, sizeof pixel);
    }
}

[[gnu::always_inline]] inline void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift)
{
    if (!ValidShift(shift))
        shift = 16;
    for (size_t i = 0; i < pixels; ++i) {
        // Three 16-bit samples per pixel, red first, so blue is read at byte 4.
        const uint8_t* p = src + 6 * i;
        PutPixel(dst + 4 * i, (Sample16(p + 4) >> shift) & 0xFF, (Sample16(p + 2) >> shift) & 0xFF,
                 (Sample16(p) >> shift) & 0xFF);
    }
}

// Whole groups of a YUV layout: colour from each group's chroma, or only the luma.
template <PixelLayout Layout>
[[gnu::always_inline]] inline void YuvToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i) {
        const uint8_t* s = src + GroupOf<Layout>.bytes * i;
        // The pixels of a group share one U and V, so the colour offsets are worked out once here
        // and only the luma changes in the inner step.
        const int32_t u = s[PlacesOf<Layout>.u] - 128, v = s[PlacesOf<Layout>.v] - 128;
        const int32_t red = YuvRedOffset(v), green = YuvGreenOffset(u, v), blue = YuvBlueOffset(u);
        ForGroupPixels<Layout>([&](auto k) {
            PutYuv(dst + 4 * (GroupOf<Layout>.pixels * i + k), s[PlacesOf<Layout>.luma[k]], blue, green, red);
        });
    }
}

template <PixelLayout Layout>
[[gnu::always_inline]] inline void YuvLumaToBgrx(const uint8_t* src, uint8_t* dst, size_t groups)
{
    for (size_t i = 0; i < groups; ++i)
        ForGroupPixels<Layout>([&](auto k) {
            PutGrey(dst + 4 * (GroupOf<Layout>.pixels * i + k),
                    src[GroupOf<Layout>.bytes * i + PlacesOf<Layout>.luma[k]]);
        });
}

// Output pixel x weighs `taps` neighbouring source pixels, starting at starts[x], with its own run
// of `taps` weights. The starts must leave room for all the taps within the source row. Sums are
// not scaled down here; that waits for BlendRows.
[[gnu::always_inline]] inline void SumColumns(const uint8_t* bgrx, int16_t* sums, size_t pixels,
                                              const uint32_t* starts, const int8_t* weights, size_t taps)
{
    for (size_t x = 0; x < pixels; ++x) {
        const uint8_t* from = bgrx + 4 * size_t(starts[x]);
        const int8_t* weight = weights + x * taps;
        for (size_t channel = 0; channel < 4; ++channel) {
            int32_t sum = 0;
            for (size_t t = 0; t < taps; ++t)
                sum += int32_t(weight[t]) * from[4 * t + channel];
            // The sum must fit 16 bits. Weights whose magnitudes add up to 128 reach at most 128 *
            // 255 = 32640, which fits, while 129 could reach 32895, which does not.
            sums[4 * x + channel] = int16_t(sum);
        }
    }
}

[[gnu::always_inline]] inline void BlendRows(const int16_t* const* rows, const uint16_t* weights,
                                             size_t count, uint8_t* dst, size_t pixels)
{
    // Runs over channels, not pixels, so every row must hold 4 * pixels sums.
    for (size_t i = 0; i < 4 * pixels; ++i) {
        int32_t sum = 0;
        for (size_t k = 0; k < count; ++k)
            sum += WeighSum(rows[k][i], weights[k]);
        // Adding half a unit before the shift rounds to the nearest value instead of down.
        // Negative column weights can push a result below 0 or above 255, hence the clamp.
        dst[i] = uint8_t(Clamp8((sum + int32_t(ResamplePlan::Unit / 2)) >> ResamplePlan::UnitShift));
    }
}

// Each entry of `columns` is a source pixel index, not a byte offset. Indexes may repeat or skip,
// which is how a row is enlarged or reduced without blending.
[[gnu::always_inline]] inline void PickColumns(const uint8_t* bgrx, uint8_t* dst, size_t pixels,
                                               const uint32_t* columns)
{
    for (size_t x = 0; x < pixels; ++x)
        std::memcpy(dst + 4 * x, bgrx + 4 * size_t(columns[x]), 4);
}

[[gnu::always_inline]] inline void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

// Scales samples up within 16 bits: 0xABC shifted by 4 gives 0xABC0. Bits pushed past the top are
// dropped, and the shift is used as given, so it must suit the sample's depth.
[[gnu::always_inline]] inline void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    for (size_t i = 0; i < samples; ++i)
        dst[i] = uint16_t(Sample16(src + 2 * i) << shift);
}

template <PixelLayout Layout>
[[gnu::always_inline]] inline void UnpackTo16(const uint8_t* src, uint16_t* dst, size_t groups, int shift)
{
    for (size_t i = 0; i < groups; ++i)
        ForGroupPixels<Layout>([&](auto k) {
            // Takes its samples through DisplaySample, so the second sample of a Packed12 group
            // has zeros in its low four bits here too.
            dst[GroupOf<Layout>.pixels * i + k] =
                uint16_t(DisplaySample<Layout>(src + GroupOf<Layout>.bytes * i, k) << shift);
        });
}

// src and dst must be different memory: the first store would otherwise overwrite the byte that
// the third one reads.
[[gnu::always_inline]] inline void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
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
        // Green and the fourth byte stay in place, so alpha is kept, unlike in RgbaToBgrx:
        // 0x80332211 becomes 0x80112233.
        pixel = (pixel & 0xFF00FF00u) | (pixel & 0xFF) << 16 | (pixel >> 16 & 0xFF);
        std::memcpy(dst + 4 * i, &pixel, sizeof pixel);
    }
}

} // namespace pixel::portable
