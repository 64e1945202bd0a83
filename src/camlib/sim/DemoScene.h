#pragma once
// The scene the simulated cameras show, so that a user judges colour and motion at a glance.
// From top to bottom: eight colour bars of known values, a smooth and a stepped grey ramp,
// fine detail (one-pixel lines, a one-pixel checkerboard and a zone plate, for judging
// interpolation), and a band with an element that moves with every frame beside the frame
// number burned in, on a dark blue that sets the three colours apart in a histogram. Computed a
// row at a time.

#include <array>
#include <cstdint>
#include <string>

namespace camlib::sim {

class DemoScene {
public:
    struct Rgb {
        uint8_t r, g, b;
        bool operator==(const Rgb&) const = default;
    };
    // Left to right: white, yellow, cyan, green, magenta, red, blue, black, at full level.
    static const std::array<Rgb, 8> Bars;
    static constexpr Rgb MotionBackground{24, 40, 72};
    static constexpr Rgb MovingColour{255, 128, 0};
    static constexpr Rgb CounterColour{255, 255, 255};

    enum class Band { Bars, Ramp, Steps, Detail, Motion };

    DemoScene(uint32_t width, uint32_t height, uint32_t frameNumber);

    Band BandOf(uint32_t y) const;
    // Writes the scene's row y, `width` pixels.
    void Row(uint32_t y, Rgb* out) const;
    // The moving element's columns [left, left + width) in the motion band.
    uint32_t MovingLeft() const { return m_movingLeft; }
    uint32_t MovingWidth() const { return m_movingWidth; }

    // The grey a monochrome sensor sees of a colour.
    static uint8_t Luma(Rgb c) { return uint8_t((77 * c.r + 150 * c.g + 29 * c.b) >> 8); }

private:
    void DetailRow(uint32_t y, Rgb* out) const;
    void MotionRow(uint32_t y, Rgb* out) const;
    bool CounterAt(uint32_t x, uint32_t y) const;

    uint32_t m_width;
    uint32_t m_height;
    // The first row of each band after the bars.
    uint32_t m_rampTop, m_stepsTop, m_detailTop, m_motionTop;
    uint32_t m_movingLeft = 0;
    uint32_t m_movingWidth = 0;
    std::string m_counter;
    uint32_t m_digitScale = 1;
    uint32_t m_counterLeft = 0;
    uint32_t m_counterTop = 0;
};

} // namespace camlib::sim
