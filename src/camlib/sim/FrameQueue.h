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

    bool Empty() const { return count_ == 0; }
    bool Full() const { return count_ == Capacity; }
    size_t Size() const { return count_; }
    const Entry& operator[](size_t i) const { return entries_[i]; }

    bool Contains(const FrameRecord* record) const
    {
        for (size_t i = 0; i < count_; ++i) {
            if (entries_[i].record == record) {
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
        entries_[count_++] = entry;
        return true;
    }
    Entry PopFront()
    {
        const Entry front = entries_[0];
        for (size_t i = 1; i < count_; ++i) {
            entries_[i - 1] = entries_[i];
        }
        --count_;
        return front;
    }
    void Clear() { count_ = 0; }

private:
    std::array<Entry, Capacity> entries_{};
    size_t count_ = 0;
};

} // namespace camlib::sim
