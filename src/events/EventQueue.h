#pragma once

#include "camlib/Records.h"

#include <cstddef>
#include <deque>
#include <vector>

// The events waiting for the window thread, oldest first. It keeps at most `limit`
// records: past that the oldest are dropped and counted, so a log paused for hours at a
// high event rate holds its newest events in bounded memory. Not locked: its owner guards it.
class EventQueue {
public:
    static constexpr size_t DefaultLimit = 20000;

    explicit EventQueue(size_t limit = DefaultLimit) : m_limit(limit) {}

    void Append(const camlib::CameraEventRecord* records, size_t count);
    // Moves every queued record out, and how many were dropped since the last take.
    std::vector<camlib::CameraEventRecord> TakeAll(size_t* dropped);
    size_t Size() const { return m_records.size(); }

private:
    size_t m_limit;
    std::deque<camlib::CameraEventRecord> m_records;
    size_t m_dropped = 0;
};
