#pragma once

#include <QFontMetricsF>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Forms are laid out in dialog units, as their templates give them: a quarter of the font's
// average character width across and an eighth of its height down, so that a form grows with
// the user's font rather than cutting its texts. The templates were drawn for a font 6 pixels
// wide and 13 high; Qt's default font (DejaVu Sans 9 pt at 96 dpi) is as wide but 14 high, so a
// unit down counts 13/14 of the height, and the default font lays the forms out at the sizes
// they always had.
class DialogUnits {
public:
    // The height is the font's exact one rounded up, as a line of its text takes it.
    explicit DialogUnits(const QFontMetricsF& metrics)
        : m_charWidth(qRound(metrics.averageCharWidth())), m_charHeight(int(std::ceil(metrics.height())))
    {
    }
    // In the widget's font.
    explicit DialogUnits(const QWidget& widget) : DialogUnits(QFontMetricsF(widget.font(), &widget)) {}

    int X(int units) const { return units * m_charWidth / 4; }
    int Y(int units) const { return units * m_charHeight * TemplateHeight / (8 * DefaultHeight); }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }
    // A size given in pixels, grown as much as the font in use is larger than the default.
    QSize Grown(int width, int height) const
    {
        return QSize(std::max(width, width * m_charWidth / DefaultWidth),
                     std::max(height, height * m_charHeight / DefaultHeight));
    }

private:
    static constexpr int TemplateHeight = 13;
    static constexpr int DefaultWidth = 6;
    static constexpr int DefaultHeight = 14;

    int m_charWidth;
    int m_charHeight;
};
