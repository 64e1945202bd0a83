/*
 * Gives window tests a dark palette, puts a palette in force for a scope and measures how readable
 * a rendered picture is. InkContrast counts the colours of an area, takes the commonest as
 * background and compares it with the others through ContrastRatio, which rests on Luminance.
 */
#include "Palettes.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

QPalette DarkPalette()
{
    QPalette palette;
    // Inactive windows get the active colours, so results do not depend on which window has the
    // focus.
    const auto set = [&palette](QPalette::ColorRole role, const char* active, const char* disabled) {
        palette.setColor(QPalette::Active, role, QColor(QLatin1String(active)));
        palette.setColor(QPalette::Inactive, role, QColor(QLatin1String(active)));
        palette.setColor(QPalette::Disabled, role, QColor(QLatin1String(disabled)));
    };
    set(QPalette::Window, "#353535", "#353535");
    set(QPalette::WindowText, "#f5f5f5", "#808080");
    set(QPalette::Base, "#2a2a2a", "#2a2a2a");
    set(QPalette::AlternateBase, "#424242", "#424242");
    set(QPalette::Text, "#f5f5f5", "#808080");
    set(QPalette::Button, "#404040", "#353535");
    set(QPalette::ButtonText, "#f5f5f5", "#808080");
    set(QPalette::BrightText, "#ffffff", "#ffffff");
    set(QPalette::Light, "#505050", "#505050");
    set(QPalette::Midlight, "#454545", "#454545");
    set(QPalette::Mid, "#303030", "#303030");
    set(QPalette::Dark, "#202020", "#202020");
    set(QPalette::Shadow, "#141414", "#141414");
    set(QPalette::Highlight, "#2a82da", "#505050");
    set(QPalette::HighlightedText, "#ffffff", "#808080");
    set(QPalette::ToolTipBase, "#202020", "#202020");
    set(QPalette::ToolTipText, "#f5f5f5", "#808080");
    set(QPalette::PlaceholderText, "#a0a0a0", "#808080");
    set(QPalette::Link, "#5fa8ff", "#808080");
    return palette;
}

// The old palette is saved in the initialiser, before the body replaces it. Nested objects must
// end in reverse order to restore the right one.
ScopedPalette::ScopedPalette(const QPalette& palette) : m_before(QApplication::palette())
{
    QApplication::setPalette(palette);
}

ScopedPalette::~ScopedPalette()
{
    QApplication::setPalette(m_before);
}

namespace {
double Luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}
} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter. The 0.05 keeps black from
    // dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double InkContrast(const QImage& picture, const QRect& area)
{
    // Parts outside the picture are ignored; with nothing left the result is 1.
    const QRect inside = area.intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 1.0;
    QRgb background = counts.constBegin().key();
    // On a tie the colour met first stays, and the hash's order decides which that is.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1.0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, ContrastRatio(QColor(background), QColor(it.key())));
    return best;
}
