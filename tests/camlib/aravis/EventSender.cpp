/*
 * Builds GVCP event packets byte by byte and exchanges them with the receiver over one UDP socket.
 * FindChannel has to succeed before Send, because it stores the destination and port that Send
 * uses. The packet builders are static and touch no socket, so a test can alter a packet before
 * sending it. Replies arrive on the socket that sent the events, where AckIds collects their ids.
 */
#include "EventSender.h"

#include "camlib/aravis/GvcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

namespace camlib::aravis::test {
namespace {

constexpr uint32_t MessageChannelPortRegister = 0x0b00;
constexpr uint32_t MessageChannelAddressRegister = 0x0b10;
constexpr std::chrono::milliseconds ReadTimeout{500};

// Appends the high byte first, which is network byte order on any host: 0x1234 becomes 0x12, 0x34.
// Put32 builds on this and keeps the same order.
void Put16(EventSender::Packet& packet, uint16_t value)
{
    packet.push_back(static_cast<unsigned char>(value >> 8));
    packet.push_back(static_cast<unsigned char>(value));
}

void Put32(EventSender::Packet& packet, uint32_t value)
{
    Put16(packet, static_cast<uint16_t>(value >> 16));
    Put16(packet, static_cast<uint16_t>(value));
}

// Gives the eight header bytes. The length counts only what follows them, so the caller has to
// pass the exact size of the payload it appends.
EventSender::Packet Header(uint8_t flags, uint16_t command, size_t length, uint16_t requestId)
{
    EventSender::Packet packet{0x42, flags};
    Put16(packet, command);
    Put16(packet, static_cast<uint16_t>(length));
    Put16(packet, requestId);
    return packet;
}

// Appends 16 bytes, or 24 in the extended form, and these sizes must match the ones used in Events
// and EventData. The extended form writes the block id as 64 bits with a zero upper half.
void PutEvent(EventSender::Packet& packet, const SentEvent& event, bool extended)
{
    Put16(packet, 0);
    Put16(packet, event.id);
    Put16(packet, 0); // stream channel
    if (extended) {
        Put16(packet, 0);
        Put32(packet, 0);
        Put32(packet, event.blockId);
    } else {
        Put16(packet, event.blockId);
    }
    Put32(packet, static_cast<uint32_t>(event.timestamp >> 32));
    Put32(packet, static_cast<uint32_t>(event.timestamp));
}

} // namespace

EventSender::EventSender(uint32_t camera, uint32_t source) : m_camera(camera)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one and only the source address is fixed.
    local.sin_addr.s_addr = source != 0 ? source : camera;
    bind(m_socket.Fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local);
}

bool EventSender::FindChannel()
{
    GvcpClient client(m_camera);
    const auto port = client.ReadRegister(MessageChannelPortRegister, ReadTimeout);
    const auto address = client.ReadRegister(MessageChannelAddressRegister, ReadTimeout);
    if (port.outcome != GvcpClient::Outcome::Answered || address.outcome != GvcpClient::Outcome::Answered)
        return false;
    m_port = static_cast<uint16_t>(port.value & 0xffff);
    // The register value arrives in host order, while the socket address needs network order.
    m_destination = htonl(address.value);
    return m_port != 0;
}

void EventSender::Send(const Packet& packet)
{
    sockaddr_in channel{};
    channel.sin_family = AF_INET;
    channel.sin_port = htons(m_port);
    channel.sin_addr.s_addr = m_destination;
    sendto(m_socket.Fd(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&channel),
           sizeof channel);
}

std::vector<uint16_t> EventSender::AckIds(std::chrono::milliseconds timeout)
{
    std::vector<uint16_t> ids;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<unsigned char, 64> ack{};
    for (;;) {
        // The time left is worked out anew in each round, so a steady run of acknowledges cannot
        // extend the wait beyond the timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{m_socket.Fd(), POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            return ids;
        // The id sits in bytes 6 and 7, high byte first, so 0x01, 0x02 gives 258. Anything shorter
        // than a header is dropped.
        if (recv(m_socket.Fd(), ack.data(), ack.size(), 0) >= 8)
            ids.push_back(static_cast<uint16_t>(ack[6] << 8 | ack[7]));
    }
}

EventSender::Packet EventSender::Events(uint16_t requestId, const std::vector<SentEvent>& events,
                                        bool extended)
{
    // Two events give a length of 32, or 48 when extended.
    const size_t size = extended ? 24 : 16;
    Packet packet = Header(extended ? 0x11 : 0x01, 0x00c0, events.size() * size, requestId);
    for (const SentEvent& event : events)
        PutEvent(packet, event, extended);
    return packet;
}

EventSender::Packet EventSender::EventData(uint16_t requestId, const SentEvent& event,
                                           const std::vector<unsigned char>& data)
{
    Packet packet = Header(0x01, 0x00c2, 16 + data.size(), requestId);
    PutEvent(packet, event, false);
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

} // namespace camlib::aravis::test
