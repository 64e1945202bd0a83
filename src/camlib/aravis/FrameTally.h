#pragma once
// Counts a stream's frames by their GigE Vision block ids, each frame once: those that came
// whole, those that came with data missing, and those that never came at all, whether the
// network lost them or no buffer was queued for them. Counting starts with the first frame
// that comes, so a camera that was already sending before the stream started shows no loss.

#include "camlib/Records.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace camlib::aravis {

class FrameTally {
public:
    using Clock = std::chrono::steady_clock;

    // A frame came, `complete` or not, with its block id (16 bits that wrap from 65535 to
    // 1, or 64 bits that do not wrap).
    void Count(uint64_t blockId, bool complete, Clock::time_point now);

    // completed, incomplete and lost frames so far.
    StreamStatistics Totals() const { return m_totals; }
    // Frames a second as the camera sends them, lost ones included: 0 until two have come.
    double FramesPerSecond() const;

private:
    // How many block ids lie from `from` to `to`, forward; negative when `to` came late.
    static int64_t Distance(uint64_t from, uint64_t to);

    StreamStatistics m_totals;
    std::optional<uint64_t> m_last;
    int64_t m_spanned = 0; // block ids from the first frame to the last
    Clock::time_point m_first{};
    Clock::time_point m_latest{};
};

} // namespace camlib::aravis
