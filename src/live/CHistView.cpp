/*
 * Paints the picture that the frame traces from its bins and keeps it in m_painted, so the tool
 * tip tells the numbers of the curves on screen rather than newer ones. SummaryText() makes the
 * lines for both the tool tip and the painted summary. Colours are worked out from the palette at
 * each paint, so a change of theme needs no stored state.
 */
#include "live/CHistView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>

namespace {
const QColor CurveColour(0, 0, 200);
// Indexed by channel, like ChannelLetters: both must keep the order red, green, blue.
const QColor ChannelColours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 200)};
const char ChannelLetters[] = "RGB";
constexpr int SummaryMargin = 3;
constexpr int SummaryPixelHeight = 10;

// The curve colours are dark, for a light base; on a dark one they are taken halfway to the
// palette's text colour, so that they stand out as much there.
QColor Ink(const QColor& colour, const QPalette& palette)
{
    if (palette.color(QPalette::Base).lightness() >= 128)
        return colour;
    const QColor text = palette.color(QPalette::Text);
    // With white text, the blue (0, 0, 200) becomes (127, 127, 227).
    return QColor((colour.red() + text.red()) / 2, (colour.green() + text.green()) / 2,
                  (colour.blue() + text.blue()) / 2);
}
} // namespace

CHistView::CHistView(CHistFrame& frame) : m_frame(frame)
{
    setAccessibleName(tr("Histogram"));
    // The palette's base colour: white in a light theme.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QString CHistView::SummaryText(const CHistFrame::Picture& picture)
{
    QStringList lines;
    for (int channel = 0; channel < picture.channels; ++channel) {
        const BinSummary& summary = picture.summaries[channel];
        // A channel with no pixels has no least, largest or mean value to tell, so it gets no
        // line.
        if (summary.pixels == 0)
            continue;
        QString line =
            tr("min %1 max %2 mean %3").arg(summary.min).arg(summary.max).arg(summary.mean, 0, 'f', 1);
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
    // An empty text takes down a tip that may still be showing from earlier counts.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    return true;
}

void CHistView::paintEvent(QPaintEvent*)
{
    // When the bins are busy m_painted keeps the previous picture, which the tool tip goes on
    // using.
    if (!m_frame.TracePicture(size(), m_painted))
        return;
    QPainter painter(this);
    const bool colour = m_painted.channels == 3;
    if (m_frame.IsShowingSummary()) {
        QFont small = font();
        small.setPixelSize(SummaryPixelHeight);
        painter.setFont(small);
        // With nothing counted, the split gives a single empty line, which draws nothing.
        const QStringList lines = SummaryText(m_painted).split(QLatin1Char('\n'));
        const int lineHeight = QFontMetrics(small).height();
        for (int i = 0; i < lines.size(); ++i) {
            painter.setPen(colour ? Ink(ChannelColours[i], palette()) : palette().color(QPalette::Text));
            // drawText() takes the baseline, hence the ascent: with a line height of 12 and an
            // ascent of 10, the baselines lie at 13, 25 and 37.
            painter.drawText(SummaryMargin, SummaryMargin + i * lineHeight + QFontMetrics(small).ascent(),
                             lines[i]);
        }
    }
    // Width 0: one pixel whatever the transform. Drawn over the summary, so no peak hides.
    for (int channel = 0; channel < m_painted.channels; ++channel) {
        painter.setPen(QPen(Ink(colour ? ChannelColours[channel] : CurveColour, palette()), 0));
        painter.drawPolyline(m_painted.curves[channel].data(), int(m_painted.curves[channel].size()));
    }
}
