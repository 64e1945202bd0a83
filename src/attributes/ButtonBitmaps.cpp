/*
 * Paints two small icons afresh on each call, in a space where x and y run from 0 to 8. QPixmap
 * needs the GUI application object, so neither function may be called before that exists.
 */
#include "attributes/ButtonBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int BitmapSize = 8;

QPixmap Blank()
{
    QPixmap pixmap(BitmapSize, BitmapSize);
    // A new QPixmap has undefined content, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

QIcon ApplyBitmap()
{
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPolyline(QPolygonF{{0.5, 4.0}, {3.0, 6.5}, {7.5, 1.0}});
    return QIcon(pixmap);
}

QIcon ReloadBitmap()
{
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.0));
    const QRectF circle(1.0, 1.0, 6.0, 6.0);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: the arcs cover
    // 20 to 160 and 200 to 340 degrees, which leaves gaps at the left and right for the arrow
    // heads.
    painter.drawArc(circle, 20 * 16, 140 * 16);
    painter.drawArc(circle, 200 * 16, 140 * 16);
    painter.setBrush(Qt::black);
    // As y grows downwards, this left head points down and the right one below points up.
    painter.drawPolygon(QPolygonF{{0.0, 3.0}, {3.0, 3.0}, {1.5, 5.0}});
    painter.drawPolygon(QPolygonF{{8.0, 5.0}, {5.0, 5.0}, {6.5, 3.0}});
    return QIcon(pixmap);
}
