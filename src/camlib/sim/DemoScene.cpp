/*
 * Paints a test picture from arithmetic alone, one row per call, so no frame is stored. The
 * constructor fixes the layout for one frame number: band limits, the moving element's position,
 * and the counter's digits, scale and place. Row asks BandOf which band a row lies in and fills it
 * directly or hands it to DetailRow or MotionRow, the latter testing pixels with CounterAt.
 * Drawing changes no member, so rows can come in any order; the next frame needs a new object.
 */
#include "camlib/sim/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace camlib::sim {
namespace {

// Digits 0 to 9 in a 3 x 5 grid, three bits a row from the top, the leftmost bit highest.
constexpr std::array<uint16_t, 10> Glyphs = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'010'010'010,
    0b111'101'111'101'111, 0b111'101'111'001'111,
};
constexpr uint32_t GlyphWidth = 3, GlyphHeight = 5, GlyphPitch = 4;
// How many frames the moving element takes to cross the frame, at least.
constexpr uint32_t CrossingFrames = 128;
constexpr uint32_t StepLevels = 16;

// One period of a cosine in 256 steps, from 1 to 255.
const std::array<uint8_t, 256>& CosineTable()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> values{};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = uint8_t(std::lround(128 + 127 * std::cos(2 * std::numbers::pi * double(i) / 256)));
        return values;
    }();
    return table;
}

constexpr DemoScene::Rgb Grey(uint32_t v)
{
    return {uint8_t(v), uint8_t(v), uint8_t(v)};
}

} // namespace

const std::array<DemoScene::Rgb, 8> DemoScene::Bars = {{
    {255, 255, 255},
    {255, 255, 0},
    {0, 255, 255},
    {0, 255, 0},
    {255, 0, 255},
    {255, 0, 0},
    {0, 0, 255},
    {0, 0, 0},
}};

DemoScene::DemoScene(uint32_t width, uint32_t height, uint32_t frameNumber)
    : m_width(width), m_height(height), m_rampTop(height * 3 / 10), m_stepsTop(height / 2),
      m_detailTop(height * 6 / 10), m_motionTop(height * 8 / 10)
{
    m_movingWidth = std::max<uint32_t>(width / 16, 2);
    // An element as wide as the frame has nowhere to go, so it fills the row and m_movingLeft
    // stays 0.
    if (m_movingWidth < width) {
        // Counts the left positions at which the element still fits, so the modulus keeps left +
        // width within the row. At width 640 the element is 40 wide, travel is 601 and step is 5:
        // frame 120 starts at 600, frame 121 wraps to 4. The 64-bit product keeps large frame
        // numbers from overflowing.
        const uint32_t travel = width - m_movingWidth + 1;
        const uint32_t step = std::max<uint32_t>(width / CrossingFrames, 1);
        m_movingLeft = uint32_t(uint64_t(frameNumber) * step % travel);
    } else {
        m_movingWidth = width;
    }
    m_counter = std::to_string(frameNumber);
    const uint32_t bandHeight = height - m_motionTop;
    // Digits take about half the band: at height 480 the band has 96 rows, the scale is 9 and a
    // digit is 45 rows tall.
    m_digitScale = std::max<uint32_t>(bandHeight / (2 * GlyphHeight), 1);
    const uint32_t counterWidth = uint32_t(m_counter.size()) * GlyphPitch * m_digitScale;
    // Right-aligned with a margin of one scaled dot; a counter too wide for the frame starts at
    // column 0 and MotionRow cuts it off on the right.
    m_counterLeft = width > counterWidth + m_digitScale ? width - counterWidth - m_digitScale : 0;
    m_counterTop =
        m_motionTop +
        (bandHeight > GlyphHeight * m_digitScale ? (bandHeight - GlyphHeight * m_digitScale) / 2 : 0);
}

DemoScene::Band DemoScene::BandOf(uint32_t y) const
{
    return y < m_rampTop     ? Band::Bars
           : y < m_stepsTop  ? Band::Ramp
           : y < m_detailTop ? Band::Steps
           : y < m_motionTop ? Band::Detail
                             : Band::Motion;
}

void DemoScene::Row(uint32_t y, Rgb* out) const
{
    const uint64_t w = std::max<uint32_t>(m_width, 1);
    switch (BandOf(y)) {
    case Band::Bars:
        for (uint32_t x = 0; x < m_width; ++x)
            out[x] = Bars[size_t(x * uint64_t(Bars.size()) / w)];
        break;
    case Band::Ramp:
        // Dividing by m_width - 1 makes the last column reach 255; a one-pixel row would divide by
        // zero and so gets 0.
        for (uint32_t x = 0; x < m_width; ++x)
            out[x] = Grey(uint32_t(m_width > 1 ? x * uint64_t(255) / (m_width - 1) : 0));
        break;
    case Band::Steps:
        // The steps are 17 grey levels apart, since 255 / 15 is 17; at width 640 column 39 is 0
        // and column 40 is 17.
        for (uint32_t x = 0; x < m_width; ++x)
            out[x] = Grey(uint32_t(x * uint64_t(StepLevels) / w) * 255 / (StepLevels - 1));
        break;
    case Band::Detail:
        DetailRow(y, out);
        break;
    case Band::Motion:
        MotionRow(y, out);
        break;
    }
}

// Thirds: one-pixel vertical lines, a one-pixel checkerboard, and a zone plate whose rings
// reach one cycle per two pixels at the edge of its square.
void DemoScene::DetailRow(uint32_t y, Rgb* out) const
{
    const uint32_t third = m_width / 3;
    for (uint32_t x = 0; x < third; ++x)
        out[x] = Grey(x & 1 ? 255 : 0);
    for (uint32_t x = third; x < 2 * third; ++x)
        out[x] = Grey((x ^ y) & 1 ? 255 : 0);
    const uint32_t zoneWidth = m_width - 2 * third;
    const int64_t centreX = 2 * third + zoneWidth / 2;
    const int64_t centreY = m_detailTop + (m_motionTop - m_detailTop) / 2;
    const int64_t radius = std::max<int64_t>(std::max<int64_t>(zoneWidth, m_motionTop - m_detailTop) / 2, 1);
    const int64_t dy = int64_t(y) - centreY;
    const auto& cosine = CosineTable();
    for (uint32_t x = 2 * third; x < m_width; ++x) {
        const int64_t dx = int64_t(x) - centreX;
        // At distance r the table index grows by about 128 * r / radius per pixel, so at r =
        // radius it moves half the 256-entry period. The mask wraps the index into the table.
        out[x] = Grey(cosine[size_t((dx * dx + dy * dy) * 64 / radius) & 0xFF]);
    }
}

void DemoScene::MotionRow(uint32_t y, Rgb* out) const
{
    std::fill(out, out + m_width, MotionBackground);
    const uint32_t bandHeight = m_height - m_motionTop;
    const uint32_t inBand = y - m_motionTop;
    if (inBand >= bandHeight / 5 && inBand < bandHeight - bandHeight / 5)
        std::fill(out + m_movingLeft, out + m_movingLeft + m_movingWidth, MovingColour);
    if (y >= m_counterTop && y < m_counterTop + GlyphHeight * m_digitScale) {
        const uint32_t end =
            std::min(m_width, m_counterLeft + uint32_t(m_counter.size()) * GlyphPitch * m_digitScale);
        for (uint32_t x = m_counterLeft; x < end; ++x) {
            if (CounterAt(x, y))
                out[x] = CounterColour;
        }
    }
}

bool DemoScene::CounterAt(uint32_t x, uint32_t y) const
{
    const uint32_t column = (x - m_counterLeft) / m_digitScale;
    const uint32_t row = (y - m_counterTop) / m_digitScale;
    const uint32_t digit = column / GlyphPitch, within = column % GlyphPitch;
    // The fourth column of each pitch is the gap between digits.
    if (within >= GlyphWidth || digit >= m_counter.size())
        return false;
    const uint16_t glyph = Glyphs[size_t(m_counter[digit] - '0')];
    // Bit 14 is the top left dot and bit 0 the bottom right: row 0, within 0 shifts by 4 * 3 + 2 =
    // 14.
    return glyph >> ((GlyphHeight - 1 - row) * GlyphWidth + (GlyphWidth - 1 - within)) & 1;
}

} // namespace camlib::sim
