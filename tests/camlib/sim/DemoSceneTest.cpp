/*
 * Checks the synthetic camera picture at two levels: whole frames that TestPattern draws in a
 * given pixel format, and single RGB rows taken straight from DemoScene. The helpers use one small
 * size, so the byte that holds a pixel can be worked out by hand. Expected values are fixed
 * numbers, DemoScene's own constants, or a second rendering of the same frame in another format.
 * Each helper call builds its own object, so no state passes between tests.
 */
#include "camlib/sim/DemoScene.h"
#include "camlib/sim/TestPattern.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace camlib;
using sim::DemoScene;
using sim::TestPattern;

// The tests rely on this size: 64 columns give eight bars of 8 pixels and sixteen grey steps of 4,
// and the row numbers used below are chosen for a height of 40.
constexpr uint32_t Width = 64, Height = 40;

std::vector<uint8_t> Render(uint32_t format, uint32_t frame, BayerPattern bayer = BayerRGGB)
{
    std::vector<uint8_t> bytes(TestPattern::FrameBytes(format, Width, Height));
    TestPattern(format, Width, Height, TestPattern::BitDepth(format, 12), bayer, frame).Render(bytes.data());
    return bytes;
}

std::vector<DemoScene::Rgb> SceneRow(uint32_t frame, uint32_t y)
{
    std::vector<DemoScene::Rgb> row(Width);
    DemoScene(Width, Height, frame).Row(y, row.data());
    return row;
}

} // namespace

TEST(DemoScene, BarsAndRampsHoldTheirKnownValuesInEveryFormat)
{
    // Eight bars of eight pixels across the top rows.
    const auto rgb = Render(Rgb24, 5);
    const auto mono = Render(Mono8, 5);
    const auto bayer = Render(Bayer8, 5);
    for (uint32_t bar = 0; bar < 8; ++bar) {
        const DemoScene::Rgb expected = DemoScene::Bars[bar];
        // For bar 3 this is x = 26, so its colour is at bytes 78 to 80 of the RGB row. In the RGGB
        // layout column 27 of the same row is green, and column 27 of the next row is blue.
        const uint32_t x = bar * 8 + 2; // an even column on an even row: a red site
        EXPECT_EQ(rgb[3 * x], expected.r) << "bar " << bar;
        EXPECT_EQ(rgb[3 * x + 1], expected.g) << "bar " << bar;
        EXPECT_EQ(rgb[3 * x + 2], expected.b) << "bar " << bar;
        EXPECT_EQ(mono[x], DemoScene::Luma(expected)) << "bar " << bar;
        EXPECT_EQ(bayer[x], expected.r) << "bar " << bar;
        EXPECT_EQ(bayer[x + 1], expected.g) << "bar " << bar;
        EXPECT_EQ(bayer[Width + x + 1], expected.b) << "bar " << bar;
    }
    EXPECT_EQ(DemoScene::Luma({255, 255, 255}), 255);

    const DemoScene scene(Width, Height, 5);
    ASSERT_EQ(scene.BandOf(12), DemoScene::Band::Ramp);
    EXPECT_EQ(mono[12 * Width], 0);
    EXPECT_EQ(mono[12 * Width + Width - 1], 255);
    ASSERT_EQ(scene.BandOf(20), DemoScene::Band::Steps);
    EXPECT_EQ(mono[20 * Width + 3], 0);
    // Sixteen steps of 4 pixels rise by 17 each: pixels 0 to 3 are 0, pixel 4 is 17 and the last
    // step reaches 15 * 17 = 255.
    EXPECT_EQ(mono[20 * Width + 4], 17);
    EXPECT_EQ(mono[20 * Width + Width - 1], 255);
    // One-pixel lines in the detail band.
    ASSERT_EQ(scene.BandOf(25), DemoScene::Band::Detail);
    EXPECT_EQ(mono[25 * Width], 0);
    EXPECT_EQ(mono[25 * Width + 1], 255);
}

TEST(DemoScene, TheElementMovesAndTheFrameNumberIsBurnedIn)
{
    const DemoScene first(Width, Height, 0), later(Width, Height, 10);
    EXPECT_NE(first.MovingLeft(), later.MovingLeft());
    const uint32_t middle = Height - 4;
    ASSERT_EQ(first.BandOf(middle), DemoScene::Band::Motion);
    for (uint32_t frame : {0u, 10u}) {
        const auto row = SceneRow(frame, middle);
        const DemoScene scene(Width, Height, frame);
        EXPECT_EQ(row[scene.MovingLeft()], DemoScene::MovingColour) << frame;
        // The element covers MovingWidth columns from MovingLeft, so this is the first column to
        // its right. It must still lie inside the row for both frames.
        EXPECT_EQ(row[scene.MovingLeft() + scene.MovingWidth()], DemoScene::MotionBackground) << frame;
    }

    // The counter's pixels differ between frame numbers and only in the motion band; a
    // colour frame and a mono frame both carry them.
    auto counterPixels = [](uint32_t frame) {
        int lit = 0;
        for (uint32_t y = 0; y < Height; ++y) {
            const auto row = SceneRow(frame, y);
            for (uint32_t x = 0; x < Width; ++x)
                lit += row[x] == DemoScene::CounterColour &&
                       DemoScene(Width, Height, frame).BandOf(y) == DemoScene::Band::Motion;
        }
        return lit;
    };
    EXPECT_EQ(counterPixels(1), 8) << "a one: its stem, flag and foot";
    EXPECT_EQ(counterPixels(8), 13);
    // Two eights light twice the 13 pixels of one, so the digits neither overlap nor gain leading
    // zeros.
    EXPECT_EQ(counterPixels(88), 26);
    EXPECT_NE(Render(Mono8, 1), Render(Mono8, 8));
}

// A packed frame carries the samples of the 16-bit form of the same depth, each in its place
// of the packing; the YUV orders carry the same luma and chroma.
TEST(DemoScene, PackedAndReorderedFormatsCarryTheSameSamples)
{
    const struct {
        uint32_t packed, wide, depth;
    } cases[] = {
        {Mono12Packed, Mono16, 12}, {Mono10p, Mono16, 10},        {Mono12p, Mono16, 12},
        {Mono10Packed, Mono16, 10}, {Bayer12Packed, Bayer16, 12}, {Bayer10p, Bayer16, 10},
        {Bayer12p, Bayer16, 12},    {Bayer10Packed, Bayer16, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ImageFormatName(c.packed));
        std::vector<uint8_t> wide(TestPattern::FrameBytes(c.wide, Width, Height));
        TestPattern(c.wide, Width, Height, c.depth, BayerGBRG, 3).Render(wide.data());
        std::vector<uint8_t> packed(TestPattern::FrameBytes(c.packed, Width, Height));
        // The nominal depth of 16 has to give way to the packed format's own depth, or the samples
        // would not match the wide frame drawn at c.depth.
        TestPattern(c.packed, Width, Height, TestPattern::BitDepth(c.packed, 16), BayerGBRG, 3)
            .Render(packed.data());
        const PixelFormatInfo& format = *FindPixelFormat(c.packed);
        for (uint32_t p = 0; p < Width * Height; ++p) {
            // Integer division finds the group first: with 4 pixels in 5 bytes, pixel 6 is in
            // group 1, which starts at byte 5, and is sample 2 of it.
            const uint8_t* group = packed.data() + p / format.group.pixels * format.group.bytes;
            ASSERT_EQ(PackedSample(format.layout, group, p % format.group.pixels),
                      wide[2 * p] | wide[2 * p + 1] << 8)
                << "pixel " << p;
        }
    }
    const auto uyvy = Render(Yuv422, 4), yuyv = Render(Yuv422Yuyv, 4);
    ASSERT_EQ(uyvy.size(), yuyv.size());
    for (size_t i = 0; i < uyvy.size(); i += 2) {
        EXPECT_EQ(yuyv[i], uyvy[i + 1]);
        EXPECT_EQ(yuyv[i + 1], uyvy[i]);
    }
}
