#include "live/CImageView.h"

#include "TestFrames.h"

#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

struct ShownView {
    CImageView view{nullptr};

    ShownView(QSize client, uint32_t width, uint32_t height)
    {
        view.resize(client);
        view.show();
        TestFrame frame = MakeFrame(Mono8, width, height, 8);
        std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(0x80));
        frame.ancillary = {0x01, 0xA0};
        frame.Attach();
        view.DisplayFrame(frame.record);
    }

    QImage Grab() { return view.viewport()->grab().toImage(); }
};

bool IsBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

} // namespace

TEST(ImageView, OneToOneIsCentredOnBlackOrScrolls)
{
    ShownView large({800, 600}, 640, 480);
    EXPECT_EQ(large.view.DrawOffset(), QPoint(80, 60));
    const QImage picture = large.Grab();
    EXPECT_TRUE(IsBlack(picture.pixel(0, 0)));
    EXPECT_TRUE(IsBlack(picture.pixel(79, 300)));
    EXPECT_TRUE(IsBlack(picture.pixel(720, 540)));
    EXPECT_EQ(qGray(picture.pixel(80, 60)), 0x80);
    EXPECT_EQ(qGray(picture.pixel(719, 539)), 0x80);

    ShownView small({600, 400}, 640, 480);
    EXPECT_EQ(small.view.DrawOffset(), QPoint(0, 0));
    EXPECT_EQ(small.view.ScrollSize(), QSize(639, 479));
}

TEST(ImageView, StretchFillsTheViewWithoutScrolling)
{
    ShownView shown({300, 500}, 640, 480);
    shown.view.SetStretched(true);
    EXPECT_EQ(shown.view.DrawOffset(), QPoint(0, 0));
    EXPECT_EQ(shown.view.ScrollSize(), shown.view.viewport()->size());
    EXPECT_EQ(shown.view.horizontalScrollBar()->maximum(), 0);
    const QImage picture = shown.Grab();
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 499), QPoint(299, 499)})
        EXPECT_EQ(qGray(picture.pixel(corner)), 0x80);
}

TEST(ImageView, AncillaryTextIsDrawnInRedAtTheTopLeft)
{
    ShownView shown({200, 100}, 200, 100);
    auto redPixels = [&] {
        const QImage picture = shown.Grab();
        int count = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                count += qRed(pixel) > 100 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
            }
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    shown.view.Options().showAncillary = true;
    TestFrame frame = MakeFrame(Mono8, 200, 100, 8); // black, so the text's edges stay red
    frame.ancillary = {0x01, 0xA0};
    frame.Attach();
    shown.view.DisplayFrame(frame.record);
    EXPECT_EQ(shown.view.AncillaryText(), "01A0");
    EXPECT_GT(redPixels(), 5);
}
