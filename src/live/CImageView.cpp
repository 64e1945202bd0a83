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
    setAccessibleName(tr("Live picture"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
}

void CImageView::DisplayFrame(const camlib::FrameRecord& record, HistogramChannels* histogram)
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
    Show(record, histogram);
    if (resized)
        viewport()->update();
}

void CImageView::Show(const camlib::FrameRecord& record, HistogramChannels* histogram)
{
    QPoint at;
    const std::optional<ShownRegion> region = WantedRegion(&at);
    const ConversionResult result = m_converter.Convert(record, m_options, m_image, m_ancillaryText,
                                                        region ? &*region : nullptr, histogram);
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
    *at = QPoint();
    if (m_stretch || m_frameSize.isEmpty() || m_zoom == 1)
        return std::nullopt;
    const QRect device = VisibleDevice(PictureRect().intersected(viewport()->rect()));
    if (device.isEmpty())
        return std::nullopt;
    const QPointF origin = QPointF(m_offset - ScrollPosition()) * viewport()->devicePixelRatioF();
    if (m_zoom < 1) {
        *at = device.topLeft();
        return ShownRegion{m_zoom, (device.left() - origin.x()) / m_zoom,
                           (device.top() - origin.y()) / m_zoom, uint32_t(device.width()),
                           uint32_t(device.height())};
    }
    // Enlarged, the frame's pixels under the visible device pixels at their own size; the
    // paint repeats them.
    const auto under = [this](int at, double from, int size) {
        return std::clamp(int(std::floor((at + 0.5 - from) / m_zoom)), 0, size - 1);
    };
    const int left = under(device.left(), origin.x(), m_frameSize.width());
    const int top = under(device.top(), origin.y(), m_frameSize.height());
    const int right = under(device.right(), origin.x(), m_frameSize.width());
    const int bottom = under(device.bottom(), origin.y(), m_frameSize.height());
    return ShownRegion{1, double(left), double(top), uint32_t(right - left + 1), uint32_t(bottom - top + 1)};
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
    // The first level clearly above the zoom is taken, so a fitted zoom of 0.7 goes to 1, and a
    // zoom of 1 goes to 1.5 instead of finding itself again.
    const auto next = std::find_if(ZoomLevels.begin(), ZoomLevels.end(),
                                   [this](double level) { return level > m_zoom * (1 + LevelTolerance); });
    SetZoom(next != ZoomLevels.end() ? *next : MaxZoom, anchor);
}

void CImageView::ZoomOut(std::optional<QPointF> anchor)
{
    // Searched from the largest level down, so the first one below the zoom is the nearest: 0.7
    // goes to 2/3.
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
    // This constructor neither copies nor frees the pixels; m_image owns them and must outlive
    // every use of m_painted.
    m_painted = QImage(m_image.Bits(), int(m_image.Width()), int(m_image.Height()), int(m_image.Stride()),
                       QImage::Format_RGB32);
}

double CImageView::Scale() const
{
    // Zoom counts device pixels while the view's coordinates are logical: at zoom 1 on a screen
    // with ratio 2, an image pixel is 0.5 view pixels wide.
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
    // Callers may pass positions beyond either end, as setValue clamps them to the range.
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
    if (m_region)
        at = m_region->zoom < 1 ? (*m_pointer * viewport()->devicePixelRatioF()).toPoint() - m_regionAt
                                : at - QPoint(int(m_region->left), int(m_region->top));
    at.setX(std::clamp(at.x(), 0, int(m_image.Width()) - 1));
    at.setY(std::clamp(at.y(), 0, int(m_image.Height()) - 1));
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
    // Stays silent while the pointer remains outside; leaving still signals once, so that
    // listeners can clear their text.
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
    // Only the sign counts: one event is one zoom level, however large its delta.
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
    // Measured from the press, not from the last move, so rounding and clamping do not add up:
    // pressed at x 300 with scroll 200, a pointer at 260 gives scroll 240.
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
    // With no pointer stored, DisplayFrame also stops copying raw samples.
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
    QPoint at;
    const std::optional<ShownRegion> wanted = WantedRegion(&at);
    if (!m_region) {
        // The frame at its own size.
        if (m_zoom == 1)
            DrawOneToOne(painter, area, visible);
        else if (m_zoom > 1)
            DrawMagnified(painter, area, visible, QPoint(0, 0));
        else
            DrawScaled(painter, visible, QRectF(QPointF(0, 0), QSizeF(m_frameSize)));
    } else if (m_region->zoom < 1 && wanted == m_region && at == m_regionAt) {
        DrawOneToOne(painter, area, visible);
    } else if (m_region->zoom == 1 && wanted && wanted->zoom == 1 &&
               QRect(int(m_region->left), int(m_region->top), int(m_region->width), int(m_region->height))
                   .contains(
                       QRect(int(wanted->left), int(wanted->top), int(wanted->width), int(wanted->height)))) {
        DrawMagnified(painter, area, visible, QPoint(int(m_region->left), int(m_region->top)));
    } else {
        // A layout newer than the frame on screen, until the next frame: the part shown
        // where it lies now, scaled.
        DrawScaled(painter, visible,
                   QRectF(m_region->left, m_region->top, m_region->width / m_region->zoom,
                          m_region->height / m_region->zoom));
    }
}

void CImageView::DrawScaled(QPainter& painter, QRect visible, QRectF frameRect) const
{
    // Only the image pixels that reach the view are drawn, so a deep zoom costs no more than
    // the view's own size.
    const double scale = Scale();
    const QPointF origin(m_offset - ScrollPosition());
    const QRectF seen((QPointF(visible.topLeft()) - origin) / scale, QSizeF(visible.size()) / scale);
    const QRectF part = seen.intersected(frameRect);
    if (part.isEmpty())
        return;
    const QSizeF perFramePixel(m_image.Width() / frameRect.width(), m_image.Height() / frameRect.height());
    const QPointF first((part.left() - frameRect.left()) * perFramePixel.width(),
                        (part.top() - frameRect.top()) * perFramePixel.height());
    const QPointF last((part.right() - frameRect.left()) * perFramePixel.width(),
                       (part.bottom() - frameRect.top()) * perFramePixel.height());
    const QRectF source(QPointF(std::max(0.0, std::floor(first.x())), std::max(0.0, std::floor(first.y()))),
                        QPointF(std::min(double(m_image.Width()), std::ceil(last.x())),
                                std::min(double(m_image.Height()), std::ceil(last.y()))));
    const QPointF frameFirst(frameRect.left() + source.left() / perFramePixel.width(),
                             frameRect.top() + source.top() / perFramePixel.height());
    const QSizeF frameSize(source.width() / perFramePixel.width(), source.height() / perFramePixel.height());
    painter.drawImage(QRectF(origin + frameFirst * scale, frameSize * scale), m_painted, source);
}

std::optional<CImageView::Canvas> CImageView::PlainCanvas(QPainter& painter, const QRegion& area,
                                                          QRect device) const
{
    const qreal ratio = viewport()->devicePixelRatioF();
    QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    const auto* canvas =
        target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
    if (!canvas || painter.paintEngine()->type() != QPaintEngine::Raster ||
        transform.type() > QTransform::TxScale || !qFuzzyCompare(transform.m11(), ratio) ||
        !qFuzzyCompare(transform.m22(), ratio) ||
        (canvas->format() != QImage::Format_RGB32 && canvas->format() != QImage::Format_ARGB32 &&
         canvas->format() != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    // The view's device pixels on the canvas, and the part of them this paint may touch.
    Canvas plain;
    plain.shift = QPoint(qRound(transform.dx()), qRound(transform.dy()));
    QRegion clip = painter.paintEngine()->systemClip();
    if (clip.isEmpty())
        clip = QRegion(canvas->rect());
    plain.area = transform.map(area).intersected(clip).intersected(
        device.translated(plain.shift).intersected(canvas->rect()));
    plain.bits = const_cast<uchar*>(canvas->constBits());
    plain.stride = canvas->bytesPerLine();
    return plain;
}

QRect CImageView::VisibleDevice(QRect visible) const
{
    const qreal ratio = viewport()->devicePixelRatioF();
    return {QPoint(int(std::lround(visible.left() * ratio)), int(std::lround(visible.top() * ratio))),
            QSize(int(std::lround(visible.width() * ratio)), int(std::lround(visible.height() * ratio)))};
}

// Qt's painter copies an image's rows with memcpy, which on some processors slows fivefold
// when the target lies a few bytes past the source within a page, as a large image that
// malloc placed and a window's buffer often do. Where the painter draws into a plain image
// (the raster engine, which detached that image when it began), the rows are copied here
// instead, with a copy that keeps its speed; elsewhere the painter draws them. The image is
// either the frame at its own size or the part of it the view shows, at the view's size.
void CImageView::DrawOneToOne(QPainter& painter, const QRegion& area, QRect visible) const
{
    // The image's device pixels, and the image pixel on the first of them that shows.
    const QPoint imageAt =
        m_region ? m_regionAt
                 : (QPointF(m_offset - ScrollPosition()) * viewport()->devicePixelRatioF()).toPoint();
    const QRect device = VisibleDevice(visible).intersected(
        QRect(imageAt, QSize(int(m_image.Width()), int(m_image.Height()))));
    const QPoint first = device.topLeft() - imageAt;
    const std::optional<Canvas> canvas = PlainCanvas(painter, area, device);
    if (!canvas) {
        const qreal ratio = viewport()->devicePixelRatioF();
        painter.drawImage(QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio), m_painted,
                          QRect(first, device.size()));
        return;
    }
    for (const QRect& rect : canvas->area) {
        const QPoint from = rect.topLeft() - canvas->shift - device.topLeft() + first;
        for (int y = 0; y < rect.height(); ++y)
            pixel::CopyPixels(m_painted.constScanLine(from.y() + y) +
                                  size_t(from.x()) * DisplayImage::PixelBytes,
                              canvas->bits + (rect.top() + y) * canvas->stride +
                                  size_t(rect.left()) * DisplayImage::PixelBytes,
                              size_t(rect.width()));
    }
}

// Enlarged, each device pixel repeats the image pixel under its centre, the image being the
// frame's pixels from `imageAt`: the painter's own scaling, where it cannot be copied here,
// takes several times as long.
void CImageView::DrawMagnified(QPainter& painter, const QRegion& area, QRect visible, QPoint imageAt) const
{
    const QRect device = VisibleDevice(visible);
    const std::optional<Canvas> canvas = PlainCanvas(painter, area, device);
    if (!canvas)
        return DrawScaled(painter, visible, QRectF(imageAt, QSizeF(m_image.Width(), m_image.Height())));
    const QPointF origin = QPointF(m_offset - ScrollPosition()) * viewport()->devicePixelRatioF();
    const auto under = [this](int at, double from, int first, uint32_t size) {
        const double pixel = std::floor((at + 0.5 - from) / m_zoom) - first;
        return uint32_t(std::clamp(pixel, 0.0, double(size) - 1));
    };
    std::vector<uint32_t> columns(size_t(device.width()));
    for (int x = 0; x < device.width(); ++x)
        columns[size_t(x)] = under(device.left() + x, origin.x(), imageAt.x(), m_image.Width());
    for (const QRect& rect : canvas->area) {
        const QPoint from = rect.topLeft() - canvas->shift;
        for (int y = 0; y < rect.height(); ++y)
            pixel::PickColumns(m_image.Row(under(from.y() + y, origin.y(), imageAt.y(), m_image.Height())),
                               canvas->bits + (rect.top() + y) * canvas->stride +
                                   size_t(rect.left()) * DisplayImage::PixelBytes,
                               size_t(rect.width()), columns.data() + (from.x() - device.left()));
    }
}
