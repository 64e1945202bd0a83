#pragma once
// Our emulated USB3 Vision camera (vistrel-u3v-device) as a child process: started with a
// serial number, told to unplug, plug, raise an event or misbehave through its standard
// input, and heard through its standard output.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace usb3 {

class U3vPeer {
public:
    U3vPeer() = default;
    ~U3vPeer();
    U3vPeer(const U3vPeer&) = delete;
    U3vPeer& operator=(const U3vPeer&) = delete;

    // Why the peer cannot run here (not in the test guest); empty when it can.
    static std::string MissingNeeds();

    // Starts the device and waits until the host has configured it; empty when it has.
    std::string Start(const std::string& serial, const std::vector<std::string>& options = {});
    void Stop();
    // A command of the device's; empty when it answered "ok".
    std::string Command(const std::string& command);
    // Waits for a line starting with `prefix` that came after the last wait.
    bool WaitForLine(const std::string& prefix, std::chrono::milliseconds bound);

private:
    void Read(int fd);

    pid_t m_pid = -1;
    int m_input = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_lines;
};

} // namespace usb3
