/*
 * Checks the demo picture pixel by pixel on a small frame. Render produces the bytes of a frame in
 * a given pixel format, and SceneRow gives one row of the scene as plain colours, before any
 * format is applied. The first test compares fixed bands with known values across formats, and the
 * second looks at what changes from frame to frame.
 */
#include "camlib/sim/DemoScene.h"
#include "camlib/sim/TestPattern.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace camlib;
using sim::DemoScene;
using sim::TestPattern;

// The expected positions depend on this size: 64 columns give bars 8 pixels wide and grey steps 4
// pixels wide.
constexpr uint32_t Width = 64, Height = 40;

// The buffer is sized by the pattern's own FrameBytes, so it fits whatever format is asked for.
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
        // Bar 3, for example, is sampled at column 26, which is bytes 78 to 80 in Rgb24.
        const uint32_t x = bar * 8 + 2; // an even column on an even row: a red site
        EXPECT_EQ(rgb[3 * x], expected.r) << "bar " << bar;
        EXPECT_EQ(rgb[3 * x + 1], expected.g) << "bar " << bar;
        EXPECT_EQ(rgb[3 * x + 2], expected.b) << "bar " << bar;
        EXPECT_EQ(mono[x], DemoScene::Luma(expected)) << "bar " << bar;
        EXPECT_EQ(bayer[x], expected.r) << "bar " << bar;
        EXPECT_EQ(bayer[x + 1], expected.g) << "bar " << bar;
        // In an RGGB mosaic, blue sits at odd columns of odd rows, hence one row down and one
        // column right of the red site. Both neighbours are still inside the same bar.
        EXPECT_EQ(bayer[Width + x + 1], expected.b) << "bar " << bar;
    }
    // White must reach full scale, so the luma weights may lose nothing to rounding.
    EXPECT_EQ(DemoScene::Luma({255, 255, 255}), 255);

    const DemoScene scene(Width, Height, 5);
    ASSERT_EQ(scene.BandOf(12), DemoScene::Band::Ramp);
    EXPECT_EQ(mono[12 * Width], 0);
    EXPECT_EQ(mono[12 * Width + Width - 1], 255);
    ASSERT_EQ(scene.BandOf(20), DemoScene::Band::Steps);
    EXPECT_EQ(mono[20 * Width + 3], 0);
    // Sixteen steps of 4 pixels rise by 17 each, so column 4 starts the second step and column 63
    // lies in the last, at 15 * 17 = 255.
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
        // The element covers MovingLeft up to, but not including, this column. The column must be
        // below 64 for the frames chosen, or the index would leave the row.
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
    // Twice the 13 pixels of a single 8, so both digits are drawn whole and do not overlap. The 8
    // pixels for frame 1 also show that no leading zeros are drawn.
    EXPECT_EQ(counterPixels(88), 26);
    EXPECT_NE(Render(Mono8, 1), Render(Mono8, 8));
}
