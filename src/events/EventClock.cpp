#include "events/EventClock.h"

double EventClock::SecondsOf(const camlib::CameraEventRecord& record)
{
    const uint64_t ticks = uint64_t{record.timestampHi} << 32 | record.timestampLo;
    if (m_reference == 0) {
        m_reference = ticks;
        return 0.0;
    }
    // Each side is widened on its own so that an event older than the reference shows
    // a negative time instead of wrapping around.
    return (static_cast<double>(ticks) - static_cast<double>(m_reference)) / m_frequency;
}
