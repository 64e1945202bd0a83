#pragma once
// The picture a simulated camera delivers: the demo scene in any of the program's pixel
// formats. Grey formats carry its luma; Bayer and YUV frames are sampled from the colour
// scene, so interpolation and colour conversion show on screen; samples wider than 8 bits
// carry a fine ramp in their low bits, so the extra depth shows with digital gain.

#include "camlib/Records.h"
#include "camlib/sim/DemoScene.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace camlib::sim {

class TestPattern {
public:
    // A camera's "PixelFormat" choices, comma-separated: the names of the frame record's
    // fourteen formats in ImageFormat order, then the names cameras give the later ones,
    // those of a mosaic in the camera's `phase`.
    static std::string FormatChoices(BayerPattern phase);
    // The format of a program's or a camera's name; ImageFormatCount when it is neither.
    static uint32_t FormatFromName(std::string_view name);

    // Bytes one frame takes. Packed and YUV formats run their groups over the frame's
    // pixels in order, so a last group may be partly filled.
    static uint64_t FrameBytes(uint32_t format, uint32_t width, uint32_t height);
    // Significant bits per sample: the bits a packed or byte sample takes, the sensor's
    // bits for 16-bit samples.
    static uint32_t BitDepth(uint32_t format, uint32_t sensorBits);

    TestPattern(uint32_t format, uint32_t width, uint32_t height, uint32_t bitDepth, BayerPattern bayer,
                uint32_t phase);

    // Writes FrameBytes() bytes; 16-bit samples little-endian in their low bitDepth bits.
    void Render(uint8_t* out) const;

private:
    struct Rgb {
        uint32_t r, g, b;
    };
    Rgb Colour(uint32_t x, uint32_t y) const;
    uint32_t Grey(uint32_t x, uint32_t y) const;
    uint32_t CellColour(uint32_t x, uint32_t y) const;
    uint32_t Mosaic(uint32_t x, uint32_t y) const;
    uint32_t Widen(uint32_t value, uint32_t x, uint32_t bits) const;
    // The scene's row y, computed once while the walk stays on it.
    const DemoScene::Rgb* SceneRow(uint32_t y) const;

    void RenderMono8(uint8_t* out) const;
    void RenderSamples16(uint8_t* out) const;
    void RenderBayer8(uint8_t* out) const;
    void RenderBytesPerPixel(uint8_t* out) const;
    void RenderPacked(uint8_t* out) const;
    void RenderYuv(uint8_t* out) const;

    const PixelFormatInfo* m_format; // null for a value that is not a format: nothing is drawn
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_bitDepth;
    BayerPattern m_bayer;
    DemoScene m_scene;
    mutable std::vector<DemoScene::Rgb> m_row;
    mutable uint32_t m_rowY = UINT32_MAX;
};

} // namespace camlib::sim
