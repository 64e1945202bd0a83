#pragma once
// A dark theme for window tests, and how well a picture's text stands out from its background.

#include <QPalette>

class QColor;
class QImage;
class QRect;

// The palette of a dark desktop theme (light text on dark grey), as qt6ct's dark schemes give it.
QPalette DarkPalette();

// The application's palette for the life of the object; the one before comes back after it.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& palette);
    ~ScopedPalette();
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

private:
    QPalette m_before;
};

// The contrast ratio of two colours as the web's accessibility guidelines define it, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The contrast between the commonest colour in the area of the picture (its background) and
// the colour that stands out most from it (the core of its text or line art); 1 when the area
// is of one colour.
double InkContrast(const QImage& picture, const QRect& area);
