// Event log lines: times made by the event clock from any frequency and timestamps, and
// any time at all handed to the formatter.

#include "FuzzInput.h"
#include "events/EventClock.h"
#include "events/EventLine.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Formats event records as log lines and checks that each ends in exactly its id and data words,
// whatever time stands in front. The first record is given a time straight from the input. Up to
// MaxEvents more get theirs from one EventClock, built with a fuzzed frequency, until the input
// runs out.
constexpr int MaxEvents = 32;

// The part of the line after the time, which never depends on it.
std::string ExpectedTail(const camlib::CameraEventRecord& record)
{
    // The longest tail is 59 characters (a 10-digit id, four 10-character words and 9 of
    // punctuation), so it fits with its NUL and length is never cut short.
    char tail[64];
    const int length = std::snprintf(tail, sizeof tail, " : %u [0x%08X,0x%08X,0x%08X,0x%08X]", record.eventId,
                                     record.data[0], record.data[1], record.data[2], record.data[3]);
    return std::string(tail, size_t(length));
}

void CheckLine(const std::string& line, const camlib::CameraEventRecord& record)
{
    const std::string tail = ExpectedTail(record);
    // The line must be strictly longer, so some time text has to precede the tail; testing this
    // first also keeps the subtraction from wrapping.
    Require(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0,
            "the line ends with the id and data words");
    Require(line.find('\0') == std::string::npos, "the line holds text only");
}

camlib::CameraEventRecord TakeRecord(FuzzInput& input)
{
    camlib::CameraEventRecord record{};
    record.eventId = input.Take<uint32_t>();
    record.timestampLo = input.Take<uint32_t>();
    record.timestampHi = input.Take<uint32_t>();
    for (uint32_t& word : record.data)
        word = input.Take<uint32_t>();
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const camlib::CameraEventRecord direct = TakeRecord(input);
    CheckLine(FormatEventLine(input.Take<double>(), direct), direct);

    const std::string dropped = FormatDroppedLine(input.Take<uint64_t>());
    Require(dropped.front() == '(' && dropped.back() == ')', "the dropped line is bracketed");

    EventClock clock(input.Take<uint32_t>());
    for (int i = 0; i < MaxEvents && !input.Empty(); ++i) {
        const camlib::CameraEventRecord record = TakeRecord(input);
        CheckLine(FormatEventLine(clock.SecondsOf(record), record), record);
    }
    return 0;
}
