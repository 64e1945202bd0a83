/*
 * Reads one register at a time through a connected UDP socket. ReadRegister builds the command,
 * sends it at most twice and passes each datagram that comes back to ParseReadAck, which tells by
 * the request id whether it is the answer. The last request id carries over from call to call
 * without a lock, so reads on one client must follow one another. A socket that failed to open,
 * connect or send gives the same Silent reply as a camera that does not answer.
 */
#include "camlib/aravis/GvcpClient.h"

#include "camlib/aravis/GvcpWire.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>

namespace camlib::aravis {
namespace {

using gvcp::BigEndian16;
using gvcp::HeaderSize;

constexpr uint16_t ReadRegisterCommand = 0x0080;
constexpr uint16_t ReadRegisterAck = 0x0081;
constexpr size_t RegisterSize = 4;

} // namespace

GvcpClient::GvcpClient(uint32_t address)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(gvcp::Port);
    peer.sin_addr.s_addr = address;
    // Connected, the socket only ever receives what the camera sends.
    m_connected = m_socket.IsOpen() &&
                  connect(m_socket.Fd(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

std::optional<GvcpClient::Reply> GvcpClient::ParseReadAck(const unsigned char* packet, size_t size,
                                                          uint16_t requestId)
{
    // The size is checked before any field is read, as the header's last field ends at byte 8.
    if (packet == nullptr || size < HeaderSize || BigEndian16(packet + 2) != ReadRegisterAck ||
        BigEndian16(packet + 6) != requestId)
        return std::nullopt;
    // Looked at before the payload, as a refusal may be a bare header with no value behind it.
    if (BigEndian16(packet) != 0)
        return Reply{Outcome::Refused, 0};
    // Both the bytes received (at least 12) and the length the header claims must cover the
    // register.
    if (size < HeaderSize + RegisterSize || BigEndian16(packet + 4) < RegisterSize)
        return std::nullopt;
    return Reply{Outcome::Answered, gvcp::BigEndian32(packet + HeaderSize)};
}

GvcpClient::Reply GvcpClient::ReadRegister(uint32_t registerAddress, std::chrono::milliseconds timeout)
{
    if (!m_connected)
        return {};
    // Request id 0 is not allowed on the wire.
    if (++m_lastRequestId == 0)
        ++m_lastRequestId;
    // Both sends carry this id, so a late answer to the first still counts after the second.
    const uint16_t requestId = m_lastRequestId;
    const std::array<unsigned char, HeaderSize + RegisterSize> command{
        gvcp::CommandKey,
        gvcp::AckRequired,
        static_cast<unsigned char>(ReadRegisterCommand >> 8),
        static_cast<unsigned char>(ReadRegisterCommand & 0xff),
        0,
        static_cast<unsigned char>(RegisterSize),
        static_cast<unsigned char>(requestId >> 8),
        static_cast<unsigned char>(requestId & 0xff),
        static_cast<unsigned char>(registerAddress >> 24),
        static_cast<unsigned char>(registerAddress >> 16),
        static_cast<unsigned char>(registerAddress >> 8),
        static_cast<unsigned char>(registerAddress),
    };
    // Sent again halfway, as a lost datagram must not look like a dead camera.
    const auto start = std::chrono::steady_clock::now();
    // With a timeout of 1000 ms the second send comes at 500 ms and the wait ends at 1000 ms.
    const std::array deadlines{start + timeout / 2, start + timeout};
    std::array<unsigned char, 64> reply{};
    for (const auto deadline : deadlines) {
        if (send(m_socket.Fd(), command.data(), command.size(), MSG_NOSIGNAL) != ssize_t(command.size()))
            return {};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd waiting{m_socket.Fd(), POLLIN, 0};
            // A negative time would make poll wait without end, so it must be caught first. Stray
            // datagrams only loop back here and cannot move the deadline.
            if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
                break;
            const ssize_t received = recv(m_socket.Fd(), reply.data(), reply.size(), MSG_DONTWAIT);
            if (received < 0)
                break; // a refused port says nothing more than silence
            if (auto parsed = ParseReadAck(reply.data(), static_cast<size_t>(received), requestId))
                return *parsed;
        }
    }
    return {};
}

} // namespace camlib::aravis
