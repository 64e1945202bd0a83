#include "events/EventLine.h"

#include <cmath>
#include <cstdio>
#include <limits>

std::string FormatEventLine(double seconds, const camlib::CameraEventRecord& record)
{
    // A time without a frequency has no sign worth showing: 0/0 would print as "-nan".
    if (std::isnan(seconds))
        seconds = std::numeric_limits<double>::quiet_NaN();
    const auto print = [&](char* out, size_t size) {
        return std::snprintf(out, size, "% 10.2lf : %u [0x%08X,0x%08X,0x%08X,0x%08X]", seconds,
                             record.eventId, record.data[0], record.data[1], record.data[2], record.data[3]);
    };
    char line[128];
    const int length = print(line, sizeof line);
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) < sizeof line)
        return std::string(line, static_cast<size_t>(length));
    // A time of hundreds of digits does not fit the usual buffer; it is printed again whole.
    std::string whole(static_cast<size_t>(length), '\0');
    print(whole.data(), whole.size() + 1);
    return whole;
}

std::string FormatDroppedLine(size_t dropped)
{
    return "(" + std::to_string(dropped) + " earlier events dropped)";
}
