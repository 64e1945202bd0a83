/*
 * Tests the three parts that turn event records into log text without a window: the line
 * formatter, the clock that converts ticks to seconds and the bounded queue. Most tests run a
 * table of cases and build a fresh clock or queue for each, because both keep state between calls.
 * The clock's results are also fed to the formatter, to show that times which are not finite still
 * give a well-formed line.
 */
#include "events/EventLine.h"
#include "events/EventClock.h"
#include "events/EventQueue.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace {

camlib::CameraEventRecord Event(uint64_t ticks, uint32_t id = 0)
{
    camlib::CameraEventRecord record{};
    record.eventId = id;
    record.timestampLo = static_cast<uint32_t>(ticks);
    record.timestampHi = static_cast<uint32_t>(ticks >> 32);
    return record;
}

TEST(EventLine, FormatsTimeIdAndDataWords)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double seconds;
        uint32_t id;
        std::array<uint32_t, 4> data;
        const char* line;
    };
    // The time fills at least ten columns, with a space in place of a plus sign, so the long value
    // still starts with one. 123456789.125 lies exactly between two results and rounds to the even
    // digit, .12. A negative nan loses its sign.
    for (const Case& c : {
             Case{1.5, 7, {1, 2, 3, 4}, "      1.50 : 7 [0x00000001,0x00000002,0x00000003,0x00000004]"},
             Case{-2.25, 0, {0, 0, 0, 0}, "     -2.25 : 0 [0x00000000,0x00000000,0x00000000,0x00000000]"},
             Case{123456789.125,
                  4294967295u,
                  {0xDEADBEEF, 0xFFFFFFFF, 0xABC, 0},
                  " 123456789.12 : 4294967295 [0xDEADBEEF,0xFFFFFFFF,0x00000ABC,0x00000000]"},
             Case{inf, 1, {0, 0, 0, 0}, "       inf : 1 [0x00000000,0x00000000,0x00000000,0x00000000]"},
             Case{-inf, 1, {0, 0, 0, 0}, "      -inf : 1 [0x00000000,0x00000000,0x00000000,0x00000000]"},
             Case{-nan, 1, {0, 0, 0, 0}, "       nan : 1 [0x00000000,0x00000000,0x00000000,0x00000000]"},
         }) {
        camlib::CameraEventRecord record{};
        record.eventId = c.id;
        std::copy(c.data.begin(), c.data.end(), record.data);
        EXPECT_EQ(FormatEventLine(c.seconds, record), c.line);
    }
}

TEST(EventLine, ReadsTheSameInEveryLocale)
{
    camlib::CameraEventRecord record{};
    record.eventId = 7;
    record.data[0] = 0xABCDEF01;
    for (const char* name : TestLocales) {
        // A locale may use a decimal comma or group its digits; neither may show up in the log.
        const ScopedLocale locale(name);
        if (!locale.IsActive())
            GTEST_SKIP() << name << " is not installed (scripts/install-deps generates it)";
        EXPECT_EQ(FormatEventLine(1.5, record),
                  "      1.50 : 7 [0xABCDEF01,0x00000000,0x00000000,0x00000000]")
            << name;
        // Rounding to two decimals gives eight characters, so two spaces fill the ten columns.
        EXPECT_EQ(FormatEventLine(-1234.567, record).substr(0, 10), "  -1234.57") << name;
    }
}

TEST(EventLine, KeepsItsWholeTailAfterATimeOfHundredsOfDigits)
{
    camlib::CameraEventRecord record{};
    record.eventId = 9;
    record.data[3] = 0xCAFE;
    const std::string tail = " : 9 [0x00000000,0x00000000,0x00000000,0x0000CAFE]";
    for (const double seconds : {std::numeric_limits<double>::max(), -1e300}) {
        const std::string line = FormatEventLine(seconds, record);
        // The largest double has 309 digits before the point; with the sign column, the point and
        // two decimals that makes 313 characters, which fit here.
        char head[400];
        const int headLength = std::snprintf(head, sizeof head, "% 10.2lf", seconds);
        EXPECT_EQ(line, std::string(head, size_t(headLength)) + tail);
    }
}

TEST(EventClock, CountsFromTheFirstEventWithATimestamp)
{
    struct Case {
        double frequency;
        std::vector<uint64_t> ticks;
        std::vector<double> seconds;
    };
    // In the last case the low half of the first timestamp is 0. A clock reading only that half
    // would take it for a missing timestamp and give 0.0 for the second event too, instead of 250
    // / 1000 = 0.25.
    for (const Case& c : {
             Case{1e6, {5'000'000, 7'000'000}, {0.0, 2.0}},
             Case{1e6, {0, 0, 3'000'000, 3'500'000}, {0.0, 0.0, 0.0, 0.5}},
             Case{1e6, {10'000'000, 9'000'000}, {0.0, -1.0}},
             Case{1000, {0x1'0000'0000, 0x1'0000'0000 + 250}, {0.0, 0.25}},
         }) {
        EventClock clock(c.frequency);
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_DOUBLE_EQ(clock.SecondsOf(Event(c.ticks[i])), c.seconds[i]) << i;
    }
}

TEST(EventClock, WithoutAFrequencyTheTimeIsNotFiniteButTheLineKeepsItsShape)
{
    // The first event gives a plain 0.0. After that 100 ticks over zero are infinite, and zero
    // ticks over zero are not a number.
    EventClock clock(0.0);
    EXPECT_EQ(clock.SecondsOf(Event(100)), 0.0);
    const std::string later = FormatEventLine(clock.SecondsOf(Event(200, 3)), Event(200, 3));
    const std::string same = FormatEventLine(clock.SecondsOf(Event(100, 3)), Event(100, 3));
    EXPECT_EQ(later, "       inf : 3 [0x00000000,0x00000000,0x00000000,0x00000000]");
    EXPECT_EQ(same, "       nan : 3 [0x00000000,0x00000000,0x00000000,0x00000000]");
}

TEST(EventQueue, KeepsTheNewestRecordsWithinItsLimitAndCountsTheDropped)
{
    struct Case {
        std::vector<uint32_t> batchSizes;
        size_t dropped;
        uint32_t firstKept;
    };
    // The limit is 4 and ids count up from 0 across batches, so the first id kept equals the
    // number dropped. Batches of 3 and 2 lose id 0 and keep 1 to 4; a single batch of 9 keeps only
    // its last four, 5 to 8.
    for (const Case& c : {Case{{2, 1}, 0, 0}, Case{{3, 2}, 1, 1}, Case{{9}, 5, 5}, Case{{1, 7}, 4, 4},
                          Case{{4, 4, 4}, 8, 8}}) {
        EventQueue queue(4);
        uint32_t next = 0;
        for (uint32_t size : c.batchSizes) {
            std::vector<camlib::CameraEventRecord> batch;
            for (uint32_t i = 0; i < size; ++i)
                batch.push_back(Event(0, next++));
            queue.Append(batch.data(), batch.size());
        }
        // Starts at a value no case expects, so the check fails if TakeAll() leaves it unwritten.
        size_t dropped = 99;
        const auto taken = queue.TakeAll(&dropped);
        EXPECT_EQ(dropped, c.dropped);
        ASSERT_EQ(taken.size(), next - c.dropped);
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i].eventId, c.firstKept + i);
        EXPECT_EQ(queue.Size(), 0u);
        // Taking the records also resets the count, so the same loss is not reported twice.
        queue.TakeAll(&dropped);
        EXPECT_EQ(dropped, 0u);
    }
}

} // namespace
