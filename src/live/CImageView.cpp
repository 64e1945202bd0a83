#include "live/CImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {
// The scrolling size before the first layout.
constexpr int InitialScrollSize = 10;
constexpr int TextMargin = 2;
constexpr int TextPixelHeight = 11;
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
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
}

void CImageView::DisplayFrame(const camlib::FrameRecord& record)
{
    const ConversionResult result = m_converter.Convert(record, m_options, m_image, m_ancillaryText);
    if (!result.changed)
        return;
    if (result.reallocated) {
        WrapImage();
        Layout();
    }
    viewport()->update();
}

void CImageView::SetStretched(bool on)
{
    m_stretch = on;
    Layout();
    viewport()->update();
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

void CImageView::Layout()
{
    const QSize client = viewport()->size();
    const QSize shown = ShownSize();
    const int width = shown.width(), height = shown.height();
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
    const qreal ratio = viewport()->devicePixelRatioF();
    return {int(std::ceil(m_image.Width() / ratio)), int(std::ceil(m_image.Height() / ratio))};
}

void CImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Layout();
}

void CImageView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    // Rows and columns are dropped or repeated when stretching, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_stretch && !m_painted.isNull()) {
        painter.drawImage(client, m_painted);
    } else {
        const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const QRect picture(m_offset - scroll, ShownSize());
        const QRegion border = QRegion(client).subtracted(picture);
        for (const QRect& rect : border)
            painter.fillRect(rect, Qt::black);
        if (!m_painted.isNull())
            painter.drawImage(
                QRectF(picture.topLeft(), QSizeF(m_painted.size()) / viewport()->devicePixelRatioF()),
                m_painted);
    }
    if (m_options.showAncillary && !m_ancillaryText.empty()) {
        painter.setFont(m_font);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(QRect(TextMargin, TextMargin, client.width(), client.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromLatin1(m_ancillaryText.data(), qsizetype(m_ancillaryText.size())));
    }
}
