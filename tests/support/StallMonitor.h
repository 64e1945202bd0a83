#pragma once
// Measures how long the window thread goes without running its event loop: a fine timer on
// that thread notes the longest gap between two of its ticks. Whatever blocks the thread, a
// library call, a nested wait or a window's own work, shows as one long gap.

#include <QObject>
#include <chrono>

class StallMonitor : public QObject {
public:
    StallMonitor();

    // Forgets what was seen and starts counting from now.
    void Restart();
    // The longest gap since the restart, the one still running included.
    std::chrono::milliseconds Longest() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_lastTick;
    Clock::duration m_longest{};
};
