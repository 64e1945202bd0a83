#include "live/CHistView.h"

#include "live/CHistFrame.h"

#include <QPainter>

namespace {
const QColor CurveColour(0, 0, 200);
} // namespace

CHistView::CHistView(CHistFrame& frame) : m_frame(frame)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
}

void CHistView::paintEvent(QPaintEvent*)
{
    HistogramCurve curve;
    if (!m_frame.TraceCurve(size(), curve))
        return;
    QPainter painter(this);
    painter.setPen(QPen(CurveColour, 0)); // width 0: one pixel whatever the transform
    painter.drawPolyline(curve.data(), int(curve.size()));
}
