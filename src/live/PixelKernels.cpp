/*
 * Picks the AVX2 or the portable form of each pixel loop on every call, and fits arbitrary pixel
 * ranges to formats that pack several pixels into a group. Formats with whole bytes per pixel go
 * straight to the chosen loop. Packed 12-bit, YUV 4:1:1 and YUV 4:2:2 ranges pass through
 * ForGroups, which gives the loop complete groups only and converts the pixels of a cut group one
 * by one with the portable helpers. No state is kept here between calls.
 */
#include "live/PixelKernels.h"

#include "camlib/VectorLevel.h"
#include "live/PixelKernelsAvx2.h"
#include "live/PixelKernelsPortable.h"

#include <cstring>

namespace pixel {
namespace {

// The avx2 functions are compiled for AVX2 whatever the rest of the program targets, so every call
// to one depends on this test; a processor without AVX2 would stop at an illegal instruction.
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
    // Dividing before multiplying rounds down to the start of the group that holds `first`: in a
    // 12-bit stream, 2 pixels in 3 bytes, pixel 5 lies in the group at byte 6, at index 1.
    const uint8_t* group = stream + first / groupPixels * groupBytes;
    size_t index = size_t(first % groupPixels);
    if (index != 0) {
        // The test of count matters when the range ends in the group it began in: pixels 1 and 2
        // of a four-pixel group are both converted here, and count reaches 0 so that nothing is
        // left for the steps below.
        for (; index < groupPixels && count > 0; ++index, --count, dst += outBytes)
            single(group, index, dst);
        group += groupBytes;
    }
    // Six pixels from pixel 5 of a 12-bit stream leave five after the cut group: two whole groups
    // and one single pixel. `whole` is called even for zero groups, so a loop must accept that.
    const size_t groups = count / groupPixels;
    whole(group, dst, groups);
    group += groups * groupBytes;
    dst += groups * groupPixels * outBytes;
    for (size_t i = 0; i < count % groupPixels; ++i)
        single(group, i, dst + i * outBytes);
}

constexpr size_t Packed12Pixels = 2, Packed12Bytes = 3;
constexpr size_t BgrxBytes = 4;

using GroupLoop = void (*)(const uint8_t* src, uint8_t* dst, size_t groups);

// Pixels [first, first + count) of a YUV 4:1:1 or 4:2:2 stream: `loop` takes the whole
// groups, the single-pixel forms a group that either end cuts.
void YuvRange(const portable::YuvLayout& layout, bool colour, GroupLoop loop, const uint8_t* stream,
              uint64_t first, size_t count, uint8_t* dst)
{
    // `loop` and `colour` must agree: a luma loop with colour set would give a row grey pixels in
    // the middle and coloured ones at its cut ends.
    ForGroups(stream, layout.pixels, layout.bytes, first, count, dst, BgrxBytes, loop,
              [&](const uint8_t* group, size_t index, uint8_t* out) {
                  // The pixels of a group share its U and V bytes, so a single pixel is found by
                  // group and index, not by an address of its own.
                  colour ? portable::YuvPixel(layout, group, index, out)
                         : portable::YuvLumaPixel(layout, group, index, out);
              });
}

} // namespace

void ShiftToBytes(const uint8_t* src, uint8_t* dst, size_t samples, int shift)
{
    UseAvx2() ? avx2::ShiftToBytes(src, dst, samples, shift)
              : portable::ShiftToBytes(src, dst, samples, shift);
}

void Unpack12ToBytes(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst, int shift)
{
    // This local does not hide the namespace of the same name below, as a name before :: is looked
    // up among namespaces and types only.
    const bool avx2 = UseAvx2();
    // Shifting by 16 clears any 12-bit sample, so with an invalid shift the cut pixels become 0 as
    // those of the whole groups do. A shift of 4 keeps the top 8 bits: 0xABC gives 0xAB.
    const int used = portable::ValidShift(shift) ? shift : 16;
    ForGroups(
        stream, Packed12Pixels, Packed12Bytes, first, count, dst, 1,
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            // The loops get the shift as the caller gave it; the AVX2 one does its own check when
            // it builds its vector count.
            avx2 ? avx2::Unpack12ToBytes(src, out, groups, shift)
                 : portable::Unpack12ToBytes(src, out, groups, shift);
        },
        [&](const uint8_t* group, size_t index, uint8_t* out) {
            *out = uint8_t(portable::Packed12Sample(group, index) >> used);
        });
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

void Unpack12ToGreyBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst, int shift)
{
    const bool avx2 = UseAvx2();
    const int used = portable::ValidShift(shift) ? shift : 16;
    ForGroups(
        stream, Packed12Pixels, Packed12Bytes, first, count, dst, BgrxBytes,
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            avx2 ? avx2::Unpack12ToGreyBgrx(src, out, groups, shift)
                 : portable::Unpack12ToGreyBgrx(src, out, groups, shift);
        },
        [&](const uint8_t* group, size_t index, uint8_t* out) {
            // The mask cuts to the low byte as the cast in Unpack12ToBytes does: with shift 0,
            // 0xABC shows as grey 0xBC.
            portable::PutGrey(out, (portable::Packed12Sample(group, index) >> used) & 0xFF);
        });
}

// With three whole bytes to a pixel no group can be cut, so a caller starts at pixel n by
// advancing src by 3n bytes.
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

// Four pixels take six bytes here: a range from pixel 6 starts in the group at byte 6 with index
// 2, so two single pixels come before the loop.
void Yuv411ToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)
{
    YuvRange(portable::Yuv411Layout, true, UseAvx2() ? avx2::Yuv411ToBgrx : portable::Yuv411ToBgrx, stream,
             first, count, dst);
}

void Yuv422ToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)
{
    YuvRange(portable::Yuv422Layout, true, UseAvx2() ? avx2::Yuv422ToBgrx : portable::Yuv422ToBgrx, stream,
             first, count, dst);
}

void Yuv444ToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::Yuv444ToBgrx(src, dst, pixels) : portable::Yuv444ToBgrx(src, dst, pixels);
}

void Yuv411LumaToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)
{
    YuvRange(portable::Yuv411Layout, false, UseAvx2() ? avx2::Yuv411LumaToBgrx : portable::Yuv411LumaToBgrx,
             stream, first, count, dst);
}

void Yuv422LumaToBgrx(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)
{
    YuvRange(portable::Yuv422Layout, false, UseAvx2() ? avx2::Yuv422LumaToBgrx : portable::Yuv422LumaToBgrx,
             stream, first, count, dst);
}

void Yuv444LumaToBgrx(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::Yuv444LumaToBgrx(src, dst, pixels) : portable::Yuv444LumaToBgrx(src, dst, pixels);
}

void BgrxToBgr(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::BgrxToBgr(src, dst, pixels) : portable::BgrxToBgr(src, dst, pixels);
}

// src is counted in bytes and dst in samples, so n samples read 2n bytes.
void ShiftLeft16(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    UseAvx2() ? avx2::ShiftLeft16(src, dst, samples, shift) : portable::ShiftLeft16(src, dst, samples, shift);
}

void Unpack12To16(const uint8_t* stream, uint64_t first, size_t count, uint16_t* dst, int shift)
{
    const bool avx2 = UseAvx2();
    // ForGroups steps through its output in bytes, hence the cast and an output size of two bytes
    // per pixel.
    ForGroups(
        stream, Packed12Pixels, Packed12Bytes, first, count, reinterpret_cast<uint8_t*>(dst),
        sizeof(uint16_t),
        [&](const uint8_t* src, uint8_t* out, size_t groups) {
            auto* samples = reinterpret_cast<uint16_t*>(out);
            avx2 ? avx2::Unpack12To16(src, samples, groups, shift)
                 : portable::Unpack12To16(src, samples, groups, shift);
        },
        [&](const uint8_t* group, size_t index, uint8_t* out) {
            // The cast keeps the low 16 bits, so 4 is the largest shift that loses none of the
            // twelve: 0xABC becomes 0xABC0.
            const auto sample = uint16_t(portable::Packed12Sample(group, index) << shift);
            std::memcpy(out, &sample, sizeof sample);
        });
}

// The swap undoes itself, so the same call serves RGB to BGR and BGR to RGB.
void SwapRedBlue3(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::SwapRedBlue3(src, dst, pixels) : portable::SwapRedBlue3(src, dst, pixels);
}

// The fourth byte is kept as it is, whereas RgbaToBgrx replaces it with 0xFF.
void SwapRedBlue4(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    UseAvx2() ? avx2::SwapRedBlue4(src, dst, pixels) : portable::SwapRedBlue4(src, dst, pixels);
}

} // namespace pixel
