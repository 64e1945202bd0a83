#include "windows/ChildPlacement.h"

#include <QMdiSubWindow>
#include <algorithm>
#include <optional>

namespace {
// The cascade's step for a window without a caption of its own.
constexpr int MinimumStep = 16;

// The cascade in a part of the area: its places, from `origin` along the diagonal, where the
// window fits wholly inside `bounds`.
struct Cascade {
    QRect bounds;
    QSize window;
    int step;

    int Places() const
    {
        if (window.width() > bounds.width() || window.height() > bounds.height() || step <= 0)
            return 0;
        return 1 +
               std::min((bounds.width() - window.width()) / step, (bounds.height() - window.height()) / step);
    }
    QPoint Place(int k) const { return bounds.topLeft() + QPoint(k * step, k * step); }

    // The first place no other window's corner holds.
    std::optional<QPoint> FirstFree(const std::vector<QPoint>& taken) const
    {
        for (int k = 0; k < Places(); ++k) {
            if (std::find(taken.begin(), taken.end(), Place(k)) == taken.end())
                return Place(k);
        }
        return std::nullopt;
    }
    // When every place is held: the places again from the first, one further for each window.
    QPoint Wrapped(const std::vector<QPoint>& taken) const
    {
        return Place(static_cast<int>(taken.size() % static_cast<size_t>(Places())));
    }
};
} // namespace

int ChildPlacement::Step(const QMdiSubWindow& window)
{
    return std::max(window.contentsMargins().top(), MinimumStep);
}

QPoint ChildPlacement::Cascaded(const QSize& area, const QSize& window, const std::vector<QPoint>& taken,
                                int step)
{
    return Cascaded(area, window, taken, step, {});
}

QPoint ChildPlacement::Cascaded(const QSize& area, const QSize& window, const std::vector<QPoint>& taken,
                                int step, const std::vector<QRect>& keptClear)
{
    const Cascade whole{QRect(QPoint(0, 0), area), window, step};
    if (whole.Places() == 0)
        return {0, 0};
    int left = 0;
    for (const QRect& kept : keptClear)
        left = std::max(left, kept.right() + 1);
    const Cascade beside{QRect(left, 0, area.width() - left, area.height()), window, step};
    // Beside the kept windows first, then anywhere free, and only then over another window.
    const bool roomBeside = left > 0 && beside.Places() > 0;
    if (roomBeside) {
        if (const auto place = beside.FirstFree(taken))
            return *place;
    }
    if (const auto place = whole.FirstFree(taken))
        return *place;
    return roomBeside ? beside.Wrapped(taken) : whole.Wrapped(taken);
}

QPoint ChildPlacement::Centred(const QSize& area, const QSize& window)
{
    return {std::max(0, (area.width() - window.width()) / 2),
            std::max(0, (area.height() - window.height()) / 2)};
}

QRect ChildPlacement::WithinScreens(const QRect& client, const QMargins& frame,
                                    const std::vector<QRect>& screens)
{
    const QRect window = client.isEmpty() ? QRect() : client.marginsAdded(frame);
    const QRect* best = nullptr;
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect shown = window.intersected(screen);
        const qint64 area = shown.isEmpty() ? 0 : qint64(shown.width()) * shown.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (!best)
        return {};
    const QSize size = window.size().boundedTo(best->size());
    const int x = std::clamp(window.x(), best->left(), best->left() + best->width() - size.width());
    const int y = std::clamp(window.y(), best->top(), best->top() + best->height() - size.height());
    return QRect(QPoint(x, y), size).marginsRemoved(frame);
}
