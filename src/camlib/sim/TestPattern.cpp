/*
 * Draws the demo scene as a frame in a chosen pixel format, and tells a format's names, frame size
 * and sample depth. The constructor looks the format up once, and Render picks one of six writers
 * by its family and layout. The writers take their pixels from SceneRow, directly or through
 * Colour, Grey and Mosaic, and go row by row so that its one-row cache pays off. Const methods
 * change that cache, so one object must not render on two threads at once. The buffer given to
 * Render must hold FrameBytes() for the same format and size.
 */
#include "camlib/sim/TestPattern.h"

#include "camlib/PixelFormats.h"

#include <algorithm>
#include <array>

namespace camlib::sim {
namespace {

// In BitDepth this width also marks the formats whose depth follows the sensor.
constexpr uint32_t MaxSampleBits = 16;
// The formats of the frame record, offered under the program's names; the later ones under
// the names cameras give them.
constexpr uint32_t FrameRecordFormats = Bayer12Packed + 1;
constexpr uint8_t OpaqueAlpha = 0xFF;

// Writes byte by byte, so the order does not depend on the host and the address needs no
// alignment.
inline void Put16(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

inline uint8_t Clamp8(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// Walks the pixels of a frame in order, row after row, without a division per pixel.
class PixelWalk {
public:
    explicit PixelWalk(uint32_t width) : m_width(width) {}
    uint32_t x() const { return m_x; }
    uint32_t y() const { return m_y; }
    void Next()
    {
        // A width of 0 would never match, but such a frame has no pixels and its writers never
        // call Next.
        if (++m_x == m_width) {
            m_x = 0;
            ++m_y;
        }
    }

private:
    uint32_t m_width;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
};

} // namespace

std::string TestPattern::FormatChoices(BayerPattern phase)
{
    std::string choices;
    const auto add = [&](const char* name) { choices += (choices.empty() ? "" : ",") + std::string(name); };
    for (uint32_t format = 0; format < FrameRecordFormats; ++format)
        add(ImageFormatName(format));
    // Formats below FrameRecordFormats were listed above under the program's names and are skipped
    // here. A mosaic format is kept just for the entry with the camera's own pattern. Each format
    // in this list must be known to FindPixelFormat, whose result is used without a null test.
    for (const CameraPixelFormat& camera : CameraPixelFormats()) {
        const bool mosaic = FindPixelFormat(camera.format)->family == FormatFamily::Bayer;
        if (camera.format >= FrameRecordFormats && (!mosaic || camera.bayerPattern == phase))
            add(camera.name);
    }
    return choices;
}

uint32_t TestPattern::FormatFromName(std::string_view name)
{
    // The program's names are tried first, so they win if a camera uses the same name.
    const auto* found = std::find_if(PixelFormatTable.begin(), PixelFormatTable.end(),
                                     [&](const PixelFormatInfo& format) { return name == format.name; });
    if (found != PixelFormatTable.end())
        return found->code;
    const CameraPixelFormat* camera = FindCameraPixelFormat(name);
    return camera ? camera->format : ImageFormatCount;
}

uint64_t TestPattern::FrameBytes(uint32_t format, uint32_t width, uint32_t height)
{
    const PixelGroup group = PixelGroupOf(format);
    // A group without pixels would divide by zero below; 0 bytes is the answer for such a format.
    if (group.pixels == 0) {
        return 0;
    }
    // One factor is widened first, or the product of a large frame would wrap at 32 bits.
    const uint64_t pixels = uint64_t(width) * height;
    // Rounds up to whole groups: 5 pixels in groups of 2 pixels and 3 bytes give (5 + 1) / 2 * 3 =
    // 9 bytes.
    return (pixels + group.pixels - 1) / group.pixels * group.bytes;
}

uint32_t TestPattern::BitDepth(uint32_t format, uint32_t sensorBits)
{
    const PixelFormatInfo* info = FindPixelFormat(format);
    if (!info)
        return 8;
    // With a 12-bit sensor a 16-bit format gives 12, while a format of 8-bit samples stays at 8.
    return info->sampleBits == MaxSampleBits ? std::clamp<uint32_t>(sensorBits, 8, MaxSampleBits)
                                             : info->sampleBits;
}

// Holding the depth to 8..16 keeps the shift in Widen at 8 or less, so an 8-bit value still fits
// the two bytes of Put16.
TestPattern::TestPattern(uint32_t format, uint32_t width, uint32_t height, uint32_t bitDepth,
                         BayerPattern bayer, uint32_t phase)
    : m_format(FindPixelFormat(format)), m_width(width), m_height(height),
      m_bitDepth(std::clamp<uint32_t>(bitDepth, 8, MaxSampleBits)), m_bayer(bayer),
      m_scene(width, height, phase), m_row(width)
{
}

const DemoScene::Rgb* TestPattern::SceneRow(uint32_t y) const
{
    // m_rowY starts at UINT32_MAX, so the first call fills the row. The returned pointer shows row
    // y only until another row is asked for.
    if (y != m_rowY) {
        m_scene.Row(y, m_row.data());
        m_rowY = y;
    }
    return m_row.data();
}

TestPattern::Rgb TestPattern::Colour(uint32_t x, uint32_t y) const
{
    const DemoScene::Rgb c = SceneRow(y)[x];
    return {c.r, c.g, c.b};
}

uint32_t TestPattern::Grey(uint32_t x, uint32_t y) const
{
    return DemoScene::Luma(SceneRow(y)[x]);
}

// Which colour of the 2 x 2 cell sits at (x, y), per pattern: 0 red, 1 green, 2 blue.
uint32_t TestPattern::CellColour(uint32_t x, uint32_t y) const
{
    static constexpr uint8_t cells[4][2][2] = {
        {{0, 1}, {1, 2}}, {{1, 2}, {0, 1}}, {{1, 0}, {2, 1}}, {{2, 1}, {1, 0}}};
    // Only the lowest bits of x and y matter, as the cell repeats every two pixels. Pattern 0 at
    // (3, 2) reads cells[0][0][1], which is 1, green.
    return cells[m_bayer & 3][y & 1][x & 1];
}

uint32_t TestPattern::Mosaic(uint32_t x, uint32_t y) const
{
    const Rgb c = Colour(x, y);
    switch (CellColour(x, y)) {
    case 0:
        return c.r;
    case 1:
        return c.g;
    default:
        return c.b;
    }
}

// An 8-bit value spread over `bits` bits; the low bits carry a fine ramp so that the
// extra depth is visible with digital gain.
uint32_t TestPattern::Widen(uint32_t value, uint32_t x, uint32_t bits) const
{
    if (bits <= 8) {
        return value;
    }
    const uint32_t extra = bits - 8;
    // At 12 bits, value 200 and x = 21 give 200 << 4 = 3200 plus 21 & 15 = 5, so 3205. The ramp
    // starts again every 16 pixels there.
    return value << extra | (x & ((1u << extra) - 1));
}

void TestPattern::Render(uint8_t* out) const
{
    // The buffer is left as it was.
    if (!m_format)
        return;
    switch (m_format->family) {
    case FormatFamily::Mono:
    case FormatFamily::Bayer:
        // Word and packed layouts share one writer for grey and mosaic; byte samples have one for
        // each family.
        if (m_format->layout == PixelLayout::Word)
            return RenderSamples16(out);
        if (IsPacked(m_format->layout))
            return RenderPacked(out);
        return m_format->family == FormatFamily::Mono ? RenderMono8(out) : RenderBayer8(out);
    case FormatFamily::Rgb:
        return m_format->sampleBits > 8 ? RenderSamples16(out) : RenderBytesPerPixel(out);
    case FormatFamily::Yuv:
        return RenderYuv(out);
    }
}

void TestPattern::RenderMono8(uint8_t* out) const
{
    for (uint32_t y = 0; y < m_height; ++y) {
        // The cast keeps the offset from wrapping at 32 bits in large frames.
        uint8_t* row = out + size_t(y) * m_width;
        for (uint32_t x = 0; x < m_width; ++x) {
            row[x] = uint8_t(Grey(x, y));
        }
    }
}

void TestPattern::RenderSamples16(uint8_t* out) const
{
    const uint32_t samples = m_format->channels;
    const ChannelPlaces& places = m_format->places;
    for (uint32_t y = 0; y < m_height; ++y) {
        uint8_t* at = out + size_t(y) * m_width * samples * 2;
        for (uint32_t x = 0; x < m_width; ++x) {
            if (m_format->family == FormatFamily::Rgb) {
                const Rgb c = Colour(x, y);
                // The places count samples, hence the factor of 2 to reach bytes.
                Put16(at + 2 * places.red, Widen(c.r, x, m_bitDepth));
                Put16(at + 2 * places.green, Widen(c.g, x, m_bitDepth));
                Put16(at + 2 * places.blue, Widen(c.b, x, m_bitDepth));
            } else {
                Put16(at, Widen(m_format->family == FormatFamily::Mono ? Grey(x, y) : Mosaic(x, y), x,
                                m_bitDepth));
            }
            at += samples * 2;
        }
    }
}

// Mosaic() row by row: the sites of one colour in a row are every other pixel.
void TestPattern::RenderBayer8(uint8_t* out) const
{
    for (uint32_t y = 0; y < m_height; ++y) {
        uint8_t* row = out + size_t(y) * m_width;
        const DemoScene::Rgb* scene = SceneRow(y);
        for (uint32_t first : {0u, 1u}) {
            // Within a row the colour depends only on whether x is odd, so it is settled once for
            // each half of the row. CellColour does not touch the row cache, so scene stays good.
            const uint32_t colour = CellColour(first, y);
            for (uint32_t x = first; x < m_width; x += 2)
                row[x] = colour == 0 ? scene[x].r : colour == 1 ? scene[x].g : scene[x].b;
        }
    }
}

void TestPattern::RenderBytesPerPixel(uint8_t* out) const
{
    const uint32_t bytes = m_format->group.bytes;
    const ChannelPlaces& places = m_format->places;
    for (uint32_t y = 0; y < m_height; ++y) {
        uint8_t* at = out + size_t(y) * m_width * bytes;
        for (uint32_t x = 0; x < m_width; ++x, at += bytes) {
            const Rgb c = Colour(x, y);
            at[places.red] = uint8_t(c.r);
            at[places.green] = uint8_t(c.g);
            at[places.blue] = uint8_t(c.b);
            if (m_format->channels == 4) {
                // Written last at byte 3, so the colours of a four-channel format must lie in
                // bytes 0 to 2.
                at[3] = OpaqueAlpha;
            }
        }
    }
}

// The samples of a packed layout, group by group; the last group's unused samples are 0.
void TestPattern::RenderPacked(uint8_t* out) const
{
    const PixelGroup group = m_format->group;
    const uint64_t pixels = uint64_t(m_width) * m_height;
    PixelWalk walk(m_width);
    // Groups run on across row ends without padding: at width 3, the second group of 2 holds the
    // last pixel of row 0 and the first of row 1.
    for (uint64_t i = 0; i < pixels; i += group.pixels, out += group.bytes) {
        std::fill_n(out, group.bytes, uint8_t(0));
        for (uint32_t k = 0; k < group.pixels && i + k < pixels; ++k, walk.Next()) {
            const uint32_t v = m_format->family == FormatFamily::Mono ? Grey(walk.x(), walk.y())
                                                                      : Mosaic(walk.x(), walk.y());
            // Uses the format's own sample width, not m_bitDepth, because the layout fixes the
            // bits each sample takes.
            PutPackedSample(m_format->layout, out, k, Widen(v, walk.x(), m_format->sampleBits));
        }
    }
}

void TestPattern::RenderYuv(uint8_t* out) const
{
    const PixelGroup group = m_format->group;
    const ChannelPlaces& places = m_format->places;
    const uint64_t pixels = uint64_t(m_width) * m_height;
    PixelWalk walk(m_width);
    for (uint64_t i = 0; i < pixels; i += group.pixels, out += group.bytes) {
        // Room for four pixels: a YUV group must not have more.
        std::array<uint8_t, 4> y{}, u{}, v{};
        for (uint32_t k = 0; k < group.pixels && i + k < pixels; ++k, walk.Next()) {
            const Rgb c = Colour(walk.x(), walk.y());
            const int r = int(c.r), g = int(c.g), b = int(c.b);
            // The weights add up to 256, so white stays 255. Those of u and v add up to 0, so a
            // grey pixel gets 128 in both.
            y[k] = Clamp8((77 * r + 150 * g + 29 * b) >> 8);
            u[k] = Clamp8(((-43 * r - 85 * g + 128 * b) >> 8) + 128);
            v[k] = Clamp8(((128 * r - 107 * g - 21 * b) >> 8) + 128);
        }
        // A group's pixels share the chroma of its first.
        for (uint32_t k = 0; k < group.pixels; ++k)
            out[places.luma[k]] = y[k];
        out[places.u] = u[0];
        out[places.v] = v[0];
    }
}

} // namespace camlib::sim
