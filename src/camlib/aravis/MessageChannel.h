#pragma once
// The receiving end of a GigE Vision camera's message channel: a UDP socket of ours, which
// the camera's message channel registers are pointed at, and a thread that takes the event
// commands only from the camera's address, acknowledges them and hands their events on in
// batches. A flood is cut down to a bounded rate, so that neither memory nor the windows
// drown in it.

#include "camlib/Records.h"
#include "camlib/aravis/UdpSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace camlib::aravis {

class MessageChannel {
public:
    using Delivery = std::function<void(const CameraEventRecord* events, uint32_t count)>;

    // Events handed on a second at most; the rest of a flood is dropped, though acknowledged.
    static constexpr uint32_t MaxEventsPerSecond = 20000;

    // Addresses in network byte order: the local interface that reaches the camera, and the
    // camera's. Null when no socket can be bound there.
    static std::unique_ptr<MessageChannel> Open(uint32_t localAddress, uint32_t cameraAddress,
                                                Delivery delivery);
    ~MessageChannel();
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // Where the camera is to send: the local address (network byte order) and port.
    uint32_t LocalAddress() const { return m_localAddress; }
    uint16_t Port() const { return m_port; }

private:
    MessageChannel(uint32_t localAddress, uint32_t cameraAddress, Delivery delivery);
    void Run();

    UdpSocket m_socket;
    const uint32_t m_localAddress;
    const uint32_t m_cameraAddress;
    uint16_t m_port = 0;
    const Delivery m_delivery;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace camlib::aravis
