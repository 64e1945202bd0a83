#include "camlib/InterpolateBayer.h"
#include "camlib/VectorLevel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using camlib::FrameRecord;

struct Rgb {
    uint32_t r, g, b;
};
using Scene = std::function<Rgb(uint32_t x, uint32_t y)>;

const std::array<camlib::BayerPattern, 4> Patterns = {camlib::BayerRGGB, camlib::BayerGBRG, camlib::BayerGRBG,
                                                      camlib::BayerBGGR};

// Which colour the pattern puts at (x, y): 0 red, 1 green, 2 blue. Written out as the
// four 2 x 2 cells so that the test does not share the code's arithmetic.
int SiteColour(camlib::BayerPattern pattern, uint32_t x, uint32_t y)
{
    static const int cells[4][2][2] = {
        {{0, 1}, {1, 2}}, // RGGB
        {{1, 2}, {0, 1}}, // GBRG
        {{1, 0}, {2, 1}}, // GRBG
        {{2, 1}, {1, 0}}, // BGGR
    };
    return cells[pattern][y & 1][x & 1];
}

uint32_t Channel(const Rgb& c, int colour)
{
    return colour == 0 ? c.r : colour == 1 ? c.g : c.b;
}

// A mosaic of the scene, as a camera would deliver it (16-bit samples little-endian).
struct Mosaic {
    std::vector<uint8_t> bytes;
    FrameRecord frame{};

    Mosaic(camlib::ImageFormat format, camlib::BayerPattern pattern, uint32_t width, uint32_t height,
           const Scene& scene)
    {
        const uint32_t sampleBytes = format == camlib::Bayer16 ? 2 : 1;
        bytes.resize(size_t(width) * height * sampleBytes);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t v = Channel(scene(x, y), SiteColour(pattern, x, y));
                const size_t at = (size_t(y) * width + x) * sampleBytes;
                bytes[at] = uint8_t(v);
                if (sampleBytes == 2) {
                    bytes[at + 1] = uint8_t(v >> 8);
                }
            }
        }
        frame.imageBuffer = bytes.data();
        frame.imageBufferSize = uint32_t(bytes.size());
        frame.imageSize = frame.imageBufferSize;
        frame.width = width;
        frame.height = height;
        frame.format = format;
        frame.bitDepth = format == camlib::Bayer16 ? 12 : 8;
        frame.bayerPattern = pattern;
    }
};

// Three separate planes of samples, no padding.
template <typename Sample> struct Planes {
    std::array<std::vector<Sample>, 3> plane;

    explicit Planes(size_t pixels)
    {
        for (auto& p : plane) {
            p.assign(pixels, 0);
        }
    }
    camlib::ErrorCode Interpolate(const FrameRecord& frame)
    {
        return camlib::InterpolateBayerFrame(frame, plane[0].data(), plane[1].data(), plane[2].data(), 0, 0);
    }
    Rgb At(size_t i) const { return {plane[0][i], plane[1][i], plane[2][i]}; }
};

void ExpectSame(const Rgb& got, const Rgb& want, const std::string& where)
{
    EXPECT_EQ(got.r, want.r) << "red " << where;
    EXPECT_EQ(got.g, want.g) << "green " << where;
    EXPECT_EQ(got.b, want.b) << "blue " << where;
}

template <typename Sample>
void CheckScene(camlib::ImageFormat format, uint32_t width, uint32_t height, const Scene& scene,
                bool interiorOnly)
{
    for (const auto pattern : Patterns) {
        Mosaic mosaic(format, pattern, width, height, scene);
        Planes<Sample> out(size_t(width) * height);
        ASSERT_EQ(out.Interpolate(mosaic.frame), camlib::ErrSuccess);
        const uint32_t margin = interiorOnly ? 1 : 0;
        for (uint32_t y = margin; y + margin < height; ++y) {
            for (uint32_t x = margin; x + margin < width; ++x) {
                ExpectSame(out.At(size_t(y) * width + x), scene(x, y),
                           "pattern " + std::to_string(pattern) + " at " + std::to_string(x) + "," +
                               std::to_string(y) + " of " + std::to_string(width) + "x" +
                               std::to_string(height));
            }
        }
    }
}

TEST(InterpolateBayer, FlatColourComesBackEverywhereInEveryPhase)
{
    const Scene flat8 = [](uint32_t, uint32_t) { return Rgb{200, 100, 30}; };
    const Scene flat16 = [](uint32_t, uint32_t) { return Rgb{3000, 1500, 4095}; };
    const std::array<std::array<uint32_t, 2>, 4> sizes = {{{2, 2}, {6, 5}, {7, 4}, {3, 3}}};
    for (const auto& size : sizes) {
        CheckScene<uint8_t>(camlib::Bayer8, size[0], size[1], flat8, false);
        CheckScene<uint16_t>(camlib::Bayer16, size[0], size[1], flat16, false);
    }
}

// Bilinear interpolation reproduces a linear ramp exactly, so any neighbour taken from
// the wrong row, column or colour shows up inside the frame.
TEST(InterpolateBayer, LinearRampsAreExactInsideTheFrame)
{
    const Scene ramp = [](uint32_t x, uint32_t y) {
        return Rgb{10 + 6 * x + 4 * y, 40 + 2 * x + 8 * y, 250 - 5 * x - 3 * y};
    };
    const Scene ramp16 = [&](uint32_t x, uint32_t y) {
        const Rgb c = ramp(x, y);
        return Rgb{c.r * 16, c.g * 16, c.b * 16};
    };
    CheckScene<uint8_t>(camlib::Bayer8, 9, 8, ramp, true);
    CheckScene<uint16_t>(camlib::Bayer16, 9, 8, ramp16, true);
}

// The layouts the program's callers use: the display's 24-bit rows (blue first, rows
// padded to 4 bytes) and the TIFF writer's packed red-green-blue rows of bytes or of
// 16-bit samples. Bytes outside the pixels must stay untouched.
TEST(InterpolateBayer, PaddingsPlaceSamplesWhereCallersExpectThem)
{
    constexpr uint32_t width = 5;
    constexpr uint32_t height = 3;
    constexpr uint8_t untouched = 0xEE;
    const struct {
        const char* caller;
        camlib::ImageFormat format;
        uint32_t sampleBytes;
        std::array<uint32_t, 3> offset; // sample offset of red, green, blue in a pixel
        uint32_t rowBytes;
        Rgb colour;
    } cases[] = {
        {"display", camlib::Bayer8, 1, {2, 1, 0}, 16, {200, 100, 30}},
        {"tiff 8-bit", camlib::Bayer8, 1, {0, 1, 2}, 15, {200, 100, 30}},
        {"tiff 16-bit", camlib::Bayer16, 2, {0, 1, 2}, 30, {3000, 1500, 4095}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        Mosaic mosaic(c.format, camlib::BayerGRBG, width, height,
                      [&](uint32_t, uint32_t) { return c.colour; });
        const uint32_t pixelBytes = 3 * c.sampleBytes;
        const uint32_t linePadding = c.rowBytes - width * pixelBytes;
        std::vector<uint8_t> out(size_t(c.rowBytes) * height + 8, untouched);
        uint8_t* start = out.data();
        ASSERT_EQ(camlib::InterpolateBayerFrame(mosaic.frame, start + c.offset[0] * c.sampleBytes,
                                                start + c.offset[1] * c.sampleBytes,
                                                start + c.offset[2] * c.sampleBytes, 2, linePadding),
                  camlib::ErrSuccess);
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* row = start + size_t(y) * c.rowBytes;
            for (uint32_t x = 0; x < width; ++x) {
                for (int colour = 0; colour < 3; ++colour) {
                    uint32_t sample = 0;
                    std::memcpy(&sample, row + x * pixelBytes + c.offset[colour] * c.sampleBytes,
                                c.sampleBytes);
                    EXPECT_EQ(sample, Channel(c.colour, colour)) << x << "," << y << " colour " << colour;
                }
            }
            for (uint32_t i = width * pixelBytes; i < c.rowBytes; ++i) {
                EXPECT_EQ(row[i], untouched) << "row padding " << y;
            }
        }
        for (size_t i = size_t(c.rowBytes) * height; i < out.size(); ++i) {
            EXPECT_EQ(out[i], untouched) << "past the end";
        }
    }
}

TEST(InterpolateBayer, RefusesBuffersShorterThanTheGeometryAndOtherFormats)
{
    const Scene flat = [](uint32_t, uint32_t) { return Rgb{1, 2, 3}; };
    Mosaic bayer8(camlib::Bayer8, camlib::BayerRGGB, 4, 4, flat);
    Mosaic bayer16(camlib::Bayer16, camlib::BayerRGGB, 4, 4, flat);
    Planes<uint16_t> out(16);

    FrameRecord shortBy1 = bayer8.frame;
    shortBy1.imageBufferSize -= 1;
    FrameRecord halfOf16 = bayer16.frame;
    halfOf16.imageBufferSize = 16; // one byte a pixel is not enough for 16-bit samples
    FrameRecord noBuffer = bayer8.frame;
    noBuffer.imageBuffer = nullptr;
    FrameRecord mono = bayer8.frame;
    mono.format = camlib::Mono8;
    FrameRecord badPattern = bayer8.frame;
    badPattern.bayerPattern = 4;

    const struct {
        const char* what;
        const FrameRecord* frame;
        camlib::ErrorCode expected;
    } cases[] = {
        {"one byte short", &shortBy1, camlib::ErrBufferTooSmall},
        {"16-bit frame with an 8-bit sized buffer", &halfOf16, camlib::ErrBufferTooSmall},
        {"no buffer", &noBuffer, camlib::ErrBufferTooSmall},
        {"not a mosaic", &mono, camlib::ErrBadParameter},
        {"unknown pattern", &badPattern, camlib::ErrBadParameter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(out.Interpolate(*c.frame), c.expected) << c.what;
        for (const auto& plane : out.plane) {
            for (auto sample : plane) {
                ASSERT_EQ(sample, 0) << c.what << ": nothing may be written";
            }
        }
    }
}

// Frames one pixel wide or high have no neighbour on one side; each site keeps its own
// sample and nothing is read outside the exact-size buffer (ASan checks that).
TEST(InterpolateBayer, FramesOnePixelWideOrHighStayInBounds)
{
    const Scene scene = [](uint32_t x, uint32_t y) { return Rgb{10 + x + y, 20 + x + y, 30 + x + y}; };
    const std::array<std::array<uint32_t, 2>, 4> sizes = {{{1, 1}, {1, 5}, {6, 1}, {2, 1}}};
    for (const auto& size : sizes) {
        for (const auto pattern : Patterns) {
            for (auto format : {camlib::Bayer8, camlib::Bayer16}) {
                Mosaic mosaic(format, pattern, size[0], size[1], scene);
                mosaic.bytes.shrink_to_fit();
                Planes<uint16_t> out(size_t(size[0]) * size[1]);
                // 16-bit planes also hold byte outputs: read the low byte of each sample then.
                ASSERT_EQ(camlib::InterpolateBayerFrame(mosaic.frame, out.plane[0].data(),
                                                        out.plane[1].data(), out.plane[2].data(),
                                                        format == camlib::Bayer8 ? 1 : 0, 0),
                          camlib::ErrSuccess);
                for (uint32_t y = 0; y < size[1]; ++y) {
                    for (uint32_t x = 0; x < size[0]; ++x) {
                        const int colour = SiteColour(pattern, x, y);
                        const uint32_t got = out.plane[colour][size_t(y) * size[0] + x] &
                                             (format == camlib::Bayer8 ? 0xFF : 0xFFFF);
                        EXPECT_EQ(got, Channel(scene(x, y), colour))
                            << size[0] << "x" << size[1] << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

} // namespace

namespace {

// A mosaic whose rows are read straight from a frame's buffer.
class FrameRows : public camlib::BayerMosaic {
public:
    explicit FrameRows(const FrameRecord& frame)
        : BayerMosaic(frame.width, frame.height, frame.bayerPattern),
          m_bytes(static_cast<const uint8_t*>(frame.imageBuffer)),
          m_rowBytes(size_t(frame.width) * (frame.format == camlib::Bayer16 ? 2 : 1))
    {
    }
    const uint8_t* Row(uint32_t y, uint8_t*) const override { return m_bytes + y * m_rowBytes; }

private:
    const uint8_t* m_bytes;
    size_t m_rowBytes;
};

// The same rows, copied into the scratch as callers that narrow samples do.
class CopiedRows : public FrameRows {
public:
    CopiedRows(const FrameRecord& frame, bool wide) : FrameRows(frame), m_wide(wide) {}
    const uint8_t* Row(uint32_t y, uint8_t* scratch) const override
    {
        std::memcpy(scratch, FrameRows::Row(y, scratch), size_t(Width()) * (m_wide ? 2 : 1));
        return scratch;
    }

private:
    bool m_wide;
};

constexpr uint8_t Guard = 0xA5;

// InterpolateBayerFrame's pixels in the row-wise layouts.
std::vector<uint8_t> WholeFrame(const FrameRecord& frame, camlib::BayerOutput output, int shift)
{
    const size_t pixels = size_t(frame.width) * frame.height;
    if (output == camlib::BayerOutput::Rgb16) {
        std::vector<uint16_t> rgb(3 * pixels);
        camlib::InterpolateBayerFrame(frame, rgb.data(), rgb.data() + 1, rgb.data() + 2, 2, 0);
        std::vector<uint8_t> bytes;
        for (uint16_t sample : rgb) {
            const auto shifted = uint16_t(sample << shift);
            bytes.insert(bytes.end(), {uint8_t(shifted), uint8_t(shifted >> 8)});
        }
        return bytes;
    }
    std::vector<uint8_t> rgb(3 * pixels);
    camlib::InterpolateBayerFrame(frame, rgb.data(), rgb.data() + 1, rgb.data() + 2, 2, 0);
    if (output == camlib::BayerOutput::Rgb8)
        return rgb;
    std::vector<uint8_t> bgrx;
    for (size_t i = 0; i < pixels; ++i)
        bgrx.insert(bgrx.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0xFF});
    return bgrx;
}

size_t PixelBytes(camlib::BayerOutput output)
{
    return output == camlib::BayerOutput::Bgrx8 ? 4 : output == camlib::BayerOutput::Rgb8 ? 3 : 6;
}

// Interpolates in bands of `bandRows`, last band first, into rows followed by guard bytes.
std::vector<uint8_t> InBands(const camlib::BayerMosaic& mosaic, camlib::BayerOutput output, int shift,
                             uint32_t bandRows)
{
    const size_t rowBytes = mosaic.Width() * PixelBytes(output);
    std::vector<uint8_t> out(rowBytes * mosaic.Height() + 64, Guard);
    std::vector<uint8_t> scratch(camlib::BayerScratchBytes(mosaic.Width(), output));
    for (uint32_t first = (mosaic.Height() - 1) / bandRows * bandRows;; first -= bandRows) {
        const uint32_t count = std::min(bandRows, mosaic.Height() - first);
        camlib::InterpolateBayerRows(mosaic, output, shift, first, count, out.data() + first * rowBytes,
                                     rowBytes, scratch.data());
        if (first == 0)
            break;
    }
    return out;
}

std::vector<uint8_t> Guarded(std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.end(), 64, Guard);
    return bytes;
}

class InterpolateBayerRowsOn : public testing::TestWithParam<camlib::VectorLevel> {
protected:
    void SetUp() override { camlib::LimitVectorLevel(GetParam()); }
    void TearDown() override { camlib::LimitVectorLevel(camlib::VectorLevel::Avx2); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Levels, InterpolateBayerRowsOn,
                         testing::Values(camlib::VectorLevel::Baseline, camlib::VectorLevel::Avx2),
                         [](const testing::TestParamInfo<camlib::VectorLevel>& info) {
                             return info.param == camlib::VectorLevel::Avx2 ? "Avx2" : "Baseline";
                         });

// Every width up to well past the vector steps, every phase of the pattern, in bands of one
// to three rows, from the frame or through the scratch.
TEST_P(InterpolateBayerRowsOn, MatchTheWholeFrameInEveryLayoutAndBand)
{
    std::mt19937 random(7);
    const camlib::BayerOutput outputs[] = {camlib::BayerOutput::Bgrx8, camlib::BayerOutput::Rgb8,
                                           camlib::BayerOutput::Rgb16};
    for (const auto output : outputs) {
        const bool wide = output == camlib::BayerOutput::Rgb16;
        for (uint32_t width = 1; width <= 100; ++width) {
            for (uint32_t height : {1u, 2u, 3u, 6u}) {
                const auto pattern = Patterns[(width + height) % 4];
                Mosaic mosaic(wide ? camlib::Bayer16 : camlib::Bayer8, pattern, width, height,
                              [](uint32_t, uint32_t) {
                                  return Rgb{0, 0, 0};
                              });
                // Noise, or the extremes that rounding errors show most in.
                const bool extremes = width % 3 == 0;
                for (auto& byte : mosaic.bytes)
                    byte = extremes ? (random() & 1 ? 0xFF : 0) : uint8_t(random());
                for (int shift : wide ? std::vector<int>{0, 4} : std::vector<int>{0}) {
                    SCOPED_TRACE(testing::Message() << "output " << int(output) << " width " << width
                                                    << " height " << height << " shift " << shift);
                    const std::vector<uint8_t> expected = Guarded(WholeFrame(mosaic.frame, output, shift));
                    FrameRows direct(mosaic.frame);
                    CopiedRows copied(mosaic.frame, wide);
                    for (uint32_t bandRows : {1u, 2u, 3u})
                        ASSERT_EQ(InBands(direct, output, shift, bandRows), expected)
                            << bandRows << "-row bands";
                    ASSERT_EQ(InBands(copied, output, shift, 2), expected) << "rows through the scratch";
                }
            }
        }
    }
}

// The four-neighbour averages depend on the samples only through the sums of two pairs
// (a + b and c + d, each 0 to 510). One mosaic per second sum puts every first sum at a
// chroma site of its middle row, across and diagonally, on even and on odd columns.
TEST_P(InterpolateBayerRowsOn, EverySumOfFourNeighboursRoundsAsTheSitesDo)
{
    constexpr uint32_t Sums = 511;
    for (uint32_t offset : {0u, 1u}) {
        // Red on the middle row, on even columns (GBRG) or odd ones (BGGR).
        const auto pattern = offset == 0 ? camlib::BayerGBRG : camlib::BayerBGGR;
        const uint32_t width = 2 * Sums + 4 + offset;
        for (uint32_t second = 0; second < Sums; ++second) {
            Mosaic mosaic(camlib::Bayer8, pattern, width, 3, [](uint32_t, uint32_t) { return Rgb{0, 0, 0}; });
            uint8_t* up = mosaic.bytes.data();
            uint8_t* cur = up + width;
            uint8_t* down = cur + width;
            const uint8_t above = uint8_t(std::min(second, 255u)), below = uint8_t(second - above);
            for (uint32_t k = 0; k + 1 < width / 2; ++k) {
                const uint32_t x = 2 * k + 1 + offset; // neighbours of the chroma sites x - 1 and x + 1
                up[x] = cur[x] = uint8_t(k / 2);       // consecutive pairs sum to 0, 1, 2, ...
                down[x] = uint8_t(k % 2 ? second / 2 : second - second / 2);
                up[x + 1] = above;
                down[x + 1] = below;
            }
            // The averages are the same for every layout; the stores are checked above.
            FrameRows rows(mosaic.frame);
            ASSERT_EQ(InBands(rows, camlib::BayerOutput::Bgrx8, 0, 3),
                      Guarded(WholeFrame(mosaic.frame, camlib::BayerOutput::Bgrx8, 0)))
                << "second sum " << second << " offset " << offset;
        }
    }
}
