#include "live/CImageView.h"

#include "live/PixelKernels.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The scrolling size before the first layout.
constexpr int InitialScrollSize = 10;
constexpr int TextMargin = 2;
constexpr int TextPixelHeight = 11;
constexpr int FooterMargin = 6;
constexpr int FooterPadding = 3;
// The steps of zooming in and out: whole factors above one, so camera pixels stay equal squares.
constexpr std::array<double, 19> ZoomLevels = {
    1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1, 1.5,
    2,        3,        4,       6,       8,       12,      16,      24,      32};
// A zoom this close to a level counts as on it.
constexpr double LevelTolerance = 1e-6;
} // namespace

CImageView::CImageView(QWidget* parent, unsigned bandHelpers)
    : QAbstractScrollArea(parent), m_converter(bandHelpers),
      m_scrollSize(InitialScrollSize, InitialScrollSize), m_font(QStringLiteral("Courier New"))
{
    m_font.setPixelSize(TextPixelHeight);
    m_font.setWeight(QFont::Normal);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
}

void CImageView::DisplayFrame(const camlib::FrameRecord& record)
{
    const QSize frameSize(int(record.width), int(record.height));
    const bool resized = frameSize != m_frameSize && FrameConverter::IsKnownFormat(record.format);
    if (resized) {
        m_frameSize = frameSize;
        Layout();
    }
    ++m_shownFrames;
    // The raw samples are worth a copy while someone points at them, and while the view
    // shows only a part of the frame at its own size: a pan or a zoom then shows the rest
    // from the copy, however long until the next frame.
    QPoint at;
    const std::optional<ShownRegion> region = WantedRegion(&at);
    if (m_pointer || (region && !CoversFrame(*region))) {
        m_probe.Take(record);
        m_copiedFrame = m_shownFrames;
    }
    Show(record);
    if (resized)
        viewport()->update();
}

void CImageView::Show(const camlib::FrameRecord& record)
{
    QPoint at;
    const std::optional<ShownRegion> region = WantedRegion(&at);
    const ConversionResult result =
        m_converter.Convert(record, m_options, m_image, m_ancillaryText, region ? &*region : nullptr);
    if (!result.changed)
        return;
    m_region = m_image.IsEmpty() ? std::nullopt : region;
    m_regionAt = at;
    if (result.reallocated)
        WrapImage();
    // The border around the picture stays as the last layout painted it.
    result.reallocated ? viewport()->update() : viewport()->update(FrameArea());
    if (m_pointer)
        emit PointerChanged();
}

void CImageView::ShowCopyAgain()
{
    if (m_copiedFrame != m_shownFrames || m_probe.IsEmpty())
        return;
    QPoint at;
    const std::optional<ShownRegion> region = WantedRegion(&at);
    if (region != m_region || at != m_regionAt)
        Show(m_probe.Frame());
}

std::optional<ShownRegion> CImageView::WantedRegion(QPoint* at) const
{
    if (m_stretch || m_frameSize.isEmpty() || m_zoom == 1)
        return std::nullopt;
    const QRect visible = PictureRect().intersected(viewport()->rect());
    if (visible.isEmpty())
        return std::nullopt;
    const qreal ratio = viewport()->devicePixelRatioF();
    const QPointF origin = QPointF(m_offset - ScrollPosition()) * ratio;
    const QRect device(
        QPoint(int(std::lround(visible.left() * ratio)), int(std::lround(visible.top() * ratio))),
        QSize(int(std::lround(visible.width() * ratio)), int(std::lround(visible.height() * ratio))));
    *at = device.topLeft();
    return ShownRegion{m_zoom, (device.left() - origin.x()) / m_zoom, (device.top() - origin.y()) / m_zoom,
                       uint32_t(device.width()), uint32_t(device.height())};
}

bool CImageView::CoversFrame(const ShownRegion& region) const
{
    return region.left <= 0 && region.top <= 0 &&
           region.left + region.width / region.zoom >= m_frameSize.width() &&
           region.top + region.height / region.zoom >= m_frameSize.height();
}

QRect CImageView::PictureRect() const
{
    return {m_offset - ScrollPosition(), ShownSize()};
}

QRegion CImageView::FrameArea() const
{
    const QRect client = viewport()->rect();
    QRegion area = m_stretch ? QRegion(client) : QRegion(PictureRect().intersected(client));
    if (m_options.showAncillary)
        area += QRect(0, 0, client.width(), TextMargin + 2 * TextPixelHeight);
    if (!m_footerImage.isNull())
        area += QRect(
            QPoint(0, client.height() - FooterMargin - int(m_footerImage.deviceIndependentSize().height())),
            client.bottomRight());
    return area;
}

void CImageView::SetStretched(bool on)
{
    m_stretch = on;
    Layout();
    viewport()->update();
    ShowCopyAgain();
}

void CImageView::SetZoom(double zoom, std::optional<QPointF> anchor)
{
    const QPointF at = anchor.value_or(QRectF(viewport()->rect()).center());
    // The image point under the anchor, kept there by the new scroll position.
    const double scale = m_stretch ? 0 : Scale();
    const QPointF imagePoint = scale > 0 ? (at - QPointF(m_offset - ScrollPosition())) / scale : QPointF();
    m_stretch = false;
    m_fit = false;
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    Layout();
    if (scale > 0)
        ScrollTo(imagePoint * Scale() + QPointF(m_offset) - at);
    viewport()->update();
    ShowCopyAgain();
    UpdatePointer(m_pointer);
}

void CImageView::ZoomIn(std::optional<QPointF> anchor)
{
    const auto next = std::find_if(ZoomLevels.begin(), ZoomLevels.end(),
                                   [this](double level) { return level > m_zoom * (1 + LevelTolerance); });
    SetZoom(next != ZoomLevels.end() ? *next : MaxZoom, anchor);
}

void CImageView::ZoomOut(std::optional<QPointF> anchor)
{
    const auto next = std::find_if(ZoomLevels.rbegin(), ZoomLevels.rend(),
                                   [this](double level) { return level < m_zoom * (1 - LevelTolerance); });
    SetZoom(next != ZoomLevels.rend() ? *next : MinZoom, anchor);
}

void CImageView::FitToView()
{
    m_stretch = false;
    m_fit = true;
    Layout();
    viewport()->update();
    ShowCopyAgain();
    UpdatePointer(m_pointer);
}

void CImageView::WrapImage()
{
    if (m_image.IsEmpty()) {
        m_painted = QImage();
        return;
    }
    // Blue, green, red, 0xFF in memory is Qt's 0xffRRGGBB on a little-endian host.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    m_painted = QImage(m_image.Bits(), int(m_image.Width()), int(m_image.Height()), int(m_image.Stride()),
                       QImage::Format_RGB32);
}

double CImageView::Scale() const
{
    return m_zoom / viewport()->devicePixelRatioF();
}

void CImageView::Layout()
{
    // The room the view has without scroll bars: a fitted image never needs them, and an image
    // that fits in it needs none either, whatever bars an earlier, larger zoom left showing.
    const QSize room = maximumViewportSize();
    const bool fit = m_fit && !m_stretch && !m_frameSize.isEmpty();
    if (fit) {
        const qreal ratio = viewport()->devicePixelRatioF();
        m_zoom = std::clamp(std::min(room.width() * ratio / m_frameSize.width(),
                                     room.height() * ratio / m_frameSize.height()),
                            MinZoom, MaxZoom);
    }
    const QSize shown = ShownSize();
    const int width = shown.width(), height = shown.height();
    const bool fitsRoom = width <= room.width() && height <= room.height();
    const QSize client = !m_stretch && fitsRoom ? room : viewport()->size();
    if (m_stretch) {
        m_offset = QPoint(0, 0);
        m_scrollSize = client;
    } else {
        m_offset = QPoint(client.width() > width ? client.width() / 2 - width / 2 : 0,
                          client.height() > height ? client.height() / 2 - height / 2 : 0);
        m_scrollSize = QSize(std::max(0, std::max(width, client.width()) - 1),
                             std::max(0, std::max(height, client.height()) - 1));
    }
    // Like a scroll view's total size: the position runs up to total minus the page.
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setRange(0, std::max(0, m_scrollSize.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_scrollSize.height() - client.height()));
}

QSize CImageView::ShownSize() const
{
    const double scale = Scale();
    return {int(std::ceil(m_frameSize.width() * scale)), int(std::ceil(m_frameSize.height() * scale))};
}

QPoint CImageView::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CImageView::ScrollTo(QPointF position)
{
    horizontalScrollBar()->setValue(int(std::lround(position.x())));
    verticalScrollBar()->setValue(int(std::lround(position.y())));
}

std::optional<QPoint> CImageView::ImagePixelAt(QPointF viewPos) const
{
    if (m_image.IsEmpty())
        return std::nullopt;
    QPointF image;
    if (m_stretch) {
        const QSize client = viewport()->size();
        if (client.isEmpty())
            return std::nullopt;
        image = QPointF(viewPos.x() * m_frameSize.width() / client.width(),
                        viewPos.y() * m_frameSize.height() / client.height());
    } else {
        image = (viewPos - QPointF(m_offset - ScrollPosition())) / Scale();
    }
    const double x = std::floor(image.x()), y = std::floor(image.y());
    if (x < 0 || y < 0 || x >= m_frameSize.width() || y >= m_frameSize.height())
        return std::nullopt;
    return QPoint(int(x), int(y));
}

QString CImageView::PointerText() const
{
    const std::optional<QPoint> pixel = m_pointer ? ImagePixelAt(*m_pointer) : std::nullopt;
    if (!pixel)
        return {};
    QString text = QStringLiteral("(%1, %2)").arg(pixel->x()).arg(pixel->y());
    const QString raw = m_probe.Describe(uint32_t(pixel->x()), uint32_t(pixel->y()));
    if (!raw.isEmpty())
        text += QLatin1Char(' ') + raw;
    // The colour on screen: the display image's pixel under the pointer, which at the view's
    // size is the one under its device pixel.
    QPoint at = *pixel;
    if (m_region) {
        at = (*m_pointer * viewport()->devicePixelRatioF()).toPoint() - m_regionAt;
        at.setX(std::clamp(at.x(), 0, int(m_image.Width()) - 1));
        at.setY(std::clamp(at.y(), 0, int(m_image.Height()) - 1));
    }
    const uint8_t* shown = m_image.Row(uint32_t(at.y())) + size_t(at.x()) * DisplayImage::PixelBytes;
    if (m_image.Kind() == ImageKind::Grey)
        text += tr(", shown %1").arg(shown[0]);
    else
        text += tr(", shown R %1 G %2 B %3").arg(shown[2]).arg(shown[1]).arg(shown[0]);
    return text;
}

void CImageView::SetFooter(const QString& text)
{
    if (text == m_footer)
        return;
    m_footer = text;
    RenderFooter();
    viewport()->update();
}

// The line is drawn into an image of its own when it changes, twice a second, so that each
// paint only copies it instead of laying out its text again.
void CImageView::RenderFooter()
{
    if (m_footer.isEmpty()) {
        m_footerImage = QImage();
        return;
    }
    const QFontMetrics metrics(font());
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize box(metrics.horizontalAdvance(m_footer) + 2 * FooterPadding,
                    metrics.height() + 2 * FooterPadding);
    // Opaque, so that each paint copies it without blending.
    m_footerImage = QImage(box * ratio, QImage::Format_RGB32);
    m_footerImage.setDevicePixelRatio(ratio);
    // The colours of the labels over the picture, opaque.
    m_footerImage.fill(palette().color(QPalette::Window));
    QPainter painter(&m_footerImage);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignCenter | Qt::TextSingleLine, m_footer);
}

void CImageView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        RenderFooter();
    QAbstractScrollArea::changeEvent(event);
}

void CImageView::UpdatePointer(std::optional<QPointF> viewPos)
{
    if (!viewPos && !m_pointer)
        return;
    m_pointer = viewPos;
    emit PointerChanged();
}

void CImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Layout();
    ShowCopyAgain();
}

void CImageView::scrollContentsBy(int, int)
{
    viewport()->update();
    ShowCopyAgain();
    UpdatePointer(m_pointer);
}

void CImageView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return QAbstractScrollArea::wheelEvent(event);
    delta > 0 ? ZoomIn(event->position()) : ZoomOut(event->position());
    event->accept();
}

void CImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_dragFrom = event->position().toPoint();
    m_dragScroll = ScrollPosition();
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void CImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragFrom)
        ScrollTo(m_dragScroll - (event->position().toPoint() - *m_dragFrom));
    UpdatePointer(event->position());
}

void CImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragFrom)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragFrom.reset();
    viewport()->unsetCursor();
    event->accept();
}

bool CImageView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        UpdatePointer(std::nullopt);
    return QAbstractScrollArea::viewportEvent(event);
}

void CImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    // Rows and columns are dropped or repeated when stretching or zooming, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_stretch && !m_painted.isNull()) {
        painter.drawImage(client, m_painted);
    } else {
        // The border only where this paint reaches: a new frame repaints only the picture.
        const QRect picture = PictureRect();
        const QRegion border = event->region().subtracted(picture);
        for (const QRect& rect : border)
            painter.fillRect(rect, Qt::black);
        const QRect visible = picture.intersected(client);
        if (!m_painted.isNull() && !visible.isEmpty())
            DrawPicture(painter, event->region(), visible);
    }
    if (m_options.showAncillary && !m_ancillaryText.empty()) {
        painter.setFont(m_font);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(QRect(TextMargin, TextMargin, client.width(), client.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromLatin1(m_ancillaryText.data(), qsizetype(m_ancillaryText.size())));
    }
    if (!m_footerImage.isNull()) {
        const QSize box = m_footerImage.deviceIndependentSize().toSize();
        painter.drawImage(QPoint(FooterMargin, client.height() - FooterMargin - box.height()), m_footerImage);
    }
}

void CImageView::DrawPicture(QPainter& painter, const QRegion& area, QRect visible) const
{
    const qreal ratio = viewport()->devicePixelRatioF();
    const QPoint origin = m_offset - ScrollPosition();
    QPoint at;
    if (m_region && WantedRegion(&at) == m_region && at == m_regionAt) {
        DrawOneToOne(painter, area, m_painted.rect(), at);
    } else if (m_region) {
        // A layout newer than the frame on screen, until the next frame: the part shown
        // where it lies now, scaled.
        const double scale = Scale();
        const QRectF frameRect(m_region->left, m_region->top, m_region->width / m_region->zoom,
                               m_region->height / m_region->zoom);
        painter.drawImage(QRectF(QPointF(origin) + frameRect.topLeft() * scale, frameRect.size() * scale),
                          m_painted);
    } else if (m_zoom == 1) {
        const QPoint device = (QPointF(visible.topLeft()) * ratio).toPoint();
        const QPoint first = device - (QPointF(origin) * ratio).toPoint();
        DrawOneToOne(painter, area,
                     QRect(first, (QSizeF(visible.size()) * ratio).toSize()).intersected(m_painted.rect()),
                     device);
    } else {
        // The frame at its own size under a zoom newer than it: only the image pixels that
        // reach the view are drawn, so a deep zoom costs no more than the view's own size.
        const double scale = Scale();
        const auto first = [scale](int from, int start) { return std::floor((from - start) / scale); };
        const auto last = [scale](int to, int start) { return std::ceil((to - start) / scale); };
        const double x0 = std::max(0.0, first(visible.left(), origin.x()));
        const double y0 = std::max(0.0, first(visible.top(), origin.y()));
        const double x1 = std::min(double(m_image.Width()), last(visible.right() + 1, origin.x()));
        const double y1 = std::min(double(m_image.Height()), last(visible.bottom() + 1, origin.y()));
        painter.drawImage(
            QRectF(origin.x() + x0 * scale, origin.y() + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale),
            m_painted, QRectF(x0, y0, x1 - x0, y1 - y0));
    }
}

// Qt's painter copies an image's rows with memcpy, which on some processors slows fivefold
// when the target lies a few bytes past the source within a page, as a large image that
// malloc placed and a window's buffer often do. Where the painter draws into a plain image
// (the raster engine, which detached that image when it began), the rows are copied here
// instead, with a copy that keeps its speed; elsewhere the painter draws them.
void CImageView::DrawOneToOne(QPainter& painter, const QRegion& area, QRect source, QPoint target) const
{
    const qreal ratio = viewport()->devicePixelRatioF();
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    const auto* canvas =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const bool plain =
        canvas && painter.paintEngine()->type() == QPaintEngine::Raster &&
        transform.type() <= QTransform::TxScale && qFuzzyCompare(transform.m11(), ratio) &&
        qFuzzyCompare(transform.m22(), ratio) &&
        (canvas->format() == QImage::Format_RGB32 || canvas->format() == QImage::Format_ARGB32 ||
         canvas->format() == QImage::Format_ARGB32_Premultiplied);
    if (!plain) {
        painter.drawImage(QRectF(QPointF(target) / ratio, QSizeF(source.size()) / ratio), m_painted, source);
        return;
    }
    // The view's device pixels on the canvas, and the part of them this paint may touch.
    const QPoint shift(qRound(transform.dx()), qRound(transform.dy()));
    const QRect drawn = QRect(target + shift, source.size()).intersected(canvas->rect());
    QRegion clip = painter.paintEngine()->systemClip();
    if (clip.isEmpty())
        clip = QRegion(canvas->rect());
    const QRegion deviceArea = transform.map(area).intersected(clip).intersected(drawn);
    auto* bits = const_cast<uchar*>(canvas->constBits());
    const qsizetype stride = canvas->bytesPerLine();
    for (const QRect& rect : deviceArea) {
        const QPoint from = rect.topLeft() - shift - target + source.topLeft();
        for (int y = 0; y < rect.height(); ++y)
            pixel::CopyPixels(
                m_painted.constScanLine(from.y() + y) + size_t(from.x()) * DisplayImage::PixelBytes,
                bits + (rect.top() + y) * stride + size_t(rect.left()) * DisplayImage::PixelBytes,
                size_t(rect.width()));
    }
}
