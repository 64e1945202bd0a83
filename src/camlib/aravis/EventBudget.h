#pragma once
// Allows `rate` events a second, in bursts of up to a second's worth: what a camera's event
// channel hands on, so that neither memory nor the windows drown in a flood.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace camlib::aravis {

class EventBudget {
public:
    explicit EventBudget(uint32_t rate) : m_rate(rate), m_left(rate) {}

    // How many of `wanted` events may go on now.
    size_t Take(size_t wanted)
    {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - m_refilled).count();
        m_refilled = now;
        m_left = std::min<double>(m_rate, m_left + seconds * m_rate);
        const size_t granted = std::min<size_t>(wanted, static_cast<size_t>(m_left));
        m_left -= static_cast<double>(granted);
        return granted;
    }

private:
    const double m_rate;
    double m_left;
    std::chrono::steady_clock::time_point m_refilled = std::chrono::steady_clock::now();
};

} // namespace camlib::aravis
