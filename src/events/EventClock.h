#pragma once

#include "camlib/Records.h"

// Turns event timestamps into seconds since the first event with a timestamp other than 0.
class EventClock {
public:
    // Ticks per second; 0 when the camera's frequency could not be read.
    explicit EventClock(double frequency) : m_frequency(frequency) {}

    // The first event with a timestamp takes the reference and shows 0. Without a
    // frequency the result is not finite.
    double SecondsOf(const camlib::CameraEventRecord& record);

private:
    double m_frequency;
    uint64_t m_reference = 0;
};
