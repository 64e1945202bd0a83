#include "live/CHistFrame.h"
#include "FakeFrameHost.h"
#include "TestFrames.h"
#include "live/CHistView.h"

#include <QAction>
#include <QImage>
#include <QMenu>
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
        frame = new CHistFrame(host, description); // the MDI area owns it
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
    CHistFrame* frame = nullptr;
};

TEST_F(CHistFrameTest, OpensAt234By104WithTheHistogramTitleAndMayBeEnlarged)
{
    EXPECT_EQ(frame->windowTitle(), "S (N) - Histogram");
    EXPECT_EQ(frame->widget()->size(), QSize(234, 104));
    EXPECT_EQ(frame->minimumSize(), frame->size()) << "enlarged, never made smaller";
    EXPECT_GT(frame->maximumSize().width(), frame->width());
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(CountColour(Client(), White), 234 * 104); // no frame yet: the curve lies on the bottom edge

    QStringList items;
    for (QAction* action : frame->ContextMenu()->actions())
        items << action->text();
    EXPECT_EQ(items.join('|').toStdString(), "Log scale|Show min, max and mean");
    frame->ContextMenu()->actions()[0]->trigger();
    EXPECT_TRUE(frame->IsLogScale());
    frame->ContextMenu()->actions()[1]->trigger();
    EXPECT_TRUE(frame->IsShowingSummary());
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

    const TestFrame unknown = MakeFrame(99, 64, 64, 8);
    frame->UpdateHistogram(unknown.record);
    EXPECT_EQ(CountColour(Client(), White), 234 * 104) << "a format it cannot read is flat";
}

TEST_F(CHistFrameTest, ColourFramesDrawRedGreenAndBlueCurvesOnOneScale)
{
    // Half the pixels pure red, half (0x80, 0x40, 0x80): red peaks at 255 and 128, green at
    // 0 and 64, blue at 0 and 128, all as high as each other.
    TestFrame colour = MakeFrame(camlib::Rgb24, 64, 64, 8);
    for (size_t i = 0; i < 64 * 64; ++i) {
        const bool red = i % 2 == 0;
        colour.pixels[3 * i] = red ? 255 : 0x80;
        colour.pixels[3 * i + 1] = red ? 0 : 0x40;
        colour.pixels[3 * i + 2] = red ? 0 : 0x80;
    }
    frame->UpdateHistogram(colour.record);
    frame->resize(frame->width() + 234, frame->height() + 104); // the user enlarges it
    const QImage client = Client();
    ASSERT_EQ(client.size(), QSize(468, 208));
    // Bin 128 at x = 128 * 468 / 256, its peak at 208 - 2048 / 10; blue is drawn last.
    EXPECT_EQ(client.pixel(234, 4), qRgb(0, 0, 200));
    for (QRgb colour : {qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 200)})
        EXPECT_GT(CountColour(client, colour), 150) << std::hex << colour;
    EXPECT_EQ(client.pixel(465, 3), White);

    CHistFrame::Picture picture;
    ASSERT_TRUE(frame->TracePicture(QSize(234, 104), picture));
    EXPECT_EQ(CHistView::SummaryText(picture).toStdString(),
              "R min 128 max 255 mean 191.5\nG min 0 max 64 mean 32.0\nB min 0 max 128 mean 64.0");

    // On a log scale a single pixel's bin rises well above the bottom.
    colour.pixels[0] = 7;
    frame->UpdateHistogram(colour.record);
    frame->SetLogScale(true);
    ASSERT_TRUE(frame->TracePicture(QSize(256, 104), picture));
    EXPECT_EQ(picture.curves[0][8].y(), 104 - 9) << "log(2) / log(2049) of 104";
    frame->SetLogScale(false);
    ASSERT_TRUE(frame->TracePicture(QSize(256, 104), picture));
    EXPECT_EQ(picture.curves[0][8].y(), 103);
}

} // namespace
