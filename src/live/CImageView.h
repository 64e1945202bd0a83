#pragma once
// The live window's picture: the display image drawn one to one and centred on black, or
// stretched over the whole view, with the frame's ancillary bytes in red when asked. Beside
// those, the user may zoom (around the pointer with the wheel), drag the picture to pan, and
// fit it to the view keeping its aspect; the pixel under the pointer is inspected. Zoomed or
// fitted, the frame is converted at the view's size, only the part that shows: shrunk by
// averaging, enlarged in squares.

#include "camlib/Records.h"
#include "live/DisplayImage.h"
#include "live/FrameConverter.h"
#include "live/PixelProbe.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <optional>
#include <string>

class CImageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double MinZoom = 1.0 / 16;
    static constexpr double MaxZoom = 32;

    // `bandHelpers`: threads beside the window thread that convert large frames in bands.
    explicit CImageView(QWidget* parent, unsigned bandHelpers = FrameConverter::DefaultHelpers());

    // Converts a good frame into the display image and asks for a repaint. Runs under the
    // live window's lock; the record is only read. With `histogram`, counts the frame's
    // histogram into it on the conversion's threads.
    void DisplayFrame(const camlib::FrameRecord& record, HistogramChannels* histogram = nullptr);

    // The frame at its own size, or zoomed or fitted the part of it the view shows at the
    // view's size: what is on screen.
    const DisplayImage& Image() const { return m_image; }
    // The last frame's width and height, which the layout follows.
    QSize FrameSize() const { return m_frameSize; }
    const std::string& AncillaryText() const { return m_ancillaryText; }

    ConversionOptions& Options() { return m_options; }
    const ConversionOptions& Options() const { return m_options; }
    bool IsStretched() const { return m_stretch; }
    void SetStretched(bool on);

    // Camera pixels per device pixel; 1 is one to one. Zooming ends stretching and fitting.
    double Zoom() const { return m_zoom; }
    bool IsFitted() const { return m_fit; }
    // Zooms keeping the image point under `anchor` (view coordinates) in place; the view's
    // centre when none is given. The zoom is brought into MinZoom to MaxZoom.
    void SetZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    // One step up or down the zoom levels.
    void ZoomIn(std::optional<QPointF> anchor = std::nullopt);
    void ZoomOut(std::optional<QPointF> anchor = std::nullopt);
    // The whole image in the view, its aspect kept, until the next zoom.
    void FitToView();

    // The image's top-left corner when drawn one to one, and the scrolling size, in pixels.
    QPoint DrawOffset() const { return m_offset; }
    QSize ScrollSize() const { return m_scrollSize; }
    // The image's size as drawn at the zoom, in the view's own pixels: at zoom 1 one camera
    // pixel on each device pixel, whatever the screen's scale.
    QSize ShownSize() const;

    // The image pixel under a point of the view, if any.
    std::optional<QPoint> ImagePixelAt(QPointF viewPos) const;
    // "(x, y) <raw samples>, shown R G B" for the pixel under the pointer; empty when none.
    QString PointerText() const;
    // A line drawn over the bottom of the picture; empty for none.
    void SetFooter(const QString& text);
    const QString& Footer() const { return m_footer; }

signals:
    // The pixel under the pointer, or what it holds, changed; PointerText tells it.
    void PointerChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Layout();
    void WrapImage();
    // Converts a frame, or a copy of one, for the layout as it is now.
    void Show(const camlib::FrameRecord& record, HistogramChannels* histogram = nullptr);
    // After a zoom, a pan or a resize between frames: the copy of the frame on screen, if
    // one was kept, shown for the new layout.
    void ShowCopyAgain();
    // The part of the frame the view shows at its own size, when zoomed or fitted, and where
    // its top-left lies in the viewport, in device pixels.
    std::optional<ShownRegion> WantedRegion(QPoint* at) const;
    bool CoversFrame(const ShownRegion& region) const;
    // The picture's rectangle in the view, scrolled.
    QRect PictureRect() const;
    // What a new frame repaints: the picture and what is drawn over it.
    QRegion FrameArea() const;
    // Draws the display image where the layout puts the frame's `visible` part (in the
    // view's pixels), within `area`: one to one, magnified, or scaled by the painter.
    void DrawPicture(QPainter& painter, const QRegion& area, QRect visible) const;
    void DrawOneToOne(QPainter& painter, const QRegion& area, QRect visible) const;
    void DrawMagnified(QPainter& painter, const QRegion& area, QRect visible, QPoint imageAt) const;
    // The image, showing `frameRect` of the frame, scaled there by the painter.
    void DrawScaled(QPainter& painter, QRect visible, QRectF frameRect) const;
    // The painter's device, when it is a plain image the rows may be written into: where the
    // view's pixels lie on it, and the part of `device` (the view's device pixels) that this
    // paint may touch, in the canvas's pixels.
    struct Canvas {
        uchar* bits = nullptr;
        qsizetype stride = 0;
        QPoint shift;
        QRegion area;
    };
    std::optional<Canvas> PlainCanvas(QPainter& painter, const QRegion& area, QRect device) const;
    // The device pixels of `visible`, a rectangle in the view's pixels.
    QRect VisibleDevice(QRect visible) const;
    // View pixels per image pixel at the zoom.
    double Scale() const;
    QPoint ScrollPosition() const;
    void ScrollTo(QPointF position);
    void UpdatePointer(std::optional<QPointF> viewPos);
    void RenderFooter();

    FrameConverter m_converter;
    DisplayImage m_image;
    QSize m_frameSize;
    // Set while the image is a part of the frame at the view's size (WantedRegion).
    std::optional<ShownRegion> m_region;
    QPoint m_regionAt;
    // Frames shown, and the one the probe's copy holds: a copy is shown again only while it
    // is the frame on screen.
    uint64_t m_shownFrames = 0;
    uint64_t m_copiedFrame = 0;
    QImage m_painted; // shares m_image's pixels, in the layout Qt draws without converting
    std::string m_ancillaryText;
    ConversionOptions m_options;
    bool m_stretch = false;
    double m_zoom = 1;
    bool m_fit = false;
    QPoint m_offset;
    QSize m_scrollSize;
    QFont m_font;
    QString m_footer;
    QImage m_footerImage;
    // Panning: where the drag began and the scroll position then.
    std::optional<QPoint> m_dragFrom;
    QPoint m_dragScroll;
    // The pointer over the view, and the raw copy of the last frame while it is there.
    std::optional<QPointF> m_pointer;
    PixelProbe m_probe;
};
