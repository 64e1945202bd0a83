#pragma once
// The Window menu's Tile and Cascade: every window inside the MDI area's visible part, every
// caption showing, and the main window's size untouched. Windows of a fixed size keep it and
// are placed; windows that can be sized fill their place, within their own limits. Where the
// windows cannot all be shown side by side, they overlap in their order, each one's caption
// left showing beside or above the next, as a cascade does.

#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

class WindowArrangement {
public:
    // What an arrangement needs of a window: its size now and the sizes it may take
    // (minimum == maximum for a window of a fixed size).
    struct Window {
        QSize size;
        QSize minimum;
        QSize maximum;
    };

    // How much of a caption stays showing when the next window in a row covers the rest of it:
    // the icon and the start of the title, in steps (caption heights).
    static constexpr int RevealedSteps = 6;

    // The windows side by side in a grid over the area, in their order, row after row: of the
    // grids that keep every window inside the area, the one whose windows overlap least, and of
    // those the squarest; none when no grid does. `keptOnTop`, an index or -1, is a window that
    // stays above the others, so nothing is placed under it.
    static std::optional<std::vector<QRect>> TileLayout(const QSize& area, const std::vector<Window>& windows,
                                                        int step, int keptOnTop = -1);
    // The windows in their order from the domain's top-left corner down the diagonal in steps
    // of `step`, each one lower than the one before so that every caption shows; a window is
    // made smaller, within its limits, to end inside the domain. Where the diagonal would leave
    // the lowest windows less than half the domain, a new column begins to the right.
    static std::vector<QRect> CascadeLayout(const QRect& domain, const std::vector<Window>& windows,
                                            int step);

    // Tiles the area's shown windows in the order they were made, `keptOnTop` among them; when
    // they cannot be shown side by side, cascades them beside `keptOnTop` in its corner.
    static void Tile(QMdiArea& area, QMdiSubWindow* keptOnTop);
    // Cascades the area's shown windows but `keptClear` in their stacking order, the active one
    // last and on top; beside `keptClear` when every window fits there.
    static void Cascade(QMdiArea& area, const QMdiSubWindow* keptClear);
};
