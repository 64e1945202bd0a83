#include "live/OverlayLabel.h"

#include <QPainter>

namespace {
// Opaque enough to read, clear enough to see the picture go on behind.
constexpr int BoxAlpha = 170;
} // namespace

OverlayLabel::OverlayLabel(QWidget* parent, int paddingX, int paddingY) : QLabel(parent)
{
    setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    setForegroundRole(QPalette::WindowText);
}

void OverlayLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        QColor box = palette().color(QPalette::Window);
        box.setAlpha(BoxAlpha);
        painter.fillRect(rect(), box);
    }
    QLabel::paintEvent(event);
}
