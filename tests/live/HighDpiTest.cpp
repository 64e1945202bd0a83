// The live view on a screen with a scale factor: one to one means one camera pixel on one device
// pixel. The suite runs at the screen's own ratio and again under QT_SCALE_FACTOR=2 (CTest).
#include "FakeStreamLibrary.h"
#include "LiveHarness.h"
#include "TestFrames.h"
#include "live/CImageView.h"
#include "live/LiveMenu.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

CameraHandle const Handle = reinterpret_cast<CameraHandle>(0x1234);

TEST(HighDpi, OneToOneShowsEachCameraPixelOnOneDevicePixel)
{
    CImageView view(nullptr);
    view.resize(120, 90);
    view.show();
    constexpr uint32_t Width = 40, Height = 30;
    TestFrame frame = MakeFrame(Mono8, Width, Height, 8);
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            frame.pixels[y * Width + x] = uint8_t(x * 5 + y * 3);
    frame.Attach();
    view.DisplayFrame(frame.record);

    const qreal ratio = view.viewport()->devicePixelRatioF();
    EXPECT_EQ(view.ShownSize(), QSize(int(std::ceil(Width / ratio)), int(std::ceil(Height / ratio))));
    const QImage picture = view.viewport()->grab().toImage();
    ASSERT_EQ(picture.width(), qRound(120 * ratio));
    const QPoint corner = view.DrawOffset() * ratio;
    int wrong = 0;
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x)
            wrong += qGray(picture.pixel(corner.x() + int(x), corner.y() + int(y))) != uint8_t(x * 5 + y * 3);
    EXPECT_EQ(wrong, 0) << "at a device pixel ratio of " << ratio;
    EXPECT_EQ(qGray(picture.pixel(corner.x() + int(Width), corner.y())), 0) << "black beside the image";
}

TEST(HighDpi, ScaleItemsSizeTheClientAreaInDevicePixels)
{
    FakeStreamLibrary library;
    LiveHarness live(library);
    live.host.area.resize(1600, 1200);
    ASSERT_TRUE(live.Open(Handle, 1000, 750));
    const qreal ratio = live.frame->devicePixelRatioF();
    // The smallest client area in the view's own pixels that shows that many device pixels.
    const auto covering = [ratio](int width, int height) {
        return QSize(int(std::ceil(width / ratio)), int(std::ceil(height / ratio)));
    };
    EXPECT_EQ(live.frame->View()->size(), covering(1000, 750));
    live.frame->ContextMenu()->Action(2017)->trigger(); // 50%
    EXPECT_EQ(live.frame->View()->size(), covering(500, 375));
}

} // namespace
