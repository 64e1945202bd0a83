#include "camlib/aravis/FrameTally.h"

namespace camlib::aravis {
namespace {

// 16-bit block ids run from 1 to 65535; 0 is never sent.
constexpr uint64_t ShortIdCount = 0xffff;
// A frame this many ids behind the last is one that came late (Aravis completes frames in
// the order they end, and one may wait for its resent packets); further back, the camera
// started counting again.
constexpr int64_t LateWindow = 64;

} // namespace

int64_t FrameTally::Distance(uint64_t from, uint64_t to)
{
    if (from <= ShortIdCount && to <= ShortIdCount && from != 0 && to != 0) {
        const int64_t forward = int64_t((to - 1 + ShortIdCount - (from - 1)) % ShortIdCount);
        return forward < int64_t(ShortIdCount / 2) ? forward : forward - int64_t(ShortIdCount);
    }
    return to >= from ? int64_t(to - from) : -int64_t(from - to);
}

void FrameTally::Count(uint64_t blockId, bool complete, Clock::time_point now)
{
    ++(complete ? m_totals.completed : m_totals.incomplete);
    // Block id 0 is never sent: a buffer that carries it was never matched to a frame.
    if (blockId == 0)
        return;
    if (!m_last) {
        m_last = blockId;
        m_first = m_latest = now;
        return;
    }
    const int64_t distance = Distance(*m_last, blockId);
    if (distance > 0) {
        m_totals.lost += uint64_t(distance - 1);
        m_spanned += distance;
        m_last = blockId;
        m_latest = now;
    } else if (distance < 0 && distance > -LateWindow) {
        // Counted missing when the frames after it came.
        if (m_totals.lost > 0)
            --m_totals.lost;
    } else if (distance != 0) {
        // The camera counts afresh: what lay between is unknown, and counts as nothing.
        m_last = blockId;
        m_first = m_latest = now;
        m_spanned = 0;
    }
}

double FrameTally::FramesPerSecond() const
{
    const double seconds = std::chrono::duration<double>(m_latest - m_first).count();
    return seconds > 0 && m_spanned > 0 ? double(m_spanned) / seconds : 0;
}

} // namespace camlib::aravis
