#include "live/PixelProbe.h"

#include <gtest/gtest.h>
#include <vector>

using namespace camlib;

namespace {

// Buffer, sizes and bit depth stay zero: the static Describe is handed the bytes separately.
FrameRecord Geometry(uint32_t format, uint32_t width, uint32_t height, uint32_t pattern = BayerRGGB)
{
    FrameRecord record{};
    record.format = format;
    record.width = width;
    record.height = height;
    record.bayerPattern = pattern;
    return record;
}

} // namespace

TEST(PixelProbe, ReadsTheRawSamplesOfEveryLayout)
{
    struct Case {
        FrameRecord geometry;
        std::vector<uint8_t> bytes;
        uint32_t x, y;
        const char* expected;
    };
    const Case cases[] = {
        {Geometry(Mono8, 2, 2), {1, 2, 3, 4}, 1, 1, "Mono8 4"},
        {Geometry(Mono16, 2, 1), {0, 0, 0xBC, 0x0A}, 1, 0, "Mono16 2748"},
        // Two 12-bit samples in three bytes: 0xABC and 0x123.
        {Geometry(Mono12Packed, 2, 1), {0xAB, 0xC3, 0x12}, 0, 0, "Mono12Packed 2748"},
        {Geometry(Mono12Packed, 2, 1), {0xAB, 0xC3, 0x12}, 1, 0, "Mono12Packed 291"},
        // Groups run across row ends: pixel (0, 1) of a 3-wide frame is the second of group 1.
        {Geometry(Mono12Packed, 3, 2), {0, 0, 0, 0, 0x05, 0x7F}, 0, 1, "Mono12Packed 2037"},
        {Geometry(Bayer8, 2, 2), {10, 20, 30, 40}, 0, 0, "Bayer8 R 10"},
        {Geometry(Bayer8, 2, 2), {10, 20, 30, 40}, 1, 1, "Bayer8 B 40"},
        {Geometry(Bayer8, 2, 2, BayerGBRG), {10, 20, 30, 40}, 0, 1, "Bayer8 R 30"},
        {Geometry(Bayer16, 2, 1, BayerGRBG), {0, 0, 0xFF, 0x3F}, 1, 0, "Bayer16 R 16383"},
        {Geometry(Bayer12Packed, 2, 1, BayerBGGR), {0xAB, 0xC3, 0x12}, 1, 0, "Bayer12Packed G 291"},
        {Geometry(Rgb24, 1, 1), {1, 2, 3}, 0, 0, "Rgb24 R 1 G 2 B 3"},
        {Geometry(Bgra32, 1, 1), {1, 2, 3, 255}, 0, 0, "Bgra32 R 3 G 2 B 1"},
        {Geometry(Rgb48, 1, 1), {1, 0, 2, 0, 0, 1}, 0, 0, "Rgb48 R 1 G 2 B 256"},
        {Geometry(Yuv422, 2, 1), {100, 1, 200, 2}, 1, 0, "Yuv422 Y 2 U 100 V 200"},
        {Geometry(Yuv411, 4, 1), {100, 1, 2, 200, 3, 4}, 2, 0, "Yuv411 Y 3 U 100 V 200"},
        {Geometry(Yuv444, 2, 1), {0, 0, 0, 100, 5, 200}, 1, 0, "Yuv444 Y 5 U 100 V 200"},
        // Bit streams from each sample's lowest bit: 0x321 and 0x654; 0x3FF, 0x000, 0x1AA, 0x155.
        {Geometry(Mono12p, 2, 1), {0x21, 0x43, 0x65}, 0, 0, "Mono12p 801"},
        {Geometry(Mono12p, 2, 1), {0x21, 0x43, 0x65}, 1, 0, "Mono12p 1620"},
        {Geometry(Bayer12p, 2, 2, BayerGRBG), {0, 0, 0, 0x21, 0x43, 0x65}, 0, 1, "Bayer12p B 801"},
        {Geometry(Mono10p, 4, 1), {0xFF, 0x03, 0xA0, 0x5A, 0x55}, 0, 0, "Mono10p 1023"},
        {Geometry(Mono10p, 4, 1), {0xFF, 0x03, 0xA0, 0x5A, 0x55}, 1, 0, "Mono10p 0"},
        {Geometry(Mono10p, 4, 1), {0xFF, 0x03, 0xA0, 0x5A, 0x55}, 2, 0, "Mono10p 426"},
        {Geometry(Bayer10p, 4, 1, BayerRGGB), {0xFF, 0x03, 0xA0, 0x5A, 0x55}, 3, 0, "Bayer10p G 341"},
        // GigE Vision's packing: 0x201 and 0x103.
        {Geometry(Mono10Packed, 2, 1), {0x80, 0x31, 0x40}, 0, 0, "Mono10Packed 513"},
        {Geometry(Bayer10Packed, 2, 1, BayerRGGB), {0x80, 0x31, 0x40}, 1, 0, "Bayer10Packed G 259"},
        {Geometry(Yuv422Yuyv, 2, 1), {1, 100, 2, 200}, 1, 0, "Yuv422Yuyv Y 2 U 100 V 200"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelProbe::Describe(c.geometry, c.bytes.data(), c.bytes.size(), c.x, c.y).toStdString(),
                  c.expected);
    }
}

TEST(PixelProbe, NeverReadsOutsideWhatTheFrameDelivered)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    // Outside the frame, or past a short frame's last byte, or an unknown format: nothing.
    EXPECT_EQ(PixelProbe::Describe(Geometry(Mono8, 2, 2), bytes.data(), 4, 2, 0), "");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Mono8, 4, 4), bytes.data(), 5, 1, 1), "");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Mono8, 4, 4), bytes.data(), 5, 0, 1), "Mono8 5");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Rgb24, 2, 1), bytes.data(), 5, 1, 0), "");
    // A group cut short still holds its first pixel, whose bits arrived.
    EXPECT_EQ(PixelProbe::Describe(Geometry(Mono12Packed, 4, 1), bytes.data(), 5, 2, 0), "Mono12Packed 64");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Mono12Packed, 4, 1), bytes.data(), 5, 3, 0), "");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Yuv422, 2, 1), bytes.data(), 3, 0, 0), "Yuv422 Y 2 U 1 V 3");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Yuv422, 2, 1), bytes.data(), 3, 1, 0), "");
    EXPECT_EQ(PixelProbe::Describe(Geometry(99, 1, 1), bytes.data(), 5, 0, 0), "");
    EXPECT_EQ(PixelProbe::Describe(Geometry(Mono8, 0xFFFF, 0xFFFF), bytes.data(), 5, 0xFFFE, 0xFFFE), "");

    // The copy holds only the delivered bytes, not the buffer behind them.
    std::vector<uint8_t> buffer = {7, 8, 9, 10};
    FrameRecord record = Geometry(Mono8, 2, 2);
    record.imageBuffer = buffer.data();
    record.imageBufferSize = 4;
    record.imageSize = 3;
    PixelProbe probe;
    probe.Take(record);
    buffer[0] = 0;
    EXPECT_EQ(probe.Describe(0, 0), "Mono8 7");
    EXPECT_EQ(probe.Describe(1, 1), "");
    record.imageSize = 100; // a size past the buffer is held to the buffer
    probe.Take(record);
    EXPECT_EQ(probe.Describe(1, 1), "Mono8 10");
}
