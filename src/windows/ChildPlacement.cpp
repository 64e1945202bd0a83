#include "windows/ChildPlacement.h"

#include <algorithm>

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

QPoint ChildPlacement::Centred(const QSize& area, const QSize& window)
{
    return {std::max(0, (area.width() - window.width()) / 2),
            std::max(0, (area.height() - window.height()) / 2)};
}
