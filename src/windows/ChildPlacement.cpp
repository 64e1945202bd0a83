#include "windows/ChildPlacement.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace {
// The cascade's step for a window without a caption of its own.
constexpr int MinimumStep = 16;
} // namespace

int ChildPlacement::Step(const QMdiSubWindow& window)
{
    return std::max(window.contentsMargins().top(), MinimumStep);
}

QPoint ChildPlacement::Cascaded(const QSize& area, const QSize& window, const std::vector<QPoint>& taken,
                                int step)
{
    if (window.width() > area.width() || window.height() > area.height() || step <= 0)
        return {0, 0};
    const int places =
        1 + std::min((area.width() - window.width()) / step, (area.height() - window.height()) / step);
    for (int k = 0; k < places; ++k) {
        const QPoint place(k * step, k * step);
        if (std::find(taken.begin(), taken.end(), place) == taken.end())
            return place;
    }
    const int k = static_cast<int>(taken.size() % static_cast<size_t>(places));
    return {k * step, k * step};
}

QPoint ChildPlacement::Cascaded(const QSize& area, const QSize& window, const std::vector<QPoint>& taken,
                                int step, const std::vector<QRect>& keptClear)
{
    int left = 0;
    for (const QRect& kept : keptClear)
        left = std::max(left, kept.right() + 1);
    if (left == 0 || left + window.width() > area.width())
        return Cascaded(area, window, taken, step);
    std::vector<QPoint> takenBeside;
    for (const QPoint& corner : taken)
        takenBeside.push_back(corner - QPoint(left, 0));
    return Cascaded(QSize(area.width() - left, area.height()), window, takenBeside, step) + QPoint(left, 0);
}

QPoint ChildPlacement::Centred(const QSize& area, const QSize& window)
{
    return {std::max(0, (area.width() - window.width()) / 2),
            std::max(0, (area.height() - window.height()) / 2)};
}
