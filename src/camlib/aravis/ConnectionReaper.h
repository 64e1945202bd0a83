#pragma once
// Closes cameras on a thread of its own: ending a connection tells the camera and waits
// for Aravis's threads, seconds for a camera that died or that another host controls, and
// no window may wait for that.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace camlib::aravis {

class CameraConnection;

class ConnectionReaper {
public:
    ConnectionReaper();
    // Closes what is left, then ends the thread.
    ~ConnectionReaper();
    ConnectionReaper(const ConnectionReaper&) = delete;
    ConnectionReaper& operator=(const ConnectionReaper&) = delete;

    void Close(std::shared_ptr<CameraConnection> connection);
    // Returns once no connection to the camera is left to close, so that it may be opened
    // again, or after `bound`: a camera that died takes Aravis seconds to let go, and
    // whatever that old connection still sends, the camera ignores from a host not in control.
    void WaitFor(uint32_t uniqueId, std::chrono::milliseconds bound);
    // Returns once every connection handed over is closed.
    void WaitForAll();

private:
    void Run();
    bool Pending(uint32_t uniqueId) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<CameraConnection>> m_closing; // the front one is being closed
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace camlib::aravis
