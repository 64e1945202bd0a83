#pragma once
// Watches that a camera still answers, by asking it something cheap on a thread of ours
// every 200 ms. Aravis notices a dead camera only after seconds of retries, and its
// "control-lost" never comes for a camera that is gone or that stops answering while still
// plugged in, so a camera silent for a second is reported lost from here. A GigE Vision
// camera is asked for its control channel privilege register through a socket of our own;
// a USB3 Vision camera for a bootstrap register through Aravis, whose USB device takes one
// request at a time.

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

    // `answers` asks the camera once and tells whether it answered; `onLost` runs once.
    // Both run on the watch's thread.
    ConnectionWatch(std::function<bool()> answers, std::function<void()> onLost);
    // A GigE Vision camera at `address` (network byte order).
    static std::function<bool()> GigEQuestion(uint32_t address);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

private:
    void Run();

    const std::function<bool()> m_answers;
    const std::function<void()> m_onLost;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace camlib::aravis
