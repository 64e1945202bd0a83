#pragma once
// The camera's side of GigE Vision's control protocol, as much of it as setting up a
// camera's network needs, for tests (Aravis's fake camera has no FORCEIP): it answers
// discovery, reads and writes of its control privilege, and FORCEIP as the standard says a
// camera does: addressed by its MAC, refused while a host controls it, acknowledged from
// the new address once the interface carries it. It lives in the camera's namespace of a
// PeerNetwork and answers on its link whatever the subnets, as cameras do.

#include "PeerNetwork.h"

#include "camlib/aravis/UdpSocket.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace camlib::aravis::test {

class GvcpResponder {
public:
    struct Identity {
        std::string vendor = "Vistrel";
        std::string model = "Responder";
        std::string serial;
        std::array<uint8_t, 6> mac{0x02, 0x56, 0x49, 0x53, 0x00, 0x01}; // locally administered
    };

    // Answers on `interfaceName` of the peer's namespace, which carries `address`/`mask`
    // (network byte order) as its first address.
    GvcpResponder(PeerNetwork& network, const std::string& interfaceName, Identity identity, uint32_t address,
                  uint32_t mask);
    ~GvcpResponder();
    GvcpResponder(const GvcpResponder&) = delete;
    GvcpResponder& operator=(const GvcpResponder&) = delete;

    bool Running() const { return m_running; }
    uint32_t Address() const;
    int ForceIpCount() const { return m_forced; }
    // As another host taking control of the camera would.
    void SetControlledBy(uint32_t host);

private:
    void Serve();
    void Answer(const unsigned char* packet, size_t size, uint32_t from, uint16_t port);
    void Reply(const std::vector<unsigned char>& packet, uint32_t to, uint16_t port);
    bool TakeAddress(uint32_t address, uint32_t mask);

    const std::string m_interfaceName;
    const Identity m_identity;
    int m_interfaceIndex = 0;
    std::unique_ptr<UdpSocket> m_socket;  // opened in the peer's namespace
    std::unique_ptr<UdpSocket> m_control; // for the interface's address, in that namespace too
    mutable std::mutex m_mutex;           // guards the settings below
    uint32_t m_address = 0;
    uint32_t m_mask = 0;
    uint32_t m_gateway = 0;
    uint32_t m_privilege = 0;
    uint32_t m_controller = 0;
    std::atomic<int> m_forced{0};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace camlib::aravis::test
