/*
 * Checks how the live image view places, scales, scrolls and reports the frames it is given, by
 * sending it made-up frames and then reading back its state or a grab of its viewport. The usual
 * path is to size and show a view, pass a frame to DisplayFrame, change the zoom or send a mouse
 * event, and compare single pixels with values worked out from the frame's formula. Order matters:
 * scroll bars change the viewport's size only once events are processed, and a conversion fits the
 * zoom and viewport size in force when DisplayFrame ran.
 */
#include "live/CImageView.h"

#include "TestFrames.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

// A shown view that already holds an even grey frame of 0x80, so that a black pixel in a grab can
// only be the border around the picture.
struct ShownView {
    CImageView view{nullptr};

    ShownView(QSize client, uint32_t width, uint32_t height)
    {
        view.resize(client);
        view.show();
        TestFrame frame = MakeFrame(Mono8, width, height, 8);
        std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(0x80));
        // These bytes come with the option for showing them untouched, which lets the ancillary
        // test check that a frame carrying such data draws no text by itself.
        frame.ancillary = {0x01, 0xA0};
        frame.Attach();
        view.DisplayFrame(frame.record);
    }

    // Grabs the viewport rather than the whole view, so pixel positions are the ones DrawOffset
    // uses and the scroll bars are not in the picture.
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
    // (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60. The picture therefore covers columns 80 to
    // 719 and rows 60 to 539, and the pixels below probe both sides of those edges.
    EXPECT_EQ(large.view.DrawOffset(), QPoint(80, 60));
    const QImage picture = large.Grab();
    EXPECT_TRUE(IsBlack(picture.pixel(0, 0)));
    EXPECT_TRUE(IsBlack(picture.pixel(79, 300)));
    EXPECT_TRUE(IsBlack(picture.pixel(720, 540)));
    EXPECT_EQ(qGray(picture.pixel(80, 60)), 0x80);
    EXPECT_EQ(qGray(picture.pixel(719, 539)), 0x80);

    ShownView small({600, 400}, 640, 480);
    EXPECT_EQ(small.view.DrawOffset(), QPoint(0, 0));
    // The scroll size is one less than the frame in each direction, 640 - 1 by 480 - 1.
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
    // 640 x 480 in 300 x 500 would leave black bands if the aspect were kept, so four grey corners
    // show that each direction is scaled on its own.
    for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 499), QPoint(299, 499)})
        EXPECT_EQ(qGray(picture.pixel(corner)), 0x80);
}

TEST(ImageView, AncillaryTextIsDrawnInRedAtTheTopLeft)
{
    ShownView shown({200, 100}, 200, 100);
    // Each call grabs afresh, so it sees the latest state. The green and blue limits keep the 0x80
    // grey out of the count, though its red of 128 passes the first test.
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

namespace {

// A 100 x 50 grey frame whose pixel (x, y) holds x + y.
void ShowRamp(CImageView& view)
{
    // The largest value is 99 + 49 = 148, so no sum wraps in a byte. The pixels are written in
    // place, which keeps the record's buffer pointer valid without another Attach.
    TestFrame frame = MakeFrame(Mono8, 100, 50, 8);
    for (uint32_t y = 0; y < 50; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            frame.pixels[y * 100 + x] = uint8_t(x + y);
    view.DisplayFrame(frame.record);
}

// `button` is the one that changed and `held` the state after the event, so a move passes NoButton
// for the first and a release NoButton for the second. sendEvent delivers before it returns, which
// is why the event can live on the stack.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

TEST(ImageView, ZoomKeepsThePointUnderTheAnchorAndStaysInItsRange)
{
    CImageView view(nullptr);
    view.resize(200, 100);
    view.show();
    ShowRamp(view);
    const QPointF anchor(130, 40);
    // While the image is smaller than the view it stays centred; larger, it grows around the anchor.
    view.SetZoom(3);
    EXPECT_EQ(view.ShownSize(), QSize(300, 150));
    const std::optional<QPoint> before = view.ImagePixelAt(anchor);
    ASSERT_TRUE(before);
    // Three steps lead from 3 to 8. The anchor must stay on the same image pixel after each of
    // them, not just at the end.
    for (int step = 0; step < 3; ++step) {
        view.ZoomIn(anchor);
        EXPECT_EQ(view.ImagePixelAt(anchor), before) << "zoom " << view.Zoom();
    }
    EXPECT_EQ(view.Zoom(), 8);
    // More steps than the range needs, so the last ones must stop at the limit.
    for (int step = 0; step < 30; ++step)
        view.ZoomIn();
    EXPECT_EQ(view.Zoom(), CImageView::MaxZoom);
    for (int step = 0; step < 40; ++step)
        view.ZoomOut();
    EXPECT_EQ(view.Zoom(), CImageView::MinZoom);
    // The 100 x 50 frame at a zoom of 1/16, for instance, is 6.25 x 3.125, which rounds up to 7 x
    // 4.
    EXPECT_EQ(view.ShownSize(), QSize(7, 4)) << "rounded up, never empty";

    // Back to one to one from a zoom that needed scroll bars: they go, the image is centred.
    view.SetZoom(8);
    view.SetZoom(1);
    // The viewport gets back the room of the scroll bars only when events run; the offset (200 -
    // 100) / 2, (100 - 50) / 2 needs the full size.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.viewport()->size(), QSize(200, 100));
    EXPECT_EQ(view.DrawOffset(), QPoint(50, 25));

    // Zooming ends "Scale"; one to one is the centred drawing again.
    view.SetStretched(true);
    view.SetZoom(1);
    EXPECT_FALSE(view.IsStretched());
    EXPECT_EQ(view.DrawOffset(), QPoint(50, 25));
}

TEST(ImageView, ZoomedPixelsAreSquaresAndFitKeepsTheAspect)
{
    CImageView view(nullptr);
    view.resize(200, 100);
    view.show();
    ShowRamp(view);
    view.SetZoom(8, QPointF(0, 0));
    // The image's top-left stays under the anchor: pixel (x, y) covers 8 x 8 view pixels.
    const QImage zoomed = view.viewport()->grab().toImage();
    // For example (23, 17) lies in image pixel (2, 2), which holds 4, and (199, 99) in pixel (24,
    // 12), which holds 36.
    for (QPoint at : {QPoint(0, 0), QPoint(7, 7), QPoint(8, 0), QPoint(23, 17), QPoint(199, 99)})
        EXPECT_EQ(qGray(zoomed.pixel(at)), at.x() / 8 + at.y() / 8) << at.x() << "," << at.y();

    view.resize(300, 300);
    view.FitToView();
    EXPECT_TRUE(view.IsFitted());
    // The smaller of 300 / 100 and 300 / 50 wins. The picture is then 300 x 150, which leaves (300
    // - 150) / 2 = 75 black rows above it.
    EXPECT_EQ(view.Zoom(), 3);
    EXPECT_EQ(view.DrawOffset(), QPoint(0, 75));
    QCoreApplication::processEvents(); // the scroll bars go
    EXPECT_EQ(view.viewport()->size(), QSize(300, 300));
    const QImage fitted = view.viewport()->grab().toImage();
    EXPECT_TRUE(IsBlack(fitted.pixel(150, 74)));
    EXPECT_EQ(qGray(fitted.pixel(299, 224)), 99 + 49);
    view.resize(800, 300); // fitting lasts through resizes
    // Now the height limits: 800 / 100 = 8, but 300 / 50 = 6.
    EXPECT_EQ(view.Zoom(), 6);
}

TEST(ImageView, WheelZoomsAroundThePointerAndDraggingPans)
{
    CImageView view(nullptr);
    view.resize(200, 100);
    view.show();
    ShowRamp(view);
    QWidget* viewport = view.viewport();
    view.SetZoom(4);
    const QPoint pointer(120, 30);
    const std::optional<QPoint> under = view.ImagePixelAt(pointer);
    // An angle delta of 120 is one notch of a usual wheel, and must make one zoom step, here from
    // 4 to 6.
    QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(view.Zoom(), 6);
    EXPECT_EQ(view.ImagePixelAt(pointer), under);

    view.SetZoom(4, QPointF(0, 0));
    // Read after the zoom, since zooming moves the scroll bars too; the drag is measured from
    // here.
    const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    SendMouse(viewport, QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
    // The pointer goes 30 left and 20 up, so the scroll values must grow by 30 and 20.
    SendMouse(viewport, QEvent::MouseMove, {70, 30}, Qt::NoButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, {70, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()),
              scroll + QPoint(30, 20))
        << "the picture follows the pointer";
    SendMouse(viewport, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view.horizontalScrollBar()->value(), scroll.x() + 30) << "no drag without the button";
}

TEST(ImageView, PointerTextTellsThePixelItsRawSamplesAndTheShownColour)
{
    CImageView view(nullptr);
    view.resize(40, 40);
    view.show();
    int changes = 0;
    QObject::connect(&view, &CImageView::PointerChanged, [&] { ++changes; });
    SendMouse(view.viewport(), QEvent::MouseMove, {20, 19}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view.PointerText(), "") << "no image yet";
    // A 2 x 2 Mono12Packed frame, centred at (19, 19): samples 0xABC, 0x123, 0x456, 0x789.
    TestFrame frame = MakeFrame(Mono12Packed, 2, 2, 12);
    // Each three bytes hold two samples, with the middle byte shared: AB C3 12 gives 0xABC from AB
    // and the high nibble C, and 0x123 from 12 and the low nibble 3.
    frame.pixels = {0xAB, 0xC3, 0x12, 0x45, 0x69, 0x78};
    frame.Attach();
    view.DisplayFrame(frame.record);
    EXPECT_GT(changes, 1) << "a new frame under the pointer is told";
    // The view pixel (20, 19) less the offset (19, 19) is image pixel (1, 0). Its sample 0x123 is
    // 291, and its upper eight bits, 0x12, are the 18 shown.
    EXPECT_EQ(view.PointerText(), "(1, 0) Mono12Packed 291, shown 18");
    SendMouse(view.viewport(), QEvent::MouseMove, {19, 20}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view.PointerText(), "(0, 1) Mono12Packed 1110, shown 69");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.viewport(), &leave);
    EXPECT_EQ(view.PointerText(), "");
}

// Shrunk, the frame is converted at the view's size: a one-pixel checkerboard shows grey,
// only the part in view is converted, and a pan between frames shows the rest from the copy
// the view keeps of a frame it shows in part.
TEST(ImageView, ShrunkViewsAverageAndPanFromTheirCopy)
{
    CImageView view(nullptr);
    view.resize(100, 100);
    view.show();
    TestFrame frame = MakeFrame(Mono8, 400, 200, 8);
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 400; ++x)
            frame.pixels[y * 400 + x] = x < 200 ? ((x + y) % 2 ? 255 : 0) : 40;
    frame.Attach();
    view.DisplayFrame(frame.record);
    view.SetZoom(0.5, QPointF(0, 0));
    view.DisplayFrame(frame.record);
    QCoreApplication::processEvents(); // the scroll bars settle
    // The frame is shown again because the scroll bars may have changed the viewport, and the
    // width checked below belongs to the settled size.
    view.DisplayFrame(frame.record);
    const QSize client = view.viewport()->size();
    EXPECT_EQ(view.FrameSize(), QSize(400, 200));
    EXPECT_EQ(view.Image().Width(), uint32_t(client.width())) << "converted at the view's size";
    const QImage left = view.viewport()->grab().toImage();
    // At half size a view pixel averages a 2 x 2 block of two 255s and two 0s, 127.5, which may
    // round either way. Picking single pixels would give 0 or 255 instead.
    for (QPoint at : {QPoint(0, 0), QPoint(50, 40), QPoint(client.width() - 1, client.height() - 1)})
        EXPECT_NEAR(qGray(left.pixel(at)), 127.5, 0.5) << at.x() << "," << at.y();

    // No frame is displayed after this move, so the flat 40 of the right half can only come from
    // what the view kept.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    const QImage right = view.viewport()->grab().toImage();
    EXPECT_EQ(qGray(right.pixel(client.width() - 1, 10)), 40) << "panned to the right, from the copy";
}

// Enlarged, only the frame's pixels in view are converted, at their own size, and the paint
// repeats each in a square.
TEST(ImageView, EnlargedViewsConvertTheirPartAndPaintSquares)
{
    CImageView view(nullptr);
    view.resize(200, 100);
    view.show();
    ShowRamp(view);
    view.SetZoom(8, QPointF(0, 0));
    // The first ramp was converted at one to one; only a frame displayed after the zoom is
    // converted for the enlarged part.
    ShowRamp(view);
    // 200 / 8 = 25 columns, and 100 / 8 = 12.5 rows, rounded up because the last one is partly in
    // view.
    EXPECT_EQ(view.Image().Width(), 25u) << "the 25 columns in view";
    EXPECT_EQ(view.Image().Height(), 13u);
    const QImage zoomed = view.viewport()->grab().toImage();
    for (QPoint at : {QPoint(0, 0), QPoint(7, 7), QPoint(8, 0), QPoint(23, 17), QPoint(199, 99)})
        EXPECT_EQ(qGray(zoomed.pixel(at)), at.x() / 8 + at.y() / 8) << at.x() << "," << at.y();
    view.horizontalScrollBar()->setValue(400); // 50 frame columns on: shown from the copy kept
    const QImage panned = view.viewport()->grab().toImage();
    EXPECT_EQ(qGray(panned.pixel(0, 0)), 50);
}

// Painting one to one copies the rows itself, into an image at any place in memory.
TEST(ImageView, PaintsIntoCanvasesAtAnyAddress)
{
    CImageView view(nullptr);
    view.resize(200, 100);
    view.show();
    ShowRamp(view);
    for (int offset : {0, 16, 64, 2048, 4096}) {
        // The canvas only borrows this memory, so the vector is declared first and outlives it.
        // The spare 8192 bytes cover the largest offset.
        std::vector<uchar> memory(200 * 4 * 100 + 8192);
        QImage canvas(memory.data() + offset, 200, 100, 200 * 4, QImage::Format_RGB32);
        // Red has a qGray of 87, so a border pixel the paint leaves untouched is counted as wrong
        // instead of passing for black.
        canvas.fill(Qt::red);
        view.viewport()->render(&canvas);
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const QPoint image = QPoint(x, y) - view.DrawOffset();
                const bool inside = image.x() >= 0 && image.y() >= 0 && image.x() < 100 && image.y() < 50;
                // With the offset (50, 25), view pixel (149, 74) is image pixel (99, 49) and must
                // hold 148, while (150, 74) is border and must be 0.
                wrong += qGray(canvas.pixel(x, y)) != (inside ? image.x() + image.y() : 0);
            }
        EXPECT_EQ(wrong, 0) << "at offset " << offset;
    }
}
