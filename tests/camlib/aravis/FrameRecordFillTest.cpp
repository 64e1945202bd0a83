// Completed Aravis buffers turned into the program's frame records, with buffers filled
// by Aravis's in-process fake camera in the format under test.

#include "camlib/aravis/FrameStream.h"

#include <arv.h>
#include <gtest/gtest.h>

#include <vector>

namespace camlib::aravis {
namespace {

constexpr uint32_t WidthRegister = 0x100;
constexpr uint32_t HeightRegister = 0x104;
constexpr uint32_t PixelFormatRegister = 0x128;

class FrameRecordFillTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_camera.reset(arv_fake_camera_new("VT02"));
        ASSERT_TRUE(m_camera);
        arv_fake_camera_write_register(m_camera.get(), WidthRegister, 64);
        arv_fake_camera_write_register(m_camera.get(), HeightRegister, 48);
    }

    // Fills the program's buffer of `bytes` through Aravis and returns the record, which may
    // claim a smaller buffer than Aravis filled.
    FrameRecord Fill(uint32_t pixelFormat, size_t bytes, size_t recordBytes = 0)
    {
        arv_fake_camera_write_register(m_camera.get(), PixelFormatRegister, pixelFormat);
        m_pixels.assign(bytes, 0);
        FrameRecord frame{};
        frame.imageBuffer = m_pixels.data();
        frame.imageBufferSize = static_cast<uint32_t>(recordBytes != 0 ? recordBytes : bytes);
        GObjectPtr<ArvBuffer> buffer(arv_buffer_new_full(bytes, m_pixels.data(), &frame, nullptr));
        guint32 packetSize = 0;
        arv_fake_camera_fill_buffer(m_camera.get(), buffer.get(), &packetSize);
        FrameStream::FillRecord(buffer.get(), frame);
        return frame;
    }

    GObjectPtr<ArvFakeCamera> m_camera;
    std::vector<unsigned char> m_pixels;
};

TEST_F(FrameRecordFillTest, GoodFramesCarryGeometryFormatAndBayerPhase)
{
    FrameRecord mono = Fill(ARV_PIXEL_FORMAT_MONO_8, 64 * 48);
    EXPECT_EQ(mono.status, ErrSuccess);
    EXPECT_EQ(mono.width, 64u);
    EXPECT_EQ(mono.height, 48u);
    EXPECT_EQ(mono.format, Mono8);
    EXPECT_EQ(mono.bitDepth, 8u);
    EXPECT_EQ(mono.imageSize, 64u * 48u);

    FrameRecord mosaic = Fill(ARV_PIXEL_FORMAT_BAYER_GB_8, 64 * 48);
    EXPECT_EQ(mosaic.status, ErrSuccess);
    EXPECT_EQ(mosaic.format, Bayer8);
    EXPECT_EQ(mosaic.bayerPattern, BayerGBRG);

    FrameRecord wide = Fill(ARV_PIXEL_FORMAT_MONO_16, 64 * 48 * 2);
    EXPECT_EQ(wide.format, Mono16);
    EXPECT_EQ(wide.bitDepth, 16u);
}

TEST_F(FrameRecordFillTest, UnshowableOrShortFramesGetAnErrorStatusAndNoGeometry)
{
    FrameRecord planar = Fill(ARV_PIXEL_FORMAT_RGB_8_PLANAR, 64 * 48 * 3);
    EXPECT_EQ(planar.status, ErrInvalidSetup);
    EXPECT_EQ(planar.imageSize, 0u);
    EXPECT_EQ(planar.width, 0u);
}

TEST_F(FrameRecordFillTest, AFrameLargerThanItsBufferSaysSoWithItsGeometry)
{
    FrameRecord cut = Fill(ARV_PIXEL_FORMAT_MONO_16, 64 * 48); // half of what the frame needs
    EXPECT_EQ(cut.status, ErrBufferTooSmall);
    EXPECT_EQ(cut.imageSize, 0u);

    // The leader's geometry came, and asks for more than the record's buffer holds.
    FrameRecord outgrown = Fill(ARV_PIXEL_FORMAT_MONO_16, 64 * 48 * 2, 64 * 48);
    EXPECT_EQ(outgrown.status, ErrBufferTooSmall);
    EXPECT_EQ(outgrown.imageSize, 0u);
    EXPECT_EQ(outgrown.width, 64u);
    EXPECT_EQ(outgrown.height, 48u);
    EXPECT_EQ(outgrown.format, Mono16);
}

} // namespace
} // namespace camlib::aravis
