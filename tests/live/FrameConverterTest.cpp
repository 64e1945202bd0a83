#include "live/FrameConverter.h"

#include "ReferenceConversion.h"
#include "TestFrames.h"
#include "camlib/InterpolateBayer.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

FrameConverter MakeConverter()
{
    return FrameConverter([](const FrameRecord* frame, void* red, void* green, void* blue,
                             uint32_t pixelPadding, uint32_t linePadding) {
        return InterpolateBayerFrame(*frame, red, green, blue, pixelPadding, linePadding);
    });
}

struct Converted {
    DisplayImage image;
    std::string ancillary;
    ConversionResult result;
};

// Converts a copy of the frame so that in-place paths leave the caller's bytes alone.
void Convert(const TestFrame& frame, const ConversionOptions& options, Converted& out)
{
    TestFrame copy = frame;
    FrameConverter converter = MakeConverter();
    out.result = converter.Convert(copy.record, options, out.image, out.ancillary);
}

std::vector<uint8_t> Bytes(const DisplayImage& image)
{
    return {image.Bits(), image.Bits() + uint64_t(image.Stride()) * image.Height()};
}

bool IsWide(uint32_t format)
{
    return format == Mono16 || format == Bayer16 || format == Rgb48 || format == Mono12Packed ||
           format == Bayer12Packed;
}

} // namespace

TEST(FrameConverter, EveryFormatMatchesTheReference)
{
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        for (uint32_t width : {1u, 5u, 6u, 12u, 37u}) {
            for (uint32_t depth :
                 IsWide(format) ? std::vector<uint32_t>{10, 12, 14, 16} : std::vector<uint32_t>{8}) {
                TestFrame frame = MakeFrame(format, width, 7, depth);
                frame.record.bayerPattern = width % 4;
                frame.Randomise(format * 1000 + width * 10 + depth);
                for (bool interpolate : {true, false}) {
                    for (int gain : {0, 2, 6}) {
                        SCOPED_TRACE(testing::Message()
                                     << "format " << format << " width " << width << " depth " << depth
                                     << " interpolate " << interpolate << " gain " << gain);
                        Converted out;
                        Convert(frame, {interpolate, gain, false}, out);
                        const ReferenceImage expected = ReferenceConvert(frame.record, interpolate, gain);
                        ASSERT_TRUE(out.result.changed);
                        ASSERT_EQ(out.image.Width(), expected.width);
                        ASSERT_EQ(out.image.Stride(), expected.stride);
                        ASSERT_EQ(out.image.Kind() == ImageKind::Colour, expected.colour);
                        ASSERT_EQ(Bytes(out.image), expected.bits);
                    }
                }
            }
        }
    }
}

TEST(FrameConverter, YuvMatchesTheFormulaForEveryTriple)
{
    // One frame per luma value holds every (U, V) pair once.
    TestFrame frame = MakeFrame(Yuv444, 256, 256, 8);
    DisplayImage image;
    std::string text;
    FrameConverter converter = MakeConverter();
    for (int y = 0; y < 256; ++y) {
        for (int i = 0; i < 65536; ++i) {
            frame.pixels[3 * i] = uint8_t(i >> 8);
            frame.pixels[3 * i + 1] = uint8_t(y);
            frame.pixels[3 * i + 2] = uint8_t(i);
        }
        converter.Convert(frame.record, {}, image, text);
        for (int i = 0; i < 65536; ++i) {
            uint8_t expected[3];
            ReferenceYuv(y, i >> 8, i & 0xFF, expected);
            const uint8_t* got = image.Row(i / 256) + 3 * (i % 256);
            if (std::memcmp(got, expected, 3) != 0)
                FAIL() << "Y " << y << " U " << (i >> 8) << " V " << (i & 0xFF);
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
        frame.Attach();
        Converted out;
        Convert(frame, {true, c.gain, false}, out);
        ASSERT_EQ(out.image.Width(), 2u);
        EXPECT_EQ(std::vector<uint8_t>(out.image.Bits(), out.image.Bits() + 2), c.shown);
    }
}

TEST(FrameConverter, RowsArePaddedToFourBytesWithZeros)
{
    struct Case {
        uint32_t format;
        uint32_t stride;
    };
    for (const Case& c : {Case{Mono8, 8}, Case{Rgb24, 16}, Case{Yuv422, 16}}) {
        TestFrame frame = MakeFrame(c.format, 5, 3, 8);
        std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(0xFF));
        Converted out;
        Convert(frame, {}, out);
        ASSERT_EQ(out.image.Stride(), c.stride);
        const uint32_t used = out.image.Kind() == ImageKind::Colour ? 15 : 5;
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = used; x < c.stride; ++x)
                EXPECT_EQ(out.image.Row(y)[x], 0) << "format " << c.format << " row " << y << " byte " << x;
    }
}

TEST(FrameConverter, GreyChromaShowsTheLuma)
{
    TestFrame frame(Yuv411, 4, 1, 8, 6);
    frame.pixels = {128, 10, 200, 128, 0, 255};
    frame.Attach();
    Converted out;
    Convert(frame, {}, out);
    const uint8_t expected[] = {10, 10, 10, 200, 200, 200, 0, 0, 0, 255, 255, 255};
    EXPECT_EQ(std::memcmp(out.image.Bits(), expected, sizeof expected), 0);
}

TEST(FrameConverter, ReallocatesOnlyWhenSizeOrKindChanges)
{
    FrameConverter converter = MakeConverter();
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
}

TEST(FrameConverter, AncillaryTextFollowsTheOption)
{
    TestFrame frame = MakeFrame(Mono8, 4, 4, 8);
    frame.ancillary = {0x01, 0xA0};
    frame.Attach();
    FrameConverter converter = MakeConverter();
    DisplayImage image;
    std::string text = "old";

    converter.Convert(frame.record, {true, 0, false}, image, text);
    EXPECT_EQ(text, "old") << "option off";
    converter.Convert(frame.record, {true, 0, true}, image, text);
    EXPECT_EQ(text, "01A0");

    frame.record.ancillarySize = 0;
    converter.Convert(frame.record, {true, 0, true}, image, text);
    EXPECT_EQ(text, "01A0") << "a frame without ancillary data keeps the text";

    frame.record.ancillarySize = 1000; // more than its buffer holds
    converter.Convert(frame.record, {true, 0, true}, image, text);
    EXPECT_EQ(text, "01A0");
}

TEST(FrameConverter, ShortFramesConvertOnlyWhatTheyDelivered)
{
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        for (bool interpolate : {true, false}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " interpolate " << interpolate);
            const uint32_t width = 8, height = 6;
            TestFrame full = MakeFrame(format, width, height, 12);
            full.Randomise(format);
            // Two and a half rows delivered into a buffer just that large.
            TestFrame shortFrame(format, width, height, 12, FrameBytes(format, width, height) * 5 / 12);
            std::copy_n(full.pixels.begin(), shortFrame.pixels.size(), shortFrame.pixels.begin());
            Converted out;
            Convert(shortFrame, {interpolate, 0, false}, out);
            ASSERT_EQ(out.image.Height(), height);
            for (uint32_t y = 3; y < height; ++y)
                for (uint32_t x = 0; x < out.image.Stride(); ++x)
                    ASSERT_EQ(out.image.Row(y)[x], 0) << "row " << y;

            // Delivered bytes beyond the buffer are not believed either.
            TestFrame overclaimed = shortFrame;
            overclaimed.record.imageSize = uint32_t(full.pixels.size());
            Converted again;
            Convert(overclaimed, {interpolate, 0, false}, again);
            EXPECT_EQ(Bytes(again.image), Bytes(out.image));
        }
    }
}

TEST(FrameConverter, ImpossibleFramesShowNothingNew)
{
    FrameConverter converter = MakeConverter();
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
    for (const Geometry g :
         {Geometry{0, 4}, Geometry{4, 0}, Geometry{0x7FFFFFFF, 0x7FFFFFFF}, Geometry{0xFFFFFFFF, 1}}) {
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
