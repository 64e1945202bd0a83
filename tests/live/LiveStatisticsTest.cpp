/*
 * Feeds LiveStatistics hand-made frames and fixed times, so the rates come out exact without any
 * waiting. Frames are counted between samples, TakeSample turns the counts into rates over the
 * time since the previous sample or Restart, and Text formats the result.
 */
#include "live/LiveStatistics.h"

#include <gtest/gtest.h>

using namespace camlib;
using namespace std::chrono_literals;

TEST(LiveStatistics, RatesCoverTheTimeSinceTheLastSampleAndCountsStayWhenTheLibraryIsSilent)
{
    LiveStatistics statistics;
    const auto start = LiveStatistics::Clock::time_point() + 10s;
    statistics.Restart(start);
    FrameRecord good{};
    good.status = ErrSuccess;
    good.imageSize = 1'000'000;
    good.width = 1000;
    good.height = 1000;
    good.format = Mono8;
    FrameRecord partial = good;
    partial.status = ErrDataMissing;
    partial.width = 9; // an incomplete frame's geometry is not the image's
    for (int i = 0; i < 9; ++i)
        statistics.CountReceived(good);
    statistics.CountReceived(partial);
    for (int i = 0; i < 4; ++i)
        statistics.CountShown();
    const StreamStatistics stream{9, 1, 5};
    LiveStatistics::Sample sample = statistics.TakeSample(start + 500ms, &stream);
    // Nine good frames and one partial in half a second give 20 per second, and four shown give 8.
    // Ten times 1,000,000 bytes in that time is 20 MB/s, so the partial frame's bytes count too.
    EXPECT_DOUBLE_EQ(sample.receivedPerSecond, 20);
    EXPECT_DOUBLE_EQ(sample.shownPerSecond, 8);
    EXPECT_DOUBLE_EQ(sample.megabytesPerSecond, 20);
    EXPECT_EQ(LiveStatistics::Text(sample).toStdString(),
              "Received 20.0 fps, shown 8.0 fps, 20.00 MB/s, 1 incomplete, 5 lost, 1000 x 1000 Mono8");

    // Nothing since: the rates fall to zero, the stream's counts and the image stay.
    sample = statistics.TakeSample(start + 1s, nullptr);
    sample.recorderDropped = 3;
    EXPECT_EQ(LiveStatistics::Text(sample).toStdString(),
              "Received 0.0 fps, shown 0.0 fps, 0.00 MB/s, 1 incomplete, 5 lost, 1000 x 1000 Mono8, "
              "3 dropped by the recorder");

    // A new stream starts from nothing: no counts, no image yet.
    statistics.Restart(start + 2s);
    // Sampled at the very instant of the restart, so an elapsed time of zero must give zero rates.
    EXPECT_EQ(LiveStatistics::Text(statistics.TakeSample(start + 2s, nullptr)).toStdString(),
              "Received 0.0 fps, shown 0.0 fps, 0.00 MB/s");
}
