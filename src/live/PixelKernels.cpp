/*
 * Converts, scales and copies pixel rows, choosing between AVX2 and portable kernels at run time.
 * Formats with whole bytes per pixel go straight to a kernel, while packed and YUV streams pass
 * through ForGroups, which hands the kernels whole groups and converts the pixels of cut groups
 * one by one. This lets a range start and end at any pixel, so an image can be converted in parts.
 * ToBgrx is the common entry that picks the conversion from a format's layout and family.
 */
#include "live/PixelKernels.h"

#include "camlib/VectorLevel.h"
#include "live/PixelKernelsAvx2.h"
#include "live/PixelKernelsPortable.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixel {
namespace {

// Asked again on each call and not cached here. The range functions read it once before their
// lambdas, so one range is converted at one level.
bool UseAvx2()
{
    return camlib::ActiveVectorLevel() == camlib::VectorLevel::Avx2;
}

// Converts the pixels [first, first + count) of a stream of groups: `whole(group, dst,
// groups)` takes the whole groups, `single(group, index, dst)` each pixel of a group that
// either end of the range cuts. `outBytes` is the size of one converted pixel.
template <typename Whole, typename Single>
void ForGroups(const uint8_t* stream, size_t groupPixels, size_t groupBytes, uint64_t first, size_t count,
               uint8_t* dst, size_t outBytes, Whole whole, Single single)
{
    // With groups of 4 pixels in 5 bytes, first = 6 and count = 9 start at byte 5 with index 2.
    // Pixels 6 and 7 are taken singly, 8 to 11 as one whole group from byte 10, and 12 to 14
    // singly from byte 15.
    const uint8_t* group = stream + first / groupPixels * groupBytes;
    size_t index = size_t(first % groupPixels);
    if (index != 0) {
        // The test of count matters when the range also ends inside its first group; nothing is
        // then left for the steps below.
        for (; index < groupPixels && count > 0; ++index, --count, dst += outBytes)
            single(group, index, dst);
        group += groupBytes;
    }
    const size_t groups = count / groupPixels;
    // Called even when there are no whole groups, so `whole` has to accept a count of 0.
    whole(group, dst, groups);
    group += groups * groupBytes;
    dst += groups * groupPixels * outBytes;
    for (size_t i = 0; i < count % groupPixels; ++i)
        single(group, i, dst + i * outBytes);
}

using camlib::PixelLayout;
using portable::WithPackedLayout;
using portable::WithYuvLayout;

constexpr size_t BgrxBytes = 4;

// The display's sample of a group that either end of a range cuts.
uint32_t DisplaySample(PixelLayout layout, const uint8_t* group, size_t index)
{
    uint32_t sample = 0;
    // WithPackedLayout hands the layout back as a compile-time constant, which the kernel needs as
    // its template argument. The layout is looked up for each pixel this way, which is acceptable
    // because only the cut groups at the two ends come here.
    WithPackedLayout(layout,
                     [&](auto constant) { sample = portable::DisplaySample<constant()>(group, index); });
    return sample;
}

// Pixels [first, first + count) of a packed stream: `whole(src, out, groups)` takes the whole
// groups, `single(sample, out)` each pixel of a group that either end cuts.
template <typename Whole, typename Single>
void PackedRange(PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst,
                 size_t outBytes, Whole whole, Single single)
{
    // The layout alone decides how many pixels and bytes form a group, so `stream` must be the
    // start of the data and not the address of pixel `first`.
    const camlib::PixelGroup group = camlib::FirstOfLayout(layout).group;
    // Wraps the caller's `single`, which sees only an unpacked sample and where to put it, and
    // need not know about groups.
    ForGroups(stream, group.pixels, group.bytes, first, count, dst, outBytes, whole,
              [&](const uint8_t* at, size_t index, uint8_t* out) {
                  single(DisplaySample(layout, at, index), out);
              });
}

// Pixels [first, first + count) of a YUV stream, in colour or as their luma.
void YuvRange(PixelLayout layout, bool colour, const uint8_t* stream, uint64_t first, size_t count,
              uint8_t* dst)
{
    const camlib::PixelFormatInfo& format = camlib::FirstOfLayout(layout);
    const bool avx2 = UseAvx2();
    // Each pixel becomes 4 bytes whether in colour or as luma, so both share the same walk and
    // differ only in the kernel called.
    ForGroups(
        stream, format.group.pixels, format.group.bytes, first, count, dst, BgrxBytes,
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            if (avx2)
                return colour ? avx2::YuvToBgrx(layout, src, out, groups)
                              : avx2::YuvLumaToBgrx(layout, src, out, groups);
            WithYuvLayout(layout, [&](auto constant) {
                colour ? portable::YuvToBgrx<constant()>(src, out, groups)
                       : portable::YuvLumaToBgrx<constant()>(src, out, groups);
            });
        },
        [&](const uint8_t* group, size_t index, uint8_t* out) {
            // The pixel is given its group's start and its index, since its samples are found by
            // their places within the group.
            colour ? portable::YuvPixel(format.places, group, index, out)
                   : portable::YuvLumaPixel(format.places, group, index, out);
        });
}

} // namespace

void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    UseAvx2() ? avx2::ShiftToBytes(src, dst, samples, shift)
              : portable::ShiftToBytes(src, dst, samples, shift);
}

void UnpackToBytes(PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst,
                   int shift)
{
    const bool avx2 = UseAvx2();
    // Used for the pixels of cut groups only; the whole-group kernels get the shift as it came.
    // Shifting by a negative count or by the full width is undefined in C++, so an invalid shift
    // becomes 16, which turns a sample of up to 16 bits into 0.
    const int used = portable::ValidShift(shift) ? shift : 16;
    PackedRange(
        layout, stream, first, count, dst, 1,
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            if (avx2)
                return avx2::UnpackToBytes(layout, src, out, groups, shift);
            WithPackedLayout(
                layout, [&](auto constant) { portable::UnpackToBytes<constant()>(src, out, groups, shift); });
        },
        [&](uint32_t sample, uint8_t* out) { *out = uint8_t(sample >> used); });
}

void GreyToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::GreyToBgrx(src, dst, pixels) : portable::GreyToBgrx(src, dst, pixels);
}

void ShiftToGreyBgrx(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    UseAvx2() ? avx2::ShiftToGreyBgrx(src, dst, samples, shift)
              : portable::ShiftToGreyBgrx(src, dst, samples, shift);
}

void UnpackToGreyBgrx(PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst,
                      int shift)
{
    const bool avx2 = UseAvx2();
    // The same replacement as in UnpackToBytes, so both treat the pixels at the ends alike.
    const int used = portable::ValidShift(shift) ? shift : 16;
    PackedRange(
        layout, stream, first, count, dst, BgrxBytes,
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            if (avx2)
                return avx2::UnpackToGreyBgrx(layout, src, out, groups, shift);
            WithPackedLayout(layout, [&](auto constant) {
                portable::UnpackToGreyBgrx<constant()>(src, out, groups, shift);
            });
        },
        [&](uint32_t sample, uint8_t* out) { portable::PutGrey(out, (sample >> used) & 0xFF); });
}

void RgbToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::RgbToBgrx(src, dst, pixels) : portable::RgbToBgrx(src, dst, pixels);
}

void BgrToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::BgrToBgrx(src, dst, pixels) : portable::BgrToBgrx(src, dst, pixels);
}

void RgbaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::RgbaToBgrx(src, dst, pixels) : portable::RgbaToBgrx(src, dst, pixels);
}

void BgraToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::BgraToBgrx(src, dst, pixels) : portable::BgraToBgrx(src, dst, pixels);
}

void Rgb48ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels, int shift)
{
    UseAvx2() ? avx2::Rgb48ToBgrx(src, dst, pixels, shift) : portable::Rgb48ToBgrx(src, dst, pixels, shift);
}

void YuvToBgrx(PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)
{
    YuvRange(layout, true, stream, first, count, dst);
}

void YuvLumaToBgrx(PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)
{
    YuvRange(layout, false, stream, first, count, dst);
}

// `shift` counts only for the word, 16-bit RGB and packed layouts, and `colour` only for YUV.
// `dst` receives the first converted pixel, not the start of the whole image.
void ToBgrx(const camlib::PixelFormatInfo& format, const uint8_t* stream, uint64_t first, size_t count,
            uint8_t* dst, int shift, bool colour)
{
    switch (format.layout) {
    case PixelLayout::Byte:
        // Layouts with a fixed number of bytes per pixel can skip ahead themselves: pixel 10 of an
        // Rgb16 stream starts at byte 60.
        return GreyToBgrx(stream + first, dst, count);
    case PixelLayout::Word:
        return ShiftToGreyBgrx(stream + 2 * first, dst, count, shift);
    case PixelLayout::Rgb8:
        return RgbToBgrx(stream + 3 * first, dst, count);
    case PixelLayout::Bgr8:
        return BgrToBgrx(stream + 3 * first, dst, count);
    case PixelLayout::Rgba8:
        return RgbaToBgrx(stream + 4 * first, dst, count);
    case PixelLayout::Bgra8:
        return BgraToBgrx(stream + 4 * first, dst, count);
    case PixelLayout::Rgb16:
        return Rgb48ToBgrx(stream + 6 * first, dst, count, shift);
    default:
        // What is left are layouts handled by groups. They get the stream's start together with
        // `first`, because a pixel may begin inside a byte or share its group's bytes.
        if (format.family == camlib::FormatFamily::Yuv)
            return colour ? YuvToBgrx(format.layout, stream, first, count, dst)
                          : YuvLumaToBgrx(format.layout, stream, first, count, dst);
        return UnpackToGreyBgrx(format.layout, stream, first, count, dst, shift);
    }
}

void SumColumns(const uint8_t* bgrx, int16_t* sums, size_t pixels, const ColumnTaps& columns)
{
    // The AVX2 kernel takes the whole ColumnTaps, the portable one its separate members, so a
    // change to that struct concerns both calls.
    UseAvx2() ? avx2::SumColumns(bgrx, sums, pixels, columns)
              : portable::SumColumns(bgrx, sums, pixels, columns.starts, columns.weights, columns.taps);
}

void BlendRows(const int16_t* const* rows, const uint16_t* weights, size_t count, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::BlendRows(rows, weights, count, dst, pixels)
              : portable::BlendRows(rows, weights, count, dst, pixels);
}

void PickColumns(const uint8_t* bgrx, uint8_t* dst, size_t pixels, const uint32_t* columns)
{
    UseAvx2() ? avx2::PickColumns(bgrx, dst, pixels, columns)
              : portable::PickColumns(bgrx, dst, pixels, columns);
}

void CopyPixels(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    if (UseAvx2())
        return avx2::CopyPixels(src, dst, pixels);
#if defined(__SSE2__)
    // The baseline's own forward copy, for the same reason as the AVX2 one.
    const size_t bytes = 4 * pixels;
    size_t i = 0;
    // Copies 16 pixels a turn with unaligned loads and stores, so neither pointer needs any
    // alignment. For 21 pixels, 84 bytes, one turn moves 64 and memcpy the other 20.
    for (; i + 64 <= bytes; i += 64) {
        const auto* from = reinterpret_cast<const __m128i*>(src + i);
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1), c = _mm_loadu_si128(from + 2),
                      d = _mm_loadu_si128(from + 3);
        auto* to = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(to, a);
        _mm_storeu_si128(to + 1, b);
        _mm_storeu_si128(to + 2, c);
        _mm_storeu_si128(to + 3, d);
    }
    if (i < bytes)
        std::memcpy(dst + i, src + i, bytes - i);
#else
    // With nothing to copy the pointers may be null, and memcpy does not allow that even for a
    // size of 0.
    if (pixels > 0)
        std::memcpy(dst, src, 4 * pixels);
#endif
}

void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::BgrxToBgr(src, dst, pixels) : portable::BgrxToBgr(src, dst, pixels);
}

void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    UseAvx2() ? avx2::ShiftLeft16(src, dst, samples, shift) : portable::ShiftLeft16(src, dst, samples, shift);
}

void UnpackTo16(PixelLayout layout, const uint8_t* stream, uint64_t first, size_t count, uint16_t* dst,
                int shift)
{
    const bool avx2 = UseAvx2();
    // The walk counts its output in bytes, so `dst` goes in as bytes with 2 per pixel, and the
    // whole-group lambda turns it back into samples.
    PackedRange(
        layout, stream, first, count, reinterpret_cast<uint8_t*>(dst), sizeof(uint16_t),
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            auto* samples = reinterpret_cast<uint16_t*>(out);
            if (avx2)
                return avx2::UnpackTo16(layout, src, samples, groups, shift);
            WithPackedLayout(layout, [&](auto constant) {
                portable::UnpackTo16<constant()>(src, samples, groups, shift);
            });
        },
        [&](uint32_t sample, uint8_t* out) {
            // The shift is done in 32 bits and then cut to 16: a 12-bit 0xABC shifted by 4 is
            // stored as 0xABC0. The shift is used as given, so it has to lie between 0 and 31.
            const auto value = uint16_t(sample << shift);
            std::memcpy(out, &value, sizeof value);
        });
}

void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::SwapRedBlue3(src, dst, pixels) : portable::SwapRedBlue3(src, dst, pixels);
}

void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::SwapRedBlue4(src, dst, pixels) : portable::SwapRedBlue4(src, dst, pixels);
}

} // namespace pixel
