#include "StallMonitor.h"

#include <algorithm>

namespace {
// Fine enough to see a 300 ms stall as one; the event loop runs this often when idle.
constexpr int TickMs = 5;
} // namespace

StallMonitor::StallMonitor()
{
    startTimer(TickMs, Qt::PreciseTimer);
    Restart();
}

void StallMonitor::Restart()
{
    m_lastTick = Clock::now();
    m_longest = {};
}

std::chrono::milliseconds StallMonitor::Longest() const
{
    const Clock::duration running = Clock::now() - m_lastTick;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(m_longest, running));
}

void StallMonitor::timerEvent(QTimerEvent*)
{
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_lastTick);
    m_lastTick = now;
}
