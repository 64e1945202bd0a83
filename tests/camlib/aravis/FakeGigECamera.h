#pragma once
// Aravis's GigE Vision fake camera (arv-fake-gv-camera-0.8) run as a child process on
// 127.0.0.1: a real GVCP/GVSP peer for the backend's tests.

#include <string>
#include <sys/types.h>

namespace camlib::aravis::test {

class PeerNetwork;

class FakeGigECamera {
public:
    static constexpr const char* Program = "arv-fake-gv-camera-0.8";

    FakeGigECamera() = default;
    ~FakeGigECamera();
    FakeGigECamera(const FakeGigECamera&) = delete;
    FakeGigECamera& operator=(const FakeGigECamera&) = delete;

    // Starts the peer and waits (bounded) until it answers discovery. `lostPerThousand`
    // is the share of stream packets it drops; `description` a GenICam file it serves
    // instead of its own. An empty reason means it runs.
    std::string Start(const std::string& serial, int lostPerThousand = 0,
                      const std::string& description = {});
    // The same, on `address` (dotted) of the camera's side of `network`.
    std::string StartIn(PeerNetwork& network, const std::string& address, const std::string& serial,
                        int lostPerThousand = 0);
    // Kills the peer, as a camera pulled from the network.
    void Stop();
    bool Running() const { return m_pid > 0; }

    static bool Installed();
    // Why the peer cannot run in this process (no loopback-only network namespace, or the
    // program is missing); empty when it can.
    static std::string MissingNeeds();

private:
    std::string Launch(const std::string& address, const std::string& serial, int lostPerThousand,
                       const std::string& description, PeerNetwork* network);

    pid_t m_pid = -1;
};

} // namespace camlib::aravis::test
