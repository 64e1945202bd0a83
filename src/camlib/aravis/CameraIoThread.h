#pragma once
// Runs one camera's Aravis calls on a thread of its own, so that a caller waits for a call
// no longer than it chooses: Aravis retries a silent camera for seconds, and only this
// thread waits for that. A call given up on runs to its end here; until it has, the camera
// is busy and further calls are given up at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace camlib::aravis {

class CameraIoThread {
public:
    CameraIoThread();
    // Runs what is still queued, then ends the thread.
    ~CameraIoThread();
    CameraIoThread(const CameraIoThread&) = delete;
    CameraIoThread& operator=(const CameraIoThread&) = delete;

    // Runs `job` on the thread and waits at most `bound` for it, and no longer once `hopeless`
    // holds; false when it was given up on, or not started because an earlier one still
    // runs. `job` must own what it uses.
    bool Run(std::function<void()> job, std::chrono::milliseconds bound,
             const std::function<bool()>& hopeless);
    // Queues `job` and returns at once.
    void Post(std::function<void()> job);

private:
    struct Completion {
        std::atomic<bool> done{false};
    };

    void Loop();
    // Takes the next job queued, if there is one.
    bool TakeJob(std::function<void()>& job);

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;   // a job came, or the end
    std::condition_variable m_finished; // a job ended
    std::deque<std::function<void()>> m_jobs;
    std::shared_ptr<Completion> m_givenUp; // the job a caller stopped waiting for, until it ends
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace camlib::aravis
