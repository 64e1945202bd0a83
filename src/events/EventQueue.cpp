/*
 * Holds a bounded backlog of events, giving up the oldest for the newest and counting the loss
 * until the next take.
 */
#include "events/EventQueue.h"

void EventQueue::Append(const camlib::CameraEventRecord* records, size_t count)
{
    // With a limit of 5 and 4 queued, a batch of 8 loses its first 3, then all 4 queued go: 7
    // dropped.
    if (count > m_limit) {
        m_dropped += count - m_limit;
        records += count - m_limit;
        count = m_limit;
    }
    // count is within the limit now, so the overflow never exceeds what is queued.
    const size_t total = m_records.size() + count;
    const size_t overflow = total > m_limit ? total - m_limit : 0;
    m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(overflow));
    m_dropped += overflow;
    m_records.insert(m_records.end(), records, records + count);
}

std::vector<camlib::CameraEventRecord> EventQueue::TakeAll(size_t* dropped)
{
    std::vector<camlib::CameraEventRecord> taken(m_records.begin(), m_records.end());
    m_records.clear();
    *dropped = m_dropped;
    // Reset so that each loss is reported once.
    m_dropped = 0;
    return taken;
}
