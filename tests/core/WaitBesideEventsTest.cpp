// Waiting beside the event loop with a time limit: the loop runs meanwhile, a work that ends
// in time is waited for, and one that hangs is left to end by itself once the limit is over.
#include "core/WaitBesideEvents.h"

#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(WaitBesideEvents, GivesUpAWorkThatOutlastsItsLimitAndRunsEventsMeanwhile)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    const auto ended = std::make_shared<std::atomic<bool>>(false);
    EXPECT_TRUE(WaitBesideEvents([ended] { *ended = true; }, 1s));
    EXPECT_TRUE(*ended);

    const auto release = std::make_shared<std::atomic<bool>>(false);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitBesideEvents(
        [release] {
            while (!*release)
                std::this_thread::sleep_for(1ms);
        },
        200ms));
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 1s);
    EXPECT_GT(ticks, 5) << "the event loop ran while it waited";
    *release = true;
}

} // namespace
