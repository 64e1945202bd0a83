#include "events/EventLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int TimeWidth = 10;
constexpr int TimeDecimals = 2;

// "% 10.2lf" as printf writes it in the C locale, whatever the user's: a sign or a space,
// two decimals after a '.', right-aligned in ten characters.
std::string FormatTime(double seconds)
{
    // A time without a frequency has no sign worth showing: 0/0 would print as "-nan".
    if (std::isnan(seconds))
        seconds = std::numeric_limits<double>::quiet_NaN();
    // The largest double has 309 digits before the point.
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, TimeDecimals);
    if (error != std::errc())
        return {};
    std::string text(digits, end);
    if (!std::signbit(seconds))
        text.insert(text.begin(), ' ');
    if (text.size() < TimeWidth)
        text.insert(0, TimeWidth - text.size(), ' ');
    return text;
}

} // namespace

std::string FormatEventLine(double seconds, const camlib::CameraEventRecord& record)
{
    // Integers print the same in every locale.
    char tail[64];
    const int length = std::snprintf(tail, sizeof tail, " : %u [0x%08X,0x%08X,0x%08X,0x%08X]", record.eventId,
                                     record.data[0], record.data[1], record.data[2], record.data[3]);
    return FormatTime(seconds) + std::string(tail, size_t(std::max(length, 0)));
}

std::string FormatDroppedLine(size_t dropped)
{
    return "(" + std::to_string(dropped) + " earlier events dropped)";
}
