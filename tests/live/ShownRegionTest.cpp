// Frames converted at the size a view shows them: shrunk by averaging the area each view
// pixel covers, or the part the view shows at the frame's own size.
#include "live/FrameConverter.h"

#include "TestFrames.h"
#include "camlib/VectorLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

DisplayImage Show(const FrameRecord& record, const ShownRegion* region, ConversionOptions options = {},
                  unsigned helpers = 0)
{
    FrameConverter converter(helpers);
    DisplayImage image;
    std::string text;
    converter.Convert(record, options, image, text, region);
    return image;
}

const uint8_t* PixelAt(const DisplayImage& image, uint32_t x, uint32_t y)
{
    return image.Row(y) + size_t(x) * DisplayImage::PixelBytes;
}

// Channel `channel` of the view pixel (x, y) of `region`, averaged in double precision over
// the area of the full-size image it covers (clipped to the image).
double AreaAverage(const DisplayImage& full, const ShownRegion& region, uint32_t x, uint32_t y, int channel)
{
    const double step = 1 / region.zoom;
    const double left = std::clamp(region.left + x * step, 0.0, double(full.Width()));
    const double right = std::clamp(region.left + (x + 1) * step, left, double(full.Width()));
    const double top = std::clamp(region.top + y * step, 0.0, double(full.Height()));
    const double bottom = std::clamp(region.top + (y + 1) * step, top, double(full.Height()));
    double sum = 0, area = 0;
    for (auto row = uint32_t(top); row < std::min(uint32_t(std::ceil(bottom)), full.Height()); ++row) {
        const double height = std::min(bottom, row + 1.0) - std::max(top, double(row));
        for (auto column = uint32_t(left); column < std::min(uint32_t(std::ceil(right)), full.Width());
             ++column) {
            const double covered = height * (std::min(right, column + 1.0) - std::max(left, double(column)));
            sum += covered * PixelAt(full, column, row)[channel];
            area += covered;
        }
    }
    return area > 0 ? sum / area : PixelAt(full, uint32_t(left), uint32_t(top))[channel];
}

class ShownRegionOn : public testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override { LimitVectorLevel(GetParam()); }
    void TearDown() override { LimitVectorLevel(VectorLevel::Avx2); }
};

std::string LevelName(const testing::TestParamInfo<VectorLevel>& info)
{
    return info.param == VectorLevel::Avx2 ? "Avx2" : "Baseline";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Levels, ShownRegionOn, testing::Values(VectorLevel::Baseline, VectorLevel::Avx2),
                         LevelName);

// Every format, shrunk by whole and broken factors down to the smallest zoom, from corners
// inside and outside the frame (the view's pixels each cover some of it): within 2.5 of the
// exact area average of the frame as shown at its own size, what the weights' rounding to
// 128ths along the rows and down the columns allows (on random pixels the mean is 0.3).
TEST_P(ShownRegionOn, ShrunkViewsAverageTheAreaEachPixelCovers)
{
    struct Case {
        double zoom, left, top;
        uint32_t width, height;
    };
    const Case cases[] = {{0.5, 0, 0, 48, 14},  {0.85, 3.3, 1.7, 60, 20},  {1.0 / 3, 0, 0, 33, 10},
                          {0.3, -2, -1, 29, 9}, {1.0 / 16, 0, 0, 7, 2},    {0.99, 10.5, 0.25, 80, 25},
                          {0.6, 0, 0, 1, 1},    {0.55, 40.2, 10.9, 30, 9}, {0.999, 0.5, 0.5, 96, 28}};
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        TestFrame frame = MakeFrame(format, 97, 29, 12);
        frame.record.bayerPattern = format % 4;
        frame.Randomise(format + 17);
        for (bool interpolate : {true, false}) {
            const ConversionOptions options{interpolate, 0, false};
            const DisplayImage full = Show(frame.record, nullptr, options);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "format " << format << " interpolate " << interpolate
                                                << " zoom " << c.zoom << " from " << c.left << "," << c.top);
                const ShownRegion region{c.zoom, c.left, c.top, c.width, c.height};
                const DisplayImage shown = Show(frame.record, &region, options);
                ASSERT_EQ(shown.Width(), c.width);
                ASSERT_EQ(shown.Height(), c.height);
                ASSERT_EQ(shown.Kind(), full.Kind());
                for (uint32_t y = 0; y < c.height; ++y)
                    for (uint32_t x = 0; x < c.width; ++x) {
                        for (int channel = 0; channel < 3; ++channel)
                            ASSERT_NEAR(PixelAt(shown, x, y)[channel],
                                        AreaAverage(full, region, x, y, channel), 2.5)
                                << x << "," << y << " channel " << channel;
                        ASSERT_EQ(PixelAt(shown, x, y)[3], 0xFF);
                    }
            }
        }
    }
}

// One-pixel lines and a one-pixel checkerboard of black and white, at half size, turn the
// grey they average to rather than black, white or moiré.
TEST_P(ShownRegionOn, FineDetailTurnsGrey)
{
    TestFrame frame = MakeFrame(Mono8, 64, 32, 8);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            frame.pixels[y * 64 + x] = x < 32 ? ((x + y) % 2 ? 255 : 0) : (x % 2 ? 255 : 0);
    const ShownRegion half{0.5, 0, 0, 32, 16};
    const DisplayImage shown = Show(frame.record, &half);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            ASSERT_NEAR(PixelAt(shown, x, y)[0], 127.5, 0.5) << x << "," << y;
}

// At a zoom of 1 the part is the frame's own pixels, for every format: the view enlarges
// them itself as it paints.
TEST_P(ShownRegionOn, PartsAtTheFramesSizeAreItsPixels)
{
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        TestFrame frame = MakeFrame(format, 40, 30, 12);
        frame.record.bayerPattern = format % 4;
        frame.Randomise(format);
        for (bool interpolate : {true, false}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " interpolate " << interpolate);
            const ConversionOptions options{interpolate, 0, false};
            const DisplayImage full = Show(frame.record, nullptr, options);
            const ShownRegion region{1, 3, 5, 21, 17};
            const DisplayImage part = Show(frame.record, &region, options);
            ASSERT_EQ(part.Width(), 21u);
            ASSERT_EQ(part.Height(), 17u);
            for (uint32_t y = 0; y < region.height; ++y)
                ASSERT_EQ(0, std::memcmp(part.Row(y), PixelAt(full, 3, 5 + y), 21 * DisplayImage::PixelBytes))
                    << "row " << y;
        }
    }
    // A part that leaves the frame, or one that would enlarge, stands for the whole frame.
    TestFrame frame = MakeFrame(Mono8, 40, 30, 8);
    for (const ShownRegion region : {ShownRegion{1, 30, 0, 20, 10}, ShownRegion{2, 0, 0, 80, 60}})
        EXPECT_EQ(Show(frame.record, &region).Width(), 40u);
}

// The baseline and the AVX2 loops give the same bytes, in bands as on one thread.
TEST(ShownRegion, LevelsAndBandsGiveTheSameBytes)
{
    TestFrame frame = MakeFrame(Bayer12Packed, 1500, 1400, 12);
    frame.Randomise(3);
    for (const ShownRegion region :
         {ShownRegion{0.4375, 1.5, 2.25, 640, 600}, ShownRegion{1, 700, 650, 640, 600}}) {
        std::vector<std::vector<uint8_t>> results;
        for (VectorLevel level : {VectorLevel::Baseline, VectorLevel::Avx2}) {
            LimitVectorLevel(level);
            for (unsigned helpers : {0u, 2u}) {
                const DisplayImage shown = Show(frame.record, &region, {}, helpers);
                results.emplace_back(shown.Bits(), shown.Bits() + size_t(shown.Stride()) * shown.Height());
            }
        }
        LimitVectorLevel(VectorLevel::Avx2);
        for (size_t i = 1; i < results.size(); ++i)
            EXPECT_EQ(results[i], results[0]) << "zoom " << region.zoom << ", run " << i;
    }
}

// What a frame cut short did not deliver shows black, and nothing past it is read.
TEST(ShownRegion, UndeliveredRowsShowBlack)
{
    TestFrame frame = MakeFrame(Mono8, 50, 40, 8);
    std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(200));
    frame.record.imageSize = 50 * 20 + 10; // twenty rows and ten pixels of the next
    const ShownRegion half{0.5, 0, 0, 25, 20};
    const DisplayImage shown = Show(frame.record, &half);
    EXPECT_EQ(PixelAt(shown, 3, 9)[0], 200);
    EXPECT_EQ(PixelAt(shown, 4, 10)[0], 100) << "one of its two rows came, the first ten pixels of it";
    EXPECT_EQ(PixelAt(shown, 5, 10)[0], 0);
    EXPECT_EQ(PixelAt(shown, 3, 11)[0], 0);
    EXPECT_EQ(PixelAt(shown, 3, 11)[3], 0xFF);
}
