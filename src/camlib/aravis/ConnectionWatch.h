#pragma once
// Watches that a GigE Vision camera still answers, by reading its control channel privilege
// register through a socket of our own on a thread of ours. Aravis notices a dead camera
// only after seconds of retries, and its "control-lost" never comes for a camera that is
// gone, so a camera silent for a second is reported lost from here.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace camlib::aravis {

class ConnectionWatch {
public:
    static constexpr std::chrono::milliseconds Period{200};
    static constexpr std::chrono::milliseconds SilenceLimit{1000};

    // `address` in network byte order; `onLost` runs once, on the watch's thread.
    ConnectionWatch(uint32_t address, std::function<void()> onLost);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

private:
    void Run(uint32_t address);

    const std::function<void()> m_onLost;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace camlib::aravis
