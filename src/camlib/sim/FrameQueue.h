#pragma once
// The records a camera session holds for frames to come, in queueing order. Fixed
// capacity, so queueing and completing frames never allocates.

#include "camlib/Records.h"

#include <array>
#include <cstddef>

namespace camlib::sim {

class FrameQueue {
public:
    static constexpr size_t Capacity = 16;

    struct Entry {
        FrameRecord* record = nullptr;
        FrameDoneCallback callback = nullptr;
    };

    bool Empty() const { return m_count == 0; }
    bool Full() const { return m_count == Capacity; }
    size_t Size() const { return m_count; }
    const Entry& operator[](size_t i) const { return m_entries[i]; }

    bool Contains(const FrameRecord* record) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_entries[i].record == record) {
                return true;
            }
        }
        return false;
    }
    // False when full.
    bool Push(Entry entry)
    {
        if (Full()) {
            return false;
        }
        m_entries[m_count++] = entry;
        return true;
    }
    Entry PopFront()
    {
        const Entry front = m_entries[0];
        for (size_t i = 1; i < m_count; ++i) {
            m_entries[i - 1] = m_entries[i];
        }
        --m_count;
        return front;
    }
    void Clear() { m_count = 0; }

private:
    std::array<Entry, Capacity> m_entries{};
    size_t m_count = 0;
};

} // namespace camlib::sim
