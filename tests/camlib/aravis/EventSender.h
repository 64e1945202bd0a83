#pragma once
// Plays the camera's side of a GigE Vision message channel for tests (Aravis's fake camera
// sends no events): reads where the camera's message channel registers point, and sends
// event commands there from the camera's own address, as the camera would.

#include "camlib/aravis/UdpSocket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace camlib::aravis::test {

struct SentEvent {
    uint16_t id;
    uint64_t timestamp;
    uint16_t blockId = 0;
};

class EventSender {
public:
    using Packet = std::vector<unsigned char>;

    // `camera`: the camera's IPv4 address (network byte order); the packets come from it,
    // or from `source` when that is not 0.
    explicit EventSender(uint32_t camera, uint32_t source = 0);

    // Reads the camera's message channel registers; false while they point nowhere.
    bool FindChannel();
    uint16_t ChannelPort() const { return m_port; }

    void Send(const Packet& packet);
    // The acknowledges that came back within `timeout`, as their 16-bit ids.
    std::vector<uint16_t> AckIds(std::chrono::milliseconds timeout);

    // EVENT_CMD with the events in order; with extended ids the block ids are 64 bits wide.
    static Packet Events(uint16_t requestId, const std::vector<SentEvent>& events, bool extended = false);
    // EVENTDATA_CMD with one event and its bytes.
    static Packet EventData(uint16_t requestId, const SentEvent& event,
                            const std::vector<unsigned char>& data);

private:
    const uint32_t m_camera;
    UdpSocket m_socket;
    uint32_t m_destination = 0; // network byte order
    uint16_t m_port = 0;
};

} // namespace camlib::aravis::test
