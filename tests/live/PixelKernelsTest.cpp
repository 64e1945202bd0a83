// The conversion loops against plain per-pixel definitions, on both instruction-set
// levels: every sample value where the arithmetic is on samples, and every count and
// phase around the vector steps, with guard bytes that must stay untouched.
#include "live/PixelKernels.h"

#include "ReferenceConversion.h"
#include "camlib/VectorLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using camlib::VectorLevel;

namespace {

// Not zero and not 0xFF, so a loop that writes a black byte or a filler byte past its end changes
// the guard.
constexpr uint8_t Guard = 0xA5;
// Twice the 32 bytes of an AVX2 register, so a whole vector stored just past the end still lands
// in the guard.
constexpr size_t GuardBytes = 64;

// The same seed gives the same bytes on every run, so a failing case can be repeated from its
// trace.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

uint32_t Sample16(const uint8_t* at)
{
    // Puts the sample together from single bytes, low byte first, so it needs no alignment of the
    // source.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

// Shifts outside 0 to 15 give 0, which is what the loops must do for -1 and 16. Inside the range
// the low eight bits are kept without saturating: 0x1234 shifted by 4 is 0x123 and becomes 0x23.
uint8_t Shifted(uint32_t sample, int shift)
{
    return shift >= 0 && shift < 16 ? uint8_t(sample >> shift) : 0;
}

// The frame record's 12-bit packing as the display takes it: the second sample's lower four
// bits are 0.
uint32_t Packed12(const uint8_t* stream, uint64_t pixel)
{
    // Two pixels share three bytes. From AB CD EF the first sample is 0xABC and the second 0xEF0;
    // the D, which is the low half of the middle byte, is not used.
    const uint8_t* group = stream + pixel / 2 * 3;
    return pixel % 2 == 0 ? uint32_t(group[0]) << 4 | group[1] >> 4 : uint32_t(group[2]) << 4;
}

// Each packed layout with its samples as written from its definition.
struct PackedLayout {
    const char* name;
    camlib::PixelLayout layout;
    // The smallest run after which the packing repeats on a byte boundary. Four 10-bit samples
    // fill 40 bits, so Lsb10 has groups of 4 pixels in 5 bytes.
    size_t groupPixels, groupBytes;
    uint32_t (*sample)(const uint8_t* stream, uint64_t pixel);
};

const PackedLayout PackedLayouts[] = {
    {"Packed12", camlib::PixelLayout::Packed12, 2, 3, Packed12},
    {"Lsb10", camlib::PixelLayout::Lsb10, 4, 5,
     [](const uint8_t* s, uint64_t p) { return StreamSample(s, p, 10); }},
    {"Lsb12", camlib::PixelLayout::Lsb12, 2, 3,
     [](const uint8_t* s, uint64_t p) { return StreamSample(s, p, 12); }},
    {"Gev10", camlib::PixelLayout::Gev10, 2, 3, GevSample10},
};

// Where two long outputs first differ, or their size; printing them whole would drown a failure.
template <typename T> size_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    // Stops at the end of the shorter vector, so for equal vectors the result is their size.
    // Callers compare it with the number of samples they expect.
    return size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

std::vector<uint8_t> Pixel(uint8_t blue, uint8_t green, uint8_t red)
{
    // The byte order the display loops write: blue, green, red and an opaque fourth byte.
    return {blue, green, red, 0xFF};
}

// The fixed-point colour (checked against the double-precision formula elsewhere).
std::vector<uint8_t> Yuv(int y, int u, int v)
{
    // Brightness plus a colour offset can fall below 0 or rise above 255, so each channel is
    // clamped before it is narrowed to a byte.
    const auto clamp = [](int value) { return uint8_t(std::clamp(value, 0, 255)); };
    // Colour samples are centred on 128, so a grey pixel has u and v of 0 from here on.
    u -= 128;
    v -= 128;
    // The offsets come from the same header as the loops. This expectation therefore checks the
    // byte positions, the clamping and the vector arithmetic, not the coefficients themselves.
    return Pixel(clamp(y + pixel::YuvBlueOffset(u)), clamp(y + pixel::YuvGreenOffset(u, v)),
                 clamp(y + pixel::YuvRedOffset(v)));
}

// A loop run over `count` items of a source with exactly the bytes it may read, into a
// destination followed by guard bytes.
struct Kernel {
    const char* name;
    size_t sourceBytes; // per item
    std::function<void(const uint8_t* src, uint8_t* dst, size_t count)> run;
    // The plain definition of one item. The length of what it returns also tells the tests how
    // many output bytes an item takes.
    std::function<std::vector<uint8_t>(const uint8_t* src, size_t item)> expected; // bytes of one item
};

// Builds the table for one shift. The lambdas capture the shift by value, so the table stays
// usable after this function returns. Loops that take no shift are simply run again for each one.
std::vector<Kernel> Kernels(int shift)
{
    // Takes the places of blue, green and red within a source pixel and the pixel's size. RGB is
    // 2, 1, 0 with a step of 3, as its blue comes last.
    auto bgrOf = [](size_t b, size_t g, size_t r, size_t step) {
        return [=](const uint8_t* s, size_t i) {
            return Pixel(s[step * i + b], s[step * i + g], s[step * i + r]);
        };
    };
    return {
        {"ShiftToBytes", 2, [=](auto s, auto d, auto n) { pixel::ShiftToBytes(s, d, n, shift); },
         [=](const uint8_t* s, size_t i) {
             return std::vector<uint8_t>{Shifted(Sample16(s + 2 * i), shift)};
         }},
        {"CopyPixels", 4, pixel::CopyPixels,
         [](const uint8_t* s, size_t i) { return std::vector<uint8_t>(s + 4 * i, s + 4 * i + 4); }},
        {"GreyToBgrx", 1, pixel::GreyToBgrx,
         [](const uint8_t* s, size_t i) { return Pixel(s[i], s[i], s[i]); }},
        {"ShiftToGreyBgrx", 2, [=](auto s, auto d, auto n) { pixel::ShiftToGreyBgrx(s, d, n, shift); },
         [=](const uint8_t* s, size_t i) {
             const uint8_t v = Shifted(Sample16(s + 2 * i), shift);
             return Pixel(v, v, v);
         }},
        {"RgbToBgrx", 3, pixel::RgbToBgrx, bgrOf(2, 1, 0, 3)},
        {"BgrToBgrx", 3, pixel::BgrToBgrx, bgrOf(0, 1, 2, 3)},
        {"RgbaToBgrx", 4, pixel::RgbaToBgrx, bgrOf(2, 1, 0, 4)},
        {"BgraToBgrx", 4, pixel::BgraToBgrx, bgrOf(0, 1, 2, 4)},
        {"Rgb48ToBgrx", 6, [=](auto s, auto d, auto n) { pixel::Rgb48ToBgrx(s, d, n, shift); },
         [=](const uint8_t* s, size_t i) {
             const uint8_t* p = s + 6 * i;
             // The source has red first and Pixel takes blue first, so the samples are read from
             // the back: bytes 4, 2 and 0.
             return Pixel(Shifted(Sample16(p + 4), shift), Shifted(Sample16(p + 2), shift),
                          Shifted(Sample16(p), shift));
         }},
        {"Yuv444ToBgrx", 3,
         [](auto s, auto d, auto n) { pixel::YuvToBgrx(camlib::PixelLayout::Uyv, s, 0, n, d); },
         [](const uint8_t* s, size_t i) { return Yuv(s[3 * i + 1], s[3 * i], s[3 * i + 2]); }},
        {"Yuv444LumaToBgrx", 3,
         [](auto s, auto d, auto n) { pixel::YuvLumaToBgrx(camlib::PixelLayout::Uyv, s, 0, n, d); },
         [](const uint8_t* s, size_t i) { return Pixel(s[3 * i + 1], s[3 * i + 1], s[3 * i + 1]); }},
        {"BgrxToBgr", 4, pixel::BgrxToBgr,
         [](const uint8_t* s, size_t i) {
             return std::vector<uint8_t>{s[4 * i], s[4 * i + 1], s[4 * i + 2]};
         }},
        {"SwapRedBlue3", 3, pixel::SwapRedBlue3,
         [](const uint8_t* s, size_t i) {
             return std::vector<uint8_t>{s[3 * i + 2], s[3 * i + 1], s[3 * i]};
         }},
        {"SwapRedBlue4", 4, pixel::SwapRedBlue4,
         [](const uint8_t* s, size_t i) {
             // Only the first and third bytes trade places; the fourth is carried over as it is.
             return std::vector<uint8_t>{s[4 * i + 2], s[4 * i + 1], s[4 * i], s[4 * i + 3]};
         }},
        {"ShiftLeft16", 2,
         [=](auto s, auto d, auto n) {
             // The loop writes 16-bit samples while the table hands out a byte buffer, so the
             // output goes through a vector of the right type and is copied over. The shift is
             // raised to 0 because a left shift by -1 is not defined.
             std::vector<uint16_t> out(n);
             pixel::ShiftLeft16(s, out.data(), n, std::max(shift, 0));
             std::copy_n(reinterpret_cast<const uint8_t*>(out.data()), 2 * n, d);
         },
         [=](const uint8_t* s, size_t i) {
             // Bits pushed above the sixteenth are lost: 0xABCD shifted left by 4 becomes 0xBCD0.
             const auto v = uint16_t(Sample16(s + 2 * i) << std::max(shift, 0));
             return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
         }},
    };
}

// The packed layouts, run over pixels [first, first + count) of a stream.
struct StreamKernel {
    // Unlike Kernel, the run gets the whole stream and the index of its first pixel, because a
    // pixel inside a group need not start on a byte of its own.
    const char* name;
    size_t groupPixels, groupBytes;
    std::function<void(const uint8_t* stream, uint64_t first, size_t count, uint8_t* dst)> run;
    std::function<std::vector<uint8_t>(const uint8_t* stream, uint64_t pixel)> expected;
};

std::vector<StreamKernel> StreamKernels(int shift)
{
    // Finds the brightness byte from its places within a group. With places 1, 2, 4, 5 in groups
    // of 4 pixels and 6 bytes, pixel 6 is the third of group 1, so its byte is 6 + 4 = 10. The
    // inner lambda copies the list of places, which is a temporary at the call.
    const auto yuvLuma = [](const std::vector<size_t>& luma, size_t groupPixels, size_t groupBytes) {
        return [=](const uint8_t* s, uint64_t p) {
            const uint8_t y = s[p / groupPixels * groupBytes + luma[p % groupPixels]];
            return Pixel(y, y, y);
        };
    };
    std::vector<StreamKernel> kernels;
    for (const PackedLayout& packed : PackedLayouts) {
        // Each packed layout gives three kernels under one name: to bytes, to grey display pixels
        // and to 16-bit samples.
        const auto layout = packed.layout;
        const auto sample = packed.sample;
        const size_t p = packed.groupPixels, b = packed.groupBytes;
        kernels.push_back(
            {packed.name, p, b,
             [=](auto s, auto f, auto n, auto d) { pixel::UnpackToBytes(layout, s, f, n, d, shift); },
             [=](const uint8_t* s, uint64_t i) {
                 return std::vector<uint8_t>{Shifted(sample(s, i), shift)};
             }});
        kernels.push_back(
            {packed.name, p, b,
             [=](auto s, auto f, auto n, auto d) { pixel::UnpackToGreyBgrx(layout, s, f, n, d, shift); },
             [=](const uint8_t* s, uint64_t i) {
                 const uint8_t v = Shifted(sample(s, i), shift);
                 return Pixel(v, v, v);
             }});
        kernels.push_back({packed.name, p, b,
                           [=](auto s, auto f, auto n, auto d) {
                               // The output is gathered as 16-bit samples first and then copied
                               // into the byte buffer that carries the guard.
                               std::vector<uint16_t> out(n);
                               pixel::UnpackTo16(layout, s, f, n, out.data(), std::max(shift, 0));
                               std::copy_n(reinterpret_cast<const uint8_t*>(out.data()), 2 * n, d);
                           },
                           [=](const uint8_t* s, uint64_t i) {
                               const auto v = uint16_t(sample(s, i) << std::max(shift, 0));
                               return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
                           }});
    }
    const std::vector<StreamKernel> yuv = {
        {"Yuv411ToBgrx", 4, 6,
         [](auto s, auto f, auto n, auto d) { pixel::YuvToBgrx(camlib::PixelLayout::Uyyvyy, s, f, n, d); },
         [](const uint8_t* s, uint64_t p) {
             // Four pixels share one U at byte 0 and one V at byte 3, with their brightness in the
             // bytes around them.
             const uint8_t* g = s + p / 4 * 6;
             return Yuv(g[std::vector<size_t>{1, 2, 4, 5}[p % 4]], g[0], g[3]);
         }},
        {"Yuv422ToBgrx", 2, 4,
         [](auto s, auto f, auto n, auto d) { pixel::YuvToBgrx(camlib::PixelLayout::Uyvy, s, f, n, d); },
         [](const uint8_t* s, uint64_t p) {
             // Two pixels share U at byte 0 and V at byte 2; brightness is at bytes 1 and 3.
             const uint8_t* g = s + p / 2 * 4;
             return Yuv(g[p % 2 ? 3 : 1], g[0], g[2]);
         }},
        {"Yuv411LumaToBgrx", 4, 6,
         [](auto s, auto f, auto n, auto d) {
             pixel::YuvLumaToBgrx(camlib::PixelLayout::Uyyvyy, s, f, n, d);
         },
         yuvLuma({1, 2, 4, 5}, 4, 6)},
        {"Yuv422LumaToBgrx", 2, 4,
         [](auto s, auto f, auto n, auto d) { pixel::YuvLumaToBgrx(camlib::PixelLayout::Uyvy, s, f, n, d); },
         yuvLuma({1, 3}, 2, 4)},
        {"YuyvToBgrx", 2, 4,
         [](auto s, auto f, auto n, auto d) { pixel::YuvToBgrx(camlib::PixelLayout::Yuyv, s, f, n, d); },
         [](const uint8_t* s, uint64_t p) {
             // The same sharing as in the layout above, but brightness comes first, at bytes 0 and
             // 2, with U at 1 and V at 3.
             const uint8_t* g = s + p / 2 * 4;
             return Yuv(g[p % 2 ? 2 : 0], g[1], g[3]);
         }},
        {"YuyvLumaToBgrx", 2, 4,
         [](auto s, auto f, auto n, auto d) { pixel::YuvLumaToBgrx(camlib::PixelLayout::Yuyv, s, f, n, d); },
         yuvLuma({0, 2}, 2, 4)},
    };
    kernels.insert(kernels.end(), yuv.begin(), yuv.end());
    return kernels;
}

// Runs each test once per instruction-set level. The limit outlives the test that sets it, so
// TearDown raises it to the higher level again for whatever runs next.
class PixelKernelsOn : public testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override { camlib::LimitVectorLevel(GetParam()); }
    void TearDown() override { camlib::LimitVectorLevel(VectorLevel::Avx2); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Levels, PixelKernelsOn, testing::Values(VectorLevel::Baseline, VectorLevel::Avx2),
                         [](const testing::TestParamInfo<VectorLevel>& info) {
                             return info.param == VectorLevel::Avx2 ? "Avx2" : "Baseline";
                         });

// Compares each loop with its definition for every count from 0 to 100, so the vector part, the
// leftover items and the empty run are all met.
TEST_P(PixelKernelsOn, EveryCountWritesItsItemsAndNothingElse)
{
    // -1 and 16 lie just outside the valid shifts and must give zeros in the loops that shift down
    // to bytes.
    for (int shift : {-1, 0, 5, 16}) {
        for (const Kernel& kernel : Kernels(shift)) {
            // Calls the definition once on sample bytes only to learn the size of an item. Eight
            // bytes are enough, as the largest source item takes six.
            const size_t itemBytes = kernel.expected(RandomBytes(8, 0).data(), 0).size();
            for (size_t count = 0; count <= 100; ++count) {
                SCOPED_TRACE(testing::Message() << kernel.name << " shift " << shift << " count " << count);
                // Exactly the source bytes, so a read past them is caught by the sanitizers.
                const std::vector<uint8_t> source = RandomBytes(count * kernel.sourceBytes, uint32_t(count));
                std::vector<uint8_t> out(count * itemBytes + GuardBytes, Guard);
                kernel.run(source.data(), out.data(), count);
                std::vector<uint8_t> expected;
                for (size_t i = 0; i < count; ++i) {
                    const std::vector<uint8_t> item = kernel.expected(source.data(), i);
                    expected.insert(expected.end(), item.begin(), item.end());
                }
                // The guard is part of the expected output, so one comparison checks both the
                // items and the bytes after them.
                expected.insert(expected.end(), GuardBytes, Guard);
                ASSERT_EQ(out, expected);
            }
        }
    }
}

// The packed loops may be asked for a range that begins or ends in the middle of a group, so every
// starting place is combined with many lengths.
TEST_P(PixelKernelsOn, PackedRangesMayStartAndEndInsideAGroup)
{
    for (int shift : {-1, 0, 4}) {
        for (const StreamKernel& kernel : StreamKernels(shift)) {
            const size_t itemBytes = kernel.expected(RandomBytes(8, 0).data(), 0).size();
            // The upper bound is included, so besides each place in the first group there is a
            // start exactly at the second.
            for (uint64_t first = 0; first <= kernel.groupPixels; ++first) {
                for (size_t count = 0; count <= 72; ++count) {
                    SCOPED_TRACE(testing::Message() << kernel.name << " shift " << shift << " first " << first
                                                    << " count " << count);
                    // Rounds up to whole groups. Starting at pixel 3 with 6 pixels in groups of 4
                    // gives (3 + 6 + 3) / 4 = 3 groups, so the stream ends with the last group
                    // touched.
                    const uint64_t groups = (first + count + kernel.groupPixels - 1) / kernel.groupPixels;
                    const std::vector<uint8_t> stream =
                        RandomBytes(groups * kernel.groupBytes, uint32_t(first * 100 + count));
                    std::vector<uint8_t> out(count * itemBytes + GuardBytes, Guard);
                    // Pixel first of the stream goes to the start of the output, so the output's
                    // index does not depend on the starting place.
                    kernel.run(stream.data(), first, count, out.data());
                    std::vector<uint8_t> expected;
                    for (uint64_t p = first; p < first + count; ++p) {
                        const std::vector<uint8_t> item = kernel.expected(stream.data(), p);
                        expected.insert(expected.end(), item.begin(), item.end());
                    }
                    expected.insert(expected.end(), GuardBytes, Guard);
                    ASSERT_EQ(out, expected);
                }
            }
        }
    }
}

// Every 16-bit sample with every shift, where the vector loops shift whole lanes.
TEST_P(PixelKernelsOn, EverySixteenBitSampleShifts)
{
    // The samples are read as RGB triples too, so the pixel count is rounded up: 65538 / 3 =
    // 21846. The two samples beyond the last value stay 0.
    constexpr uint32_t Values = 65536, RgbPixels = (Values + 2) / 3;
    std::vector<uint8_t> samples(2 * 3 * RgbPixels);
    // Sample v holds the value v, low byte first, so the index alone tells what each output should
    // be.
    for (uint32_t v = 0; v < Values; ++v) {
        samples[2 * v] = uint8_t(v);
        samples[2 * v + 1] = uint8_t(v >> 8);
    }
    std::vector<uint8_t> bytes(Values), grey(4 * Values), rgb(4 * RgbPixels);
    std::vector<uint16_t> wide(Values);
    // Runs one step past the valid shifts at both ends, where the display loops must give 0.
    for (int shift = -1; shift <= 16; ++shift) {
        pixel::ShiftToBytes(samples.data(), bytes.data(), Values, shift);
        pixel::ShiftToGreyBgrx(samples.data(), grey.data(), Values, shift);
        pixel::Rgb48ToBgrx(samples.data(), rgb.data(), RgbPixels, shift);
        // The left shift has no such meaning for values out of range, so it is held to 0 to 15: -1
        // is run as 0 and 16 as 15.
        const int left = std::clamp(shift, 0, 15);
        pixel::ShiftLeft16(samples.data(), wide.data(), Values, left);
        for (uint32_t v = 0; v < Values; ++v) {
            const uint8_t shown = Shifted(v, shift);
            ASSERT_EQ(bytes[v], shown) << v << " shift " << shift;
            // Only the first byte of each grey pixel is looked at here; the test over all counts
            // compares all four.
            ASSERT_EQ(grey[4 * v], shown) << v << " shift " << shift;
            // Sample v is red, green or blue of pixel v / 3, and blue comes first.
            ASSERT_EQ(rgb[4 * (v / 3) + 2 - v % 3], shown) << v << " shift " << shift;
            ASSERT_EQ(wide[v], uint16_t(v << left)) << v << " shift " << left;
        }
    }
}

// Every value of every group of the three-byte packed layouts (2^24 each), and for the
// five-byte groups of 10-bit samples every value of the two bytes each sample spans, at
// each of its four places (the other bytes at random): to bytes at the display's shift and
// to 16-bit samples unshifted, where the vector loops take whole lanes.
TEST_P(PixelKernelsOn, EveryPackedGroupUnpacks)
{
    for (const PackedLayout& packed : PackedLayouts) {
        SCOPED_TRACE(packed.name);
        std::vector<uint8_t> stream;
        if (packed.groupBytes == 3) {
            // 2^24 groups of three bytes, about 50 million bytes. The cast makes the shift and the
            // product run in size_t.
            stream.resize(3 * (size_t(1) << 24));
            // The 24 bits of the index become the group's three bytes, so each possible group
            // appears exactly once.
            for (size_t g = 0; g < stream.size() / 3; ++g) {
                stream[3 * g] = uint8_t(g >> 16);
                stream[3 * g + 1] = uint8_t(g >> 8);
                stream[3 * g + 2] = uint8_t(g);
            }
        } else {
            const size_t windows = 65536;
            // One block of 65536 groups for each of the four places, 1,310,720 bytes in all. The
            // random bytes remain wherever the loop below does not write.
            stream = RandomBytes(packed.groupBytes * packed.groupPixels * windows, 24);
            for (size_t place = 0; place < packed.groupPixels; ++place)
                for (size_t v = 0; v < windows; ++v) {
                    // Sample number place starts at bit 10 * place, which is 2 * place bits into
                    // byte number place, so it ends in the next byte. For place 3 that is bits 30
                    // to 39, in bytes 3 and 4, the last of the group.
                    uint8_t* group = stream.data() + packed.groupBytes * (place * windows + v);
                    group[place] = uint8_t(v);
                    group[place + 1] = uint8_t(v >> 8);
                }
        }
        const size_t samples = stream.size() / packed.groupBytes * packed.groupPixels;
        std::vector<uint16_t> expected(samples), wide(samples);
        for (size_t p = 0; p < samples; ++p)
            expected[p] = uint16_t(packed.sample(stream.data(), p));
        pixel::UnpackTo16(packed.layout, stream.data(), 0, samples, wide.data(), 0);
        // Equal outputs differ nowhere, so the position returned is the full count; otherwise the
        // failure shows the first wrong sample.
        ASSERT_EQ(FirstDifference(wide, expected), samples);
        // Brings the samples down to eight bits: 1023 shifted by 2 and 4095 shifted by 4 both give
        // 255.
        const int shift =
            packed.layout == camlib::PixelLayout::Lsb10 || packed.layout == camlib::PixelLayout::Gev10 ? 2
                                                                                                       : 4;
        std::vector<uint8_t> bytes(samples), shown(samples);
        pixel::UnpackToBytes(packed.layout, stream.data(), 0, samples, bytes.data(), shift);
        // Derived from the definition's samples and not from the loop's 16-bit output, so the two
        // loops are judged separately.
        for (size_t p = 0; p < samples; ++p)
            shown[p] = Shifted(expected[p], shift);
        ASSERT_EQ(FirstDifference(bytes, shown), samples);
    }
}
