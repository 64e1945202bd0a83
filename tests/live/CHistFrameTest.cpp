#include "live/CHistFrame.h"
#include "FakeFrameHost.h"
#include "TestFrames.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Curve = qRgb(0, 0, 200);

class CHistFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::strcpy(description.serialNumber, "S");
        std::strcpy(description.displayName, "N");
        description.uniqueId = 7;
        ASSERT_TRUE(frame->Create(description));
        frame->show();
    }

    // What the client area shows now.
    QImage Client() { return frame->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    int CountColour(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }

    FakeFrameHost host;
    camlib::CameraDescription description{};
    CHistFrame* frame = new CHistFrame(host); // the MDI area owns it once created
};

TEST_F(CHistFrameTest, IsAFixedWindowWithTheHistogramTitle)
{
    EXPECT_EQ(frame->windowTitle(), "S (N) - Histogram");
    EXPECT_EQ(frame->widget()->size(), QSize(234, 104));
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(CountColour(Client(), White), 234 * 104); // no frame yet: the curve lies on the bottom edge
}

TEST_F(CHistFrameTest, DrawsAPeakForAOneGreyFrame)
{
    TestFrame grey = MakeFrame(camlib::Mono8, 640, 480, 8);
    std::fill(grey.pixels.begin(), grey.pixels.end(), 0x80);
    frame->UpdateHistogram(grey.record);
    const QImage client = Client();
    EXPECT_EQ(client.pixel(117, 1), Curve);
    EXPECT_EQ(client.pixel(117, 0), White);
    EXPECT_EQ(client.pixel(10, 103), White);
    EXPECT_EQ(client.pixel(200, 103), White);
    EXPECT_GT(CountColour(client, Curve), 100); // the two flanks of the peak
    EXPECT_EQ(CountColour(client, White) + CountColour(client, Curve), 234 * 104);
}

TEST_F(CHistFrameTest, EachFrameReplacesTheLast)
{
    TestFrame wide = MakeFrame(camlib::Mono16, 64, 64, 12);
    for (size_t i = 0; i < wide.pixels.size(); i += 2) {
        wide.pixels[i] = 0xFF;
        wide.pixels[i + 1] = 0x0F;
    }
    frame->UpdateHistogram(wide.record);
    // Bin 255 ends the curve at (233, 1); like any line's end point, that pixel is left out.
    EXPECT_EQ(Client().pixel(233, 2), Curve);

    const TestFrame colour = MakeFrame(camlib::Rgb24, 64, 64, 8);
    frame->UpdateHistogram(colour.record);
    EXPECT_EQ(CountColour(Client(), White), 234 * 104);
}

} // namespace
