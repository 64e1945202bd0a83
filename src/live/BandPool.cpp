#include "live/BandPool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {
constexpr unsigned MaxHelpers = 3;
constexpr uint32_t BandMask = 0xFFFFFFFFu;
// How long the caller watches for the last band before it sleeps. The last band is most
// often a helper's and a few microseconds from done, while a sleep and its wake-up take
// tens of microseconds, more than a band of a cheap format.
constexpr std::chrono::microseconds WatchBeforeSleep{50};

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
} // namespace

BandPool::BandPool(unsigned helpers)
{
    m_helpers.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            m_helpers.emplace_back([this, i] { HelperLoop(i + 1); });
        } catch (const std::system_error&) {
            break; // fewer helpers still do every band
        }
    }
}

BandPool::~BandPool()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

unsigned BandPool::DefaultHelpers()
{
    const unsigned processors = std::thread::hardware_concurrency();
    return std::min(processors > 1 ? processors - 1 : 0, MaxHelpers);
}

void BandPool::RunJob(const Job& job)
{
    if (job.bands == 0)
        return;
    uint32_t generation = 0;
    {
        std::scoped_lock lock(m_mutex);
        generation = ++m_generation;
        m_job = job;
        m_unfinished.store(job.bands, std::memory_order_relaxed);
        m_next.store(uint64_t(generation) << 32, std::memory_order_release);
    }
    m_wake.notify_all();
    RunBands(generation, job, 0);
    const auto until = std::chrono::steady_clock::now() + WatchBeforeSleep;
    while (m_unfinished.load(std::memory_order_acquire) != 0 && std::chrono::steady_clock::now() < until)
        Pause();
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_unfinished.load(std::memory_order_acquire) == 0; });
}

void BandPool::HelperLoop(unsigned thread)
{
    std::unique_lock lock(m_mutex);
    uint32_t seen = m_generation;
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping)
            return;
        seen = m_generation;
        const Job job = m_job;
        lock.unlock();
        RunBands(seen, job, thread);
        lock.lock();
    }
}

void BandPool::RunBands(uint32_t generation, const Job& job, unsigned thread)
{
    uint64_t next = m_next.load(std::memory_order_acquire);
    while (uint32_t(next >> 32) == generation && uint32_t(next & BandMask) < job.bands) {
        if (!m_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
            continue;
        job.invoke(job.context, uint32_t(next & BandMask), thread);
        if (m_unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Under the lock, so the caller is either waiting already or will see zero.
            std::scoped_lock lock(m_mutex);
            m_finished.notify_one();
        }
        next = m_next.load(std::memory_order_acquire);
    }
}
