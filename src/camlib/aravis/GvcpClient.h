#pragma once
// Reads a GigE Vision camera's registers through a control socket of our own, beside
// Aravis's: every read waits no longer than it is given, so it can watch a camera that may
// have died, and it needs no control of the camera (any host may read).

#include "camlib/aravis/UdpSocket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace camlib::aravis {

class GvcpClient {
public:
    enum class Outcome {
        Answered, // the value came
        Refused,  // the camera answered with an error status
        Silent,   // no answer in time
    };
    struct Reply {
        Outcome outcome = Outcome::Silent;
        uint32_t value = 0;
    };

    // `address` in network byte order.
    explicit GvcpClient(uint32_t address);

    Reply ReadRegister(uint32_t registerAddress, std::chrono::milliseconds timeout);

    // Reads a read-register acknowledge (header included); nothing when the packet is not
    // the answer to `requestId`.
    static std::optional<Reply> ParseReadAck(const unsigned char* packet, size_t size, uint16_t requestId);

private:
    UdpSocket m_socket;
    bool m_connected = false;
    uint16_t m_lastRequestId = 0;
};

} // namespace camlib::aravis
