/*
 * Each paint asks the frame for a picture traced at the widget's size and keeps it in m_painted,
 * then draws the curves from it. The summary text and the tool tip are made from that same kept
 * picture, so the numbers a user reads while hovering belong to the curves on screen, not to a
 * later count.
 */
#include "live/CHistView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>

namespace {
const QColor CurveColour(0, 0, 200);
const QColor ChannelColours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 200)};
const char ChannelLetters[] = "RGB";
const QColor SummaryColour(60, 60, 60);
constexpr int SummaryMargin = 3;
constexpr int SummaryPixelHeight = 10;
} // namespace

CHistView::CHistView(CHistFrame& frame) : m_frame(frame)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
}

QString CHistView::SummaryText(const CHistFrame::Picture& picture)
{
    QStringList lines;
    for (int channel = 0; channel < picture.channels; ++channel) {
        const BinSummary& summary = picture.summaries[channel];
        // A channel with nothing counted gives no line, so a picture with no pixels at all gives
        // an empty text, which the tool tip takes as a reason to hide.
        if (summary.pixels == 0)
            continue;
        QString line = QStringLiteral("min %1 max %2 mean %3")
                           .arg(summary.min)
                           .arg(summary.max)
                           .arg(summary.mean, 0, 'f', 1);
        if (picture.channels == 3)
            line.prepend(QStringLiteral("%1 ").arg(QLatin1Char(ChannelLetters[channel])));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

bool CHistView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QString text = SummaryText(m_painted);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    return true;
}

void CHistView::paintEvent(QPaintEvent*)
{
    // Without a picture, only the white that the automatic background fill has already laid down
    // is seen.
    if (!m_frame.TracePicture(size(), m_painted))
        return;
    QPainter painter(this);
    const bool colour = m_painted.channels == 3;
    if (m_frame.IsShowingSummary()) {
        QFont small = font();
        small.setPixelSize(SummaryPixelHeight);
        painter.setFont(small);
        const QStringList lines = SummaryText(m_painted).split(QLatin1Char('\n'));
        const int lineHeight = QFontMetrics(small).height();
        for (int i = 0; i < lines.size(); ++i) {
            painter.setPen(colour ? ChannelColours[i] : SummaryColour);
            // drawText wants the baseline, so the ascent is added: the first line's top then sits
            // 3 pixels down, and each later line one line height lower.
            painter.drawText(SummaryMargin, SummaryMargin + i * lineHeight + QFontMetrics(small).ascent(),
                             lines[i]);
        }
    }
    // Width 0: one pixel whatever the transform. Drawn over the summary, so no peak hides.
    for (int channel = 0; channel < m_painted.channels; ++channel) {
        painter.setPen(QPen(colour ? ChannelColours[channel] : CurveColour, 0));
        painter.drawPolyline(m_painted.curves[channel].data(), int(m_painted.curves[channel].size()));
    }
}
