#include "windows/WindowArrangement.h"

#include "windows/ChildPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Window = WindowArrangement::Window;

bool IsFixed(const Window& window)
{
    return window.minimum == window.maximum;
}

// The size a window takes for `wanted`: its own when it is fixed, else `wanted` within its limits.
QSize Fitted(const Window& window, const QSize& wanted)
{
    return IsFixed(window) ? window.size : wanted.boundedTo(window.maximum).expandedTo(window.minimum);
}

// How much of the rectangles lies over one another: what a tile keeps small.
qint64 Overlap(const std::vector<QRect>& rects)
{
    qint64 overlap = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const QRect shared = rects[i].intersected(rects[j]);
            overlap += shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        }
    }
    return overlap;
}

// What of a window in a grid must stay showing when the windows after it overlap it: `reveal`
// pixels of its caption beside it, one caption's height above, or all of the window kept on
// top, which nothing may cover.
struct Reveal {
    int beside;
    int below;
};

Reveal RevealOf(const QRect& rect, bool kept, int reveal, int step)
{
    return kept ? Reveal{rect.width(), rect.height()} : Reveal{std::min(rect.width(), reveal), step};
}

// One row of the grid: cells of equal width from the left, each window as near its cell's left
// edge as it can be while every window ends inside the area and none covers what the window
// before it must keep showing. Where the row's windows cannot all end inside the area so, less
// of each caption is kept showing, down to one caption's height, and what still ends outside is
// made narrower where it can be.
void TileRow(const QSize& area, const std::vector<Window>& windows, size_t first, size_t count, int top,
             int cellHeight, int kept, int step, std::vector<QRect>& rects)
{
    const int cellWidth = area.width() / int(count);
    for (size_t k = 0; k < count; ++k) {
        // The last cell takes what the division leaves.
        const int width = k + 1 == count ? area.width() - int(k) * cellWidth : cellWidth;
        rects[first + k] =
            QRect(QPoint(int(k) * cellWidth, top), Fitted(windows[first + k], {width, cellHeight}));
    }
    const auto gap = [&](size_t k, int reveal) {
        return RevealOf(rects[first + k], int(first + k) == kept, reveal, step).beside;
    };
    // The rightmost place of each window from which it and the ones after it end inside.
    std::vector<int> rightmost(count);
    const auto fits = [&](int reveal) {
        for (size_t k = count; k-- > 0;) {
            rightmost[k] = area.width() - rects[first + k].width();
            if (k + 1 < count)
                rightmost[k] = std::min(rightmost[k], rightmost[k + 1] - gap(k, reveal));
        }
        int leftmost = 0;
        for (size_t k = 0; k < count; leftmost += gap(k, reveal), ++k) {
            if (leftmost > rightmost[k])
                return false;
        }
        return true;
    };
    int reveal = WindowArrangement::RevealedSteps * step;
    while (!fits(reveal) && reveal > step)
        reveal = std::max(step, reveal - step);
    int leftmost = 0;
    for (size_t k = 0; k < count; ++k) {
        QRect& rect = rects[first + k];
        rect.moveLeft(std::max(leftmost, std::min(int(k) * cellWidth, rightmost[k])));
        leftmost = rect.x() + gap(k, reveal);
        if (rect.right() >= area.width())
            rect.setSize(Fitted(windows[first + k], {area.width() - rect.x(), rect.height()}));
    }
}

// Moves each window up to end inside the area, but never over what a window of an earlier row
// beside it must keep showing; a window that still ends below the area is made lower if it
// can be.
void KeepCaptionsShowing(const QSize& area, const std::vector<Window>& windows, size_t columns, int kept,
                         int step, std::vector<QRect>& rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        QRect& rect = rects[i];
        int y = std::min(rect.y(), std::max(0, area.height() - rect.height()));
        for (size_t j = 0; j < i / columns * columns; ++j) {
            const QRect& above = rects[j];
            if (above.left() <= rect.right() && rect.left() <= above.right())
                y = std::max(y, above.y() + RevealOf(above, int(j) == kept, 0, step).below);
        }
        rect.moveTop(y);
        if (rect.bottom() >= area.height())
            rect.setSize(Fitted(windows[i], QSize(rect.width(), area.height() - y)));
    }
}

std::vector<QRect> TileGrid(const QSize& area, const std::vector<Window>& windows, size_t columns, int step,
                            int kept)
{
    const size_t rows = (windows.size() + columns - 1) / columns;
    const int cellHeight = area.height() / int(rows);
    std::vector<QRect> rects(windows.size());
    for (size_t row = 0; row < rows; ++row) {
        const size_t first = row * columns;
        const int top = int(row) * cellHeight;
        const int height = row + 1 == rows ? area.height() - top : cellHeight;
        TileRow(area, windows, first, std::min(columns, windows.size() - first), top, height, kept, step,
                rects);
    }
    KeepCaptionsShowing(area, windows, columns, kept, step, rects);
    return rects;
}

// A window's limits as an arrangement sees them; a window without a minimum of its own has
// the one its contents need.
Window Describe(const QMdiSubWindow& window)
{
    const QSize minimum = window.minimumSize().isNull() ? window.minimumSizeHint() : window.minimumSize();
    return {window.size(), minimum.boundedTo(window.maximumSize()), window.maximumSize()};
}

// The shown windows, restored from maximised so that they can be placed.
std::vector<QMdiSubWindow*> ShownWindows(const QMdiArea& area, QMdiArea::WindowOrder order,
                                         const QMdiSubWindow* left)
{
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : area.subWindowList(order)) {
        // Ended windows wait hidden for their deletion.
        if (window == left || window->isHidden() || window->isMinimized())
            continue;
        if (window->isMaximized())
            window->showNormal();
        shown.push_back(window);
    }
    return shown;
}

int StepOf(const std::vector<QMdiSubWindow*>& windows)
{
    int step = 0;
    for (const QMdiSubWindow* window : windows)
        step = std::max(step, ChildPlacement::Step(*window));
    return step;
}

// Places the windows and stacks them in their order, each over the ones before it.
void Apply(const std::vector<QMdiSubWindow*>& windows, const std::vector<QRect>& rects)
{
    for (size_t i = 0; i < windows.size(); ++i) {
        windows[i]->setGeometry(rects[i]);
        windows[i]->raise();
    }
}

} // namespace

std::optional<std::vector<QRect>>
WindowArrangement::TileLayout(const QSize& area, const std::vector<Window>& windows, int step, int keptOnTop)
{
    if (windows.empty())
        return std::vector<QRect>();
    step = std::max(step, 1);
    const QRect whole(QPoint(0, 0), area);
    // Every grid is tried, from the squarest (the usual tile's) outwards.
    const auto squarest = size_t(std::ceil(std::sqrt(double(windows.size()))));
    std::optional<std::vector<QRect>> best;
    qint64 bestOverlap = std::numeric_limits<qint64>::max();
    for (size_t distance = 0; distance < windows.size(); ++distance) {
        for (const size_t columns : {squarest - distance, squarest + distance}) {
            if (columns < 1 || columns > windows.size() || (distance > 0 && columns == squarest) ||
                (distance == 0 && columns != squarest))
                continue;
            std::vector<QRect> rects = TileGrid(area, windows, columns, step, keptOnTop);
            const bool inside = std::all_of(rects.begin(), rects.end(),
                                            [&](const QRect& rect) { return whole.contains(rect); });
            const qint64 overlap = Overlap(rects);
            if (inside && overlap < bestOverlap) {
                bestOverlap = overlap;
                best = std::move(rects);
            }
        }
    }
    return best;
}

std::vector<QRect> WindowArrangement::CascadeLayout(const QRect& domain, const std::vector<Window>& windows,
                                                    int step)
{
    step = std::max(step, 1);
    // Places down a column until the lowest window would keep less than half the domain.
    const int depth = std::max(1, std::min(domain.width(), domain.height()) / 2 / step);
    // A new column starts where the captions of the one before still show.
    const int shift = (depth - 1) * step + RevealedSteps * step;
    const int columnsRoom = std::max(1, domain.width() - RevealedSteps * step);
    std::vector<QRect> rects;
    for (size_t i = 0; i < windows.size(); ++i) {
        const int k = int(i % size_t(depth));
        const int left = domain.left() + int(i / size_t(depth)) * shift % columnsRoom;
        const QPoint place(left + k * step, domain.top() + k * step);
        const QSize room(domain.right() + 1 - place.x(), domain.bottom() + 1 - place.y());
        const QSize size = Fitted(windows[i], windows[i].size.boundedTo(room));
        // Moved left rather than past the domain's right edge: only the windows above a
        // caption can cover it, and every one before lies higher.
        const int x = std::max(domain.left(), std::min(place.x(), domain.right() + 1 - size.width()));
        rects.emplace_back(QPoint(x, place.y()), size);
    }
    return rects;
}

void WindowArrangement::Tile(QMdiArea& area, QMdiSubWindow* keptOnTop)
{
    const std::vector<QMdiSubWindow*> windows = ShownWindows(area, QMdiArea::CreationOrder, nullptr);
    std::vector<Window> described;
    int kept = -1;
    for (const QMdiSubWindow* window : windows) {
        if (window == keptOnTop)
            kept = int(described.size());
        described.push_back(Describe(*window));
    }
    if (const auto rects = TileLayout(area.viewport()->size(), described, StepOf(windows), kept)) {
        Apply(windows, *rects);
    } else {
        // Too many to show side by side: they overlap as a cascade beside the kept window.
        if (kept >= 0)
            keptOnTop->move(0, 0);
        Cascade(area, keptOnTop);
    }
    if (kept >= 0)
        keptOnTop->raise();
}

void WindowArrangement::Cascade(QMdiArea& area, const QMdiSubWindow* keptClear)
{
    std::vector<QMdiSubWindow*> windows = ShownWindows(area, QMdiArea::StackingOrder, keptClear);
    // The active window ends on top.
    const auto active = std::find(windows.begin(), windows.end(), area.activeSubWindow());
    if (active != windows.end())
        std::rotate(active, active + 1, windows.end());
    std::vector<Window> described;
    for (const QMdiSubWindow* window : windows)
        described.push_back(Describe(*window));

    QRect domain = area.viewport()->rect();
    if (keptClear && !keptClear->isHidden()) {
        // Beside the kept window, when every window fits there.
        const QRect beside(keptClear->geometry().right() + 1, 0,
                           domain.width() - keptClear->geometry().right() - 1, domain.height());
        const bool fits = std::all_of(described.begin(), described.end(), [&](const Window& window) {
            return Fitted(window, QSize(0, 0)).width() <= beside.width();
        });
        if (fits && beside.width() > 0)
            domain = beside;
    }
    Apply(windows, CascadeLayout(domain, described, StepOf(windows)));
}
