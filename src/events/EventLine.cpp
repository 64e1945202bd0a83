#include "events/EventLine.h"

#include <cmath>
#include <cstdio>
#include <limits>

std::string FormatEventLine(double seconds, const camlib::CameraEventRecord& record)
{
    // A time without a frequency has no sign worth showing: 0/0 would print as "-nan".
    if (std::isnan(seconds))
        seconds = std::numeric_limits<double>::quiet_NaN();
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "% 10.2lf : %u [0x%08X,0x%08X,0x%08X,0x%08X]", seconds,
                      record.eventId, record.data[0], record.data[1], record.data[2], record.data[3]);
    return std::string(line, static_cast<size_t>(length));
}

std::string FormatDroppedLine(size_t dropped)
{
    return "(" + std::to_string(dropped) + " earlier events dropped)";
}
