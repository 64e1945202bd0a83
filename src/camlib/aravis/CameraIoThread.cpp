#include "camlib/aravis/CameraIoThread.h"

#include <algorithm>
#include <thread>

namespace camlib::aravis {
namespace {

// How often a wait looks whether it is hopeless.
constexpr std::chrono::milliseconds HopelessCheck{20};
// Most calls end within microseconds (a cached value, a quick answer), and calls come in runs
// (a tree's refresh): both sides look again for that long before they sleep, sparing each call
// two wake-ups.
constexpr std::chrono::microseconds Linger{50};

// Whether `ready` comes true within Linger, looking again and again meanwhile.
template <typename Ready> bool Lingers(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + Linger;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

CameraIoThread::CameraIoThread() : m_thread([this] { Loop(); })
{
}

CameraIoThread::~CameraIoThread()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    m_thread.join();
}

bool CameraIoThread::Run(std::function<void()> job, std::chrono::milliseconds bound,
                         const std::function<bool()>& hopeless)
{
    auto completion = std::make_shared<Completion>();
    {
        std::scoped_lock lock(m_mutex);
        if (m_givenUp)
            return false;
        m_jobs.push_back([this, completion, job = std::move(job)] {
            job();
            {
                std::scoped_lock ended(m_mutex);
                completion->done = true;
                if (m_givenUp == completion)
                    m_givenUp.reset();
            }
            m_finished.notify_all();
        });
    }
    m_wakeUp.notify_one();
    if (Lingers([&] { return completion->done.load(); }))
        return true;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(m_mutex);
    while (!completion->done && std::chrono::steady_clock::now() < deadline && !hopeless())
        m_finished.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + HopelessCheck));
    if (completion->done)
        return true;
    m_givenUp = completion;
    return false;
}

void CameraIoThread::Post(std::function<void()> job)
{
    {
        std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wakeUp.notify_all();
}

void CameraIoThread::Loop()
{
    std::function<void()> job;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        do {
            job();
            job = nullptr;
        } while (Lingers([&] { return TakeJob(job); }));
    }
}

bool CameraIoThread::TakeJob(std::function<void()>& job)
{
    std::scoped_lock lock(m_mutex);
    if (m_jobs.empty())
        return false;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

} // namespace camlib::aravis
