#pragma once
// Where a new window appears in the MDI area: wholly inside what the area shows, so that its
// caption and close box can always be reached.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QMdiSubWindow;

class ChildPlacement {
public:
    // The cascade's step for the window: one caption's height, so each caption shows below the
    // one before.
    static int Step(const QMdiSubWindow& window);
    // Cascades from the top-left in steps of `step` along the diagonal: the first place no
    // other window's corner holds, among those where the window fits; when all are held, the
    // places are used again from the first. A window larger than the area goes to 0,0.
    static QPoint Cascaded(const QSize& area, const QSize& window, const std::vector<QPoint>& taken,
                           int step);
    // The same, but beside the windows that keep their place (the camera list) while there is a
    // free place there, so that new windows leave them uncovered.
    static QPoint Cascaded(const QSize& area, const QSize& window, const std::vector<QPoint>& taken, int step,
                           const std::vector<QRect>& keptClear);
    // Centred in the area, or at 0 along a direction in which the window is larger.
    static QPoint Centred(const QSize& area, const QSize& window);
    // A top-level window's rectangle (without its frame, `frame` around it) cut to the size of
    // the screen (its available part) that shows most of it and moved inside it, frame and
    // all; empty when no screen shows any of it.
    static QRect WithinScreens(const QRect& window, const QMargins& frame, const std::vector<QRect>& screens);
};
