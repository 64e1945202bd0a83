/*
 * Draws two small button icons in code, each as a normal and a disabled pixmap coloured from the
 * palette. Both public functions pass a lambda with their shape to Bitmap, which owns the pixmaps
 * and the painter, so a shape only sets its pen and brush.
 */
#include "attributes/ButtonBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {
constexpr int BitmapSize = 8;

// The picture in the button text colour of the enabled and of the disabled button.
template <typename Draw> QIcon Bitmap(const QPalette& palette, Draw draw)
{
    QIcon icon;
    for (const auto& [group, mode] :
         {std::pair{QPalette::Active, QIcon::Normal}, std::pair{QPalette::Disabled, QIcon::Disabled}}) {
        QPixmap pixmap(BitmapSize, BitmapSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, palette.color(group, QPalette::ButtonText));
        // Painting has to finish before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}
} // namespace

QIcon ApplyBitmap(const QPalette& palette)
{
    return Bitmap(palette, [](QPainter& painter, const QColor& ink) {
        painter.setPen(QPen(ink, 1.5));
        painter.drawPolyline(QPolygonF{{0.5, 4.0}, {3.0, 6.5}, {7.5, 1.0}});
    });
}

QIcon ReloadBitmap(const QPalette& palette)
{
    return Bitmap(palette, [](QPainter& painter, const QColor& ink) {
        painter.setPen(QPen(ink, 1.0));
        const QRectF circle(1.0, 1.0, 6.0, 6.0);
        // Angles are in sixteenths of a degree: the arcs span 20 to 160 and 200 to 340, leaving
        // gaps at both sides for the arrowheads.
        painter.drawArc(circle, 20 * 16, 140 * 16);
        painter.drawArc(circle, 200 * 16, 140 * 16);
        painter.setBrush(ink);
        painter.drawPolygon(QPolygonF{{0.0, 3.0}, {3.0, 3.0}, {1.5, 5.0}});
        painter.drawPolygon(QPolygonF{{8.0, 5.0}, {5.0, 5.0}, {6.5, 3.0}});
    });
}
