#include "live/FrameConverter.h"

#include "live/Histogram.h"

#include "ReferenceConversion.h"
#include "TestFrames.h"
#include "camlib/VectorLevel.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

// Made anew for each conversion: the image then starts without an earlier picture, so pixels that
// a short frame does not fill can be expected to be black.
struct Converted {
    DisplayImage image;
    std::string ancillary;
    ConversionResult result;
};

// Converts the frame itself, which the conversion must leave as it was.
void Convert(TestFrame& frame, const ConversionOptions& options, Converted& out, unsigned helpers = 0)
{
    const std::vector<uint8_t> before = frame.pixels;
    // With 0 helpers the conversion stays on one thread; the test of large frames passes 1 to get
    // bands. The converter lives for this one call, so no case can lean on the state left by
    // another.
    FrameConverter converter(helpers);
    out.result = converter.Convert(frame.record, options, out.image, out.ancillary);
    EXPECT_EQ(frame.pixels, before) << "the frame's bytes were written";
}

std::vector<uint8_t> Bytes(const DisplayImage& image)
{
    // Takes the whole buffer, stride included. The comparison with AsDisplayed, which has no
    // padding between rows, therefore also demands a stride of exactly four bytes a pixel. The
    // size is widened to 64 bits before the multiplication so that it cannot wrap.
    return {image.Bits(), image.Bits() + uint64_t(image.Stride()) * image.Height()};
}

// The reference's device-independent bitmap as the display's four bytes a pixel; pixels
// from `shownPixels` on are the black of a new image.
std::vector<uint8_t> AsDisplayed(const ReferenceImage& reference, uint64_t shownPixels = UINT64_MAX)
{
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < reference.height; ++y) {
        const uint8_t* row = reference.bits.data() + uint64_t(y) * reference.stride;
        for (uint32_t x = 0; x < reference.width; ++x) {
            // Pixels are numbered through the rows without a break. With a width of 7 and 17 shown
            // pixels, rows 0 and 1 show in full, and row 2 starts at 14, so only its first three
            // pixels show.
            const bool shown = uint64_t(y) * reference.width + x < shownPixels;
            // The reference holds three bytes a pixel in the order blue, green, red, or a single
            // grey byte that is repeated for all three. Rows start at multiples of its own stride,
            // so padding at their ends is skipped.
            const uint8_t* p = reference.colour ? row + 3 * x : row + x;
            const uint8_t blue = p[0], green = reference.colour ? p[1] : p[0],
                          red = reference.colour ? p[2] : p[0];
            // The fourth byte is 0xFF even for pixels that are not shown: the black expected there
            // is opaque.
            out.insert(out.end(), {uint8_t(shown ? blue : 0), uint8_t(shown ? green : 0),
                                   uint8_t(shown ? red : 0), 0xFF});
        }
    }
    return out;
}

bool IsWide(uint32_t format)
{
    return format == Mono16 || format == Bayer16 || format == Rgb48 || format == Mono12Packed ||
           format == Bayer12Packed || format == Mono10p || format == Mono12p || format == Mono10Packed ||
           format == Bayer10p || format == Bayer12p || format == Bayer10Packed;
}

// The pixels that `bytes` hold whole, from the first: a packed pixel once every bit of it
// arrived, a YUV pixel once its luma and its group's chroma did.
uint64_t WholePixels(uint32_t format, uint64_t bytes)
{
    struct Group {
        uint64_t pixels, bytes;
        std::vector<uint64_t> wholeAt;
    };
    const bool pairs = format == Mono12Packed || format == Bayer12Packed || format == Mono12p ||
                       format == Bayer12p || format == Mono10Packed || format == Bayer10Packed;
    const Group group = format == Yuv411                          ? Group{4, 6, {4, 4, 5, 6}}
                        : format == Yuv422                        ? Group{2, 4, {3, 4}}
                        : format == Yuv422Yuyv                    ? Group{2, 4, {4, 4}}
                        : format == Mono10p || format == Bayer10p ? Group{4, 5, {2, 3, 4, 5}}
                        : pairs                                   ? Group{2, 3, {2, 3}}
                                                                  : Group{1, FrameBytes(format, 1, 1), {}};
    uint64_t pixels = bytes / group.bytes * group.pixels;
    for (uint64_t end : group.wholeAt)
        pixels += end <= bytes % group.bytes ? 1 : 0;
    return pixels;
}

bool IsMosaic(uint32_t format)
{
    return format == Bayer8 || format == Bayer16 || format == Bayer12Packed || format == Bayer10p ||
           format == Bayer12p || format == Bayer10Packed;
}

// Every conversion runs on both instruction-set levels of the kernels.
class FrameConverterOn : public testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override { LimitVectorLevel(GetParam()); }
    // Runs after a failed assertion too, so a failure at Baseline does not leave the later tests
    // at that level.
    void TearDown() override { LimitVectorLevel(VectorLevel::Avx2); }
};

// GoogleTest appends this to the test's name, which must be unique in the suite and made of
// letters, digits and underscores.
std::string LevelName(const testing::TestParamInfo<VectorLevel>& info)
{
    return info.param == VectorLevel::Avx2 ? "Avx2" : "Baseline";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Levels, FrameConverterOn, testing::Values(VectorLevel::Baseline, VectorLevel::Avx2),
                         LevelName);

// Widths around the vector steps (16 and 32 pixels, and the interpolation's 34), odd ones
// for the groups that straddle rows.
TEST_P(FrameConverterOn, EveryFormatMatchesTheReference)
{
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        for (uint32_t width : {1u, 2u, 3u, 5u, 6u, 12u, 17u, 33u, 34u, 35u, 37u, 64u, 67u, 131u}) {
            for (uint32_t depth :
                 IsWide(format) ? std::vector<uint32_t>{10, 12, 14, 16} : std::vector<uint32_t>{8}) {
                TestFrame frame = MakeFrame(format, width, 7, depth);
                // Taking the pattern from the width covers all four without another loop: 12 gives
                // 0, 17 gives 1, 34 gives 2 and 35 gives 3.
                frame.record.bayerPattern = width % 4;
                // The seed depends only on the case, so a failing case can be run again with the
                // same bytes.
                frame.Randomise(format * 1000 + width * 10 + depth);
                for (bool interpolate : {true, false}) {
                    // The gain reduces the right shift of depth - 8. At depth 16 a gain of 6
                    // leaves a shift of 2, while at depth 10 a gain of 2 uses up the whole shift
                    // and 6 goes beyond it.
                    for (int gain : {0, 2, 6}) {
                        SCOPED_TRACE(testing::Message()
                                     << "format " << format << " width " << width << " depth " << depth
                                     << " interpolate " << interpolate << " gain " << gain);
                        Converted out;
                        Convert(frame, {interpolate, gain, false}, out);
                        const ReferenceImage expected = ReferenceConvert(frame.record, interpolate, gain);
                        ASSERT_TRUE(out.result.changed);
                        // Size and kind are asserted before the bytes, so that a wrong shape is
                        // reported as such and not as a long list of differing bytes.
                        ASSERT_EQ(out.image.Width(), expected.width);
                        ASSERT_EQ(out.image.Kind() == ImageKind::Colour, expected.colour);
                        ASSERT_EQ(Bytes(out.image), AsDisplayed(expected));
                    }
                }
            }
        }
    }
}

// Frames from about a megapixel are converted in bands on several threads, each band the
// rows the conversion on one thread (checked against the reference above) makes: the
// mosaics, whose bands read the rows around them, and groups that straddle the rows.
TEST_P(FrameConverterOn, LargeFramesInBandsMatchOneThread)
{
    constexpr uint32_t Width = 1001, Height = 1000;
    static_assert(uint64_t(Width) * Height >= FrameConverter::BandedPixels);
    for (uint32_t format : {Bayer8, Bayer12Packed, Yuv411, Bayer10p, Mono12p, Yuv422Yuyv}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        TestFrame frame = MakeFrame(format, Width, Height, 12);
        frame.record.bayerPattern = BayerGBRG;
        frame.Randomise(format);
        Converted single, banded;
        Convert(frame, {}, single, 0);
        Convert(frame, {}, banded, 1);
        ASSERT_EQ(Bytes(banded.image), Bytes(single.image));
    }
}

// The histogram counted beside a conversion, in its bands or on one thread, whole or shrunk
// or cropped, is the one CountChannels counts, for grey, mosaic, packed and colour frames and
// for a frame cut short.
TEST(FrameConverter, HistogramCountedWithTheConversionMatchesTheCount)
{
    constexpr uint32_t Width = 1001, Height = 1000;
    for (uint32_t format : {Mono8, Bayer8, Mono16, Bayer12p, Rgb24, Yuv422}) {
        TestFrame frame = MakeFrame(format, Width, Height, 12);
        frame.Randomise(format + 5);
        for (bool cut : {false, true}) {
            frame.record.imageSize =
                cut ? uint32_t(frame.pixels.size() * 2 / 3 + 1) : uint32_t(frame.pixels.size());
            HistogramChannels expected;
            CountChannels(frame.record, expected);
            const ShownRegion shrunk{0.3, 0, 0, 300, 300}, cropped{1, 10, 10, 100, 50};
            for (const ShownRegion* region : {static_cast<const ShownRegion*>(nullptr), &shrunk, &cropped})
                for (unsigned helpers : {0u, 2u}) {
                    SCOPED_TRACE(testing::Message() << "format " << format << " cut " << cut << " helpers "
                                                    << helpers << " region " << (region ? region->zoom : 0));
                    FrameConverter converter(helpers);
                    DisplayImage image;
                    std::string text;
                    HistogramChannels counted;
                    counted.bins[0][7] = 99; // replaced, not added to
                    converter.Convert(frame.record, {}, image, text, region, &counted);
                    ASSERT_EQ(counted.count, expected.count);
                    ASSERT_EQ(counted.bins, expected.bins);
                }
        }
    }
}

// Both levels at once, so that the formula is evaluated once for every (Y, U, V). The 4:2:2
// loops share the 4:1:1 ones' arithmetic (a 4:1:1 group is made two 4:2:2 groups), and
// their loads are checked with random bytes elsewhere.
TEST(FrameConverter, YuvMatchesTheFormulaForEveryTripleOnBothLevels)
{
    // Each frame holds every (U, V) pair once, the pixels of a group with lumas spread over
    // the range, so that the frames together hold every (Y, U, V) once.
    const struct {
        // The offsets count bytes within a group. A Yuv411 group is U, Y, Y, V, Y, Y: u is 0, v is
        // 3, and the four lumas lie at 1, 2, 4 and 5.
        uint32_t format;
        uint32_t groupBytes, groupPixels;
        int u, v;
        std::vector<int> luma; // offsets in a group
    } layouts[] = {
        {Yuv444, 3, 1, 0, 2, {1}},
        {Yuv411, 6, 4, 0, 3, {1, 2, 4, 5}},
    };
    // A destructor restores the level because FAIL returns from the middle of the loops, where a
    // statement at the end of the test would be skipped.
    const struct Level {
        ~Level() { LimitVectorLevel(VectorLevel::Avx2); }
    } restore;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "format " << layout.format);
        const uint32_t pixels = 65536 * layout.groupPixels;
        TestFrame frame = MakeFrame(layout.format, 256 * layout.groupPixels, 256, 8);
        FrameConverter converter(0);
        DisplayImage baseline, avx2;
        std::string text;
        // With four pixels in a group the step is 64: frame y holds the lumas y, y + 64, y + 128
        // and y + 192, so 64 frames cover all 256 values. With one pixel in a group it takes 256
        // frames.
        const int lumaStep = 256 / int(layout.groupPixels);
        for (int y = 0; y < lumaStep; ++y) {
            for (uint32_t g = 0; g < 65536; ++g) {
                uint8_t* group = frame.pixels.data() + size_t(g) * layout.groupBytes;
                // The group's number is the chroma pair itself, U in its high byte and V in its
                // low byte, so the 65536 groups go through every pair once.
                group[layout.u] = uint8_t(g >> 8);
                group[layout.v] = uint8_t(g);
                for (size_t k = 0; k < layout.luma.size(); ++k)
                    group[layout.luma[k]] = uint8_t(y + lumaStep * int(k));
            }
            LimitVectorLevel(VectorLevel::Baseline);
            converter.Convert(frame.record, {}, baseline, text);
            LimitVectorLevel(VectorLevel::Avx2);
            converter.Convert(frame.record, {}, avx2, text);
            for (uint32_t p = 0; p < pixels; ++p) {
                // Undoes the layout written above. In frame y = 5, pixel 4 * 0x1234 + 2 of a
                // Yuv411 frame belongs to group 0x1234, so U is 0x12, V is 0x34 and the luma is 5
                // + 2 * 64 = 133.
                const uint32_t g = p / layout.groupPixels;
                const int luma = y + lumaStep * int(p % layout.groupPixels);
                uint8_t expected[4];
                ReferenceYuv(luma, int(g >> 8), int(g & 0xFF), expected);
                expected[3] = 0xFF;
                if (std::memcmp(baseline.Bits() + 4 * size_t(p), expected, 4) != 0 ||
                    std::memcmp(avx2.Bits() + 4 * size_t(p), expected, 4) != 0)
                    FAIL() << "Y " << luma << " U " << (g >> 8) << " V " << (g & 0xFF);
            }
        }
    }
}

TEST_P(FrameConverterOn, ShortFramesConvertWhatTheyDelivered)
{
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        for (bool interpolate : {true, false}) {
            for (uint32_t width : {8u, 7u, 40u}) {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << " interpolate " << interpolate << " width " << width);
                const uint32_t height = 6;
                TestFrame full = MakeFrame(format, width, height, 12);
                full.Randomise(format);
                // Two and a half rows (and a byte) delivered into a buffer just that large.
                const uint64_t delivered = FrameBytes(format, width, height) * 5 / 12 + 1;
                TestFrame shortFrame(format, width, height, 12, delivered);
                std::copy_n(full.pixels.begin(), shortFrame.pixels.size(), shortFrame.pixels.begin());
                Converted out;
                Convert(shortFrame, {interpolate, 0, false}, out);
                ASSERT_EQ(out.image.Height(), height);

                // Every pixel delivered whole shows, those of a group cut short too; the
                // interpolation shows whole rows, as the frame cut to them would.
                uint64_t shown = std::min<uint64_t>(WholePixels(format, delivered), uint64_t(width) * height);
                TestFrame reference = full;
                if (interpolate && IsMosaic(format)) {
                    reference.record.height = uint32_t(shown / width);
                    shown = uint64_t(reference.record.height) * width;
                }
                ReferenceImage expected = ReferenceConvert(reference.record, interpolate, 0);
                expected.height = height;
                expected.bits.resize(uint64_t(expected.stride) * height);
                EXPECT_EQ(Bytes(out.image), AsDisplayed(expected, shown));

                // Delivered bytes beyond the buffer are not believed either.
                TestFrame overclaimed = shortFrame;
                overclaimed.record.imageSize = uint32_t(full.pixels.size());
                Converted again;
                Convert(overclaimed, {interpolate, 0, false}, again);
                EXPECT_EQ(Bytes(again.image), Bytes(out.image));
            }
        }
    }
}

TEST(FrameConverter, WideSamplesShiftByDepthAndGain)
{
    struct Case {
        uint32_t format;
        uint32_t depth;
        int gain;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> shown;
    };
    // Mono16 samples have their low byte first: BC 0A is 0x0ABC, and a shift by 12 - 8 = 4 gives
    // 0xAB. The packed bytes AB CD EF give 0xABC and 0xEF0; a gain of 4 cancels the shift, so
    // their low bytes 0xBC and 0xF0 show.
    const Case cases[] = {
        {Mono16, 12, 0, {0xBC, 0x0A, 0xFF, 0x0F}, {0xAB, 0xFF}},
        {Mono16, 12, 4, {0xFF, 0x0F, 0x00, 0x01}, {0xFF, 0x00}}, // low 8 bits, wrapping
        {Mono16, 12, 5, {0xFF, 0x0F, 0x00, 0x01}, {0x00, 0x00}}, // more gain than bits
        {Mono16, 0, 0, {0xFF, 0xFF, 0x01, 0x00}, {0x00, 0x00}},  // depth below 8
        {Mono16, 40, 0, {0xFF, 0xFF, 0x01, 0x00}, {0x00, 0x00}}, // depth beyond 16
        {Mono16, 0xFFFFFFFF, 0, {0xFF, 0xFF, 0x01, 0x00}, {0x00, 0x00}},
        {Mono12Packed, 12, 0, {0xAB, 0xCD, 0xEF}, {0xAB, 0xEF}},
        {Mono12Packed, 12, 4, {0xAB, 0xCD, 0xEF}, {0xBC, 0xF0}}, // the second sample's low bits are 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "format " << c.format << " depth " << c.depth << " gain " << c.gain);
        TestFrame frame(c.format, 2, 1, c.depth, c.bytes.size());
        frame.pixels = c.bytes;
        // Assigning the bytes can move the vector's storage, so the record is attached again
        // before it is used.
        frame.Attach();
        Converted out;
        Convert(frame, {true, c.gain, false}, out);
        ASSERT_EQ(out.image.Width(), 2u);
        const uint8_t* row = out.image.Row(0);
        EXPECT_EQ(std::vector<uint8_t>(row, row + 8),
                  (std::vector<uint8_t>{c.shown[0], c.shown[0], c.shown[0], 0xFF, c.shown[1], c.shown[1],
                                        c.shown[1], 0xFF}));
    }
}

TEST(FrameConverter, GreyChromaShowsTheLuma)
{
    TestFrame frame(Yuv411, 4, 1, 8, 6);
    // 128 is the neutral chroma, at offsets 0 and 3. Lumas 0 and 255 come out unchanged, so the
    // luma is used over its full range and not stretched from 16 to 235.
    frame.pixels = {128, 10, 200, 128, 0, 255};
    frame.Attach();
    Converted out;
    Convert(frame, {}, out);
    EXPECT_EQ(Bytes(out.image), (std::vector<uint8_t>{10, 10, 10, 0xFF, 200, 200, 200, 0xFF, 0, 0, 0, 0xFF,
                                                      255, 255, 255, 0xFF}));
}

TEST(FrameConverter, ReallocatesOnlyWhenSizeOrKindChanges)
{
    FrameConverter converter;
    DisplayImage image;
    std::string text;
    auto convert = [&](uint32_t format, uint32_t width, bool interpolate) {
        TestFrame frame = MakeFrame(format, width, 4, 8);
        return converter.Convert(frame.record, {interpolate, 0, false}, image, text).reallocated;
    };
    EXPECT_TRUE(convert(Bayer8, 8, true));
    EXPECT_FALSE(convert(Bayer8, 8, true));
    EXPECT_FALSE(convert(Bayer8, 8, false)) << "interpolation off keeps the colour kind";
    EXPECT_FALSE(convert(Yuv422, 8, false));
    EXPECT_TRUE(convert(Bayer8, 10, true)) << "new width";
    EXPECT_TRUE(convert(Mono8, 10, true)) << "new kind";

    // A size whose bytes a 64-bit product wraps to nothing is refused, not allocated as such.
    bool reallocated = true;
    EXPECT_FALSE(image.Prepare(1u << 31, 1u << 31, ImageKind::Grey, &reallocated));
    EXPECT_FALSE(reallocated);
}

TEST(FrameConverter, AncillaryTextFollowsTheOption)
{
    TestFrame frame = MakeFrame(Mono8, 4, 4, 8);
    frame.ancillary = {0x01, 0xA0};
    frame.Attach();
    FrameConverter converter;
    DisplayImage image;
    std::string text = "old";

    converter.Convert(frame.record, {true, 0, false}, image, text);
    EXPECT_EQ(text, "old") << "option off";
    // Each ancillary byte becomes two upper-case hexadecimal digits, with the leading zero kept.
    converter.Convert(frame.record, {true, 0, true}, image, text);
    EXPECT_EQ(text, "01A0");

    frame.record.ancillarySize = 0;
    converter.Convert(frame.record, {true, 0, true}, image, text);
    EXPECT_EQ(text, "01A0") << "a frame without ancillary data keeps the text";

    frame.record.ancillarySize = 1000; // more than its buffer holds
    converter.Convert(frame.record, {true, 0, true}, image, text);
    // Nothing beyond the two real bytes may reach the text.
    EXPECT_EQ(text, "01A0");
}

TEST(FrameConverter, ImpossibleFramesShowNothingNew)
{
    FrameConverter converter;
    DisplayImage image;
    std::string text;
    TestFrame good = MakeFrame(Mono8, 4, 4, 8);
    converter.Convert(good.record, {}, image, text);
    ASSERT_FALSE(image.IsEmpty());

    for (uint32_t format : {ImageFormatCount, 0xFFFFFFFFu}) {
        TestFrame unknown = MakeFrame(Mono8, 4, 4, 8);
        unknown.record.format = format;
        EXPECT_FALSE(converter.Convert(unknown.record, {}, image, text).changed);
        EXPECT_EQ(image.Width(), 4u) << "the last image stays";
    }

    struct Geometry {
        uint32_t width, height;
    };
    for (const Geometry g : {Geometry{0, 4}, Geometry{4, 0}, Geometry{0x7FFFFFFF, 0x7FFFFFFF},
                             Geometry{0xFFFFFFFF, 1}, Geometry{0x80000000, 0x80000000}}) {
        TestFrame absurd = MakeFrame(Rgb24, 4, 4, 8);
        absurd.record.width = g.width;
        absurd.record.height = g.height;
        const ConversionResult result = converter.Convert(absurd.record, {}, image, text);
        EXPECT_TRUE(result.changed && result.reallocated);
        EXPECT_TRUE(image.IsEmpty()) << g.width << " x " << g.height;
    }

    // Nothing delivered and no buffer: a black picture (UndefinedBehaviorSanitizer's build
    // checks that no null pointer reaches memcpy on the way).
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        TestFrame noBuffer = MakeFrame(format, 4, 4, 12);
        noBuffer.record.imageBuffer = nullptr;
        EXPECT_TRUE(converter.Convert(noBuffer.record, {}, image, text).changed) << format;
    }
}
