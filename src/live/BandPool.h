#pragma once
// A few threads, kept for as long as the pool lives, that share the bands of one large
// frame with the thread that asks. Bands go to whichever thread is free next: a helper that
// wakes late (its core busy with something else) only takes fewer of them, so a conversion
// in bands never waits for a thread that has not started on it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class BandPool {
public:
    // `helpers` threads beside the caller's; with 0 every band runs on the caller.
    explicit BandPool(unsigned helpers);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // One helper for each processor beside the caller's, at most three.
    static unsigned DefaultHelpers();

    // The threads that may run bands at once: the helpers and the caller.
    unsigned Threads() const { return unsigned(m_helpers.size()) + 1; }

    // Runs work(band, thread) for every band below `bands` and returns once all are done.
    // `thread` (below Threads(), 0 for the caller) lets each thread use scratch of its own.
    // One Run at a time.
    template <typename Work> void Run(uint32_t bands, Work& work)
    {
        RunJob({&work,
                [](void* context, uint32_t band, unsigned thread) {
                    (*static_cast<Work*>(context))(band, thread);
                },
                bands});
    }

private:
    struct Job {
        void* context;
        void (*invoke)(void* context, uint32_t band, unsigned thread);
        uint32_t bands;
    };

    void RunJob(const Job& job);
    void HelperLoop(unsigned thread);
    // Takes bands of `generation` until none is left, running each.
    void RunBands(uint32_t generation, const Job& job, unsigned thread);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    // Guarded by m_mutex: the job in progress, numbered so that a helper waking late
    // never takes a band of a later job with the earlier one's work.
    Job m_job{};
    uint32_t m_generation = 0;
    bool m_stopping = false;
    // The job's number in the high half and the next band to take in the low half.
    std::atomic<uint64_t> m_next{0};
    std::atomic<uint32_t> m_unfinished{0};
    std::vector<std::thread> m_helpers;
};
