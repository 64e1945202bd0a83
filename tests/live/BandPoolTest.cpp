/*
 * Runs many short jobs on a BandPool with three helpers, then one job on a pool without helpers.
 * Counters per band show that each band runs exactly once, and the thread index passed to the work
 * stays below Threads().
 */
#include "live/BandPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(BandPool, EveryBandRunsOnceBeforeRunReturns)
{
    BandPool pool(3);
    // The calling thread counts too: 3 helpers and the caller make 4.
    ASSERT_EQ(pool.Threads(), 4u);
    constexpr uint32_t Bands = 64;
    // Many short jobs one after the other, so that helpers wake late into later ones.
    for (int job = 0; job < 300; ++job) {
        // Run must not return while a helper can still call the work, which refers to these locals
        // of one round.
        std::vector<std::atomic<int>> runs(Bands);
        std::atomic<bool> badThread{false};
        std::atomic<unsigned> busy{0};
        auto work = [&](uint32_t band, unsigned thread) {
            badThread = badThread || thread >= pool.Threads();
            for (int i = 0; i < 1000; ++i) // long enough for helpers to take a share
                busy.fetch_add(1, std::memory_order_relaxed);
            runs[band].fetch_add(1);
        };
        pool.Run(Bands, work);
        for (uint32_t band = 0; band < Bands; ++band)
            ASSERT_EQ(runs[band].load(), 1) << "job " << job << " band " << band;
        ASSERT_FALSE(badThread);
    }
}

TEST(BandPool, WithoutHelpersTheCallerRunsEveryBand)
{
    BandPool pool(0);
    EXPECT_EQ(pool.Threads(), 1u);
    const std::thread::id caller = std::this_thread::get_id();
    // A plain int is enough, as no other thread may run the work.
    int runs = 0;
    auto work = [&](uint32_t, unsigned thread) {
        EXPECT_EQ(thread, 0u);
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++runs;
    };
    pool.Run(10, work);
    EXPECT_EQ(runs, 10);
}
