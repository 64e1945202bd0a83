#include "DiscoveryResponder.h"

#include "camlib/aravis/GvcpWire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace camlib::aravis::test {
namespace {

constexpr uint16_t DiscoveryCommand = 0x0002;
constexpr uint16_t DiscoveryAck = 0x0003;
constexpr size_t PayloadSize = 248;
constexpr int PollMs = 20;

void Put16(DiscoveryResponder::Packet& packet, size_t at, uint16_t value)
{
    packet[at] = static_cast<unsigned char>(value >> 8);
    packet[at + 1] = static_cast<unsigned char>(value);
}

void PutText(DiscoveryResponder::Packet& packet, size_t at, size_t length, const std::string& text)
{
    std::memcpy(packet.data() + at, text.data(), std::min(length, text.size()));
}

} // namespace

DiscoveryResponder::DiscoveryResponder(uint32_t listen, Script script, int unreachables)
    : m_listen(listen), m_script(std::move(script)), m_unreachables(unreachables)
{
}

DiscoveryResponder::~DiscoveryResponder()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

std::string DiscoveryResponder::Start()
{
    const int on = 1;
    setsockopt(m_socket.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(m_sender.Fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(gvcp::Port);
    local.sin_addr.s_addr = m_listen;
    if (bind(m_socket.Fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return std::string("cannot bind the discovery port: ") + std::strerror(errno);
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    return {};
}

void DiscoveryResponder::Run()
{
    // Answers to broadcasts go from a socket of their own: one bound to the broadcast
    // address sends nothing. Unicast answers come from the address asked, as a device's do.
    const int answering = m_listen == INADDR_BROADCAST ? m_sender.Fd() : m_socket.Fd();
    Packet command(1024);
    while (m_running) {
        pollfd waiting{m_socket.Fd(), POLLIN, 0};
        if (poll(&waiting, 1, PollMs) <= 0)
            continue;
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        const ssize_t received = recvfrom(m_socket.Fd(), command.data(), command.size(), 0,
                                          reinterpret_cast<sockaddr*>(&peer), &peerSize);
        if (received < ssize_t(gvcp::HeaderSize) || command[0] != gvcp::CommandKey ||
            gvcp::BigEndian16(command.data() + 2) != DiscoveryCommand)
            continue;
        ++m_commands;
        for (int i = 0; i < m_unreachables; ++i)
            SendUnreachable(command.data(), size_t(received), peer);
        for (const Packet& answer : m_script(gvcp::BigEndian16(command.data() + 6)))
            sendto(answering, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&peer),
                   peerSize);
    }
}

// An ICMP "port unreachable" quoting the asker's datagram, which the kernel hands to the
// asker's socket as an error.
void DiscoveryResponder::SendUnreachable(const unsigned char* command, size_t size,
                                         const sockaddr_in& asker) const
{
    const int raw = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (raw < 0)
        return;
    Packet packet(8 + 20 + 8 + std::min<size_t>(size, 8), 0);
    packet[0] = 3; // destination unreachable
    packet[1] = 3; // port unreachable
    unsigned char* ip = packet.data() + 8;
    ip[0] = 0x45;
    Put16(packet, 8 + 2, uint16_t(20 + 8 + size));
    ip[8] = 64;
    ip[9] = IPPROTO_UDP;
    std::memcpy(ip + 12, &asker.sin_addr.s_addr, 4);
    std::memcpy(ip + 16, &m_listen, 4);
    unsigned char* udp = ip + 20;
    std::memcpy(udp, &asker.sin_port, 2);
    Put16(packet, 8 + 20 + 2, gvcp::Port);
    Put16(packet, 8 + 20 + 4, uint16_t(8 + size));
    std::memcpy(udp + 8, command, std::min<size_t>(size, 8));
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < packet.size(); i += 2)
        sum += uint32_t(packet[i] << 8 | packet[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    Put16(packet, 2, uint16_t(~sum));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = asker.sin_addr;
    sendto(raw, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(raw);
}

DiscoveryResponder::Packet DiscoveryResponder::Ack(uint16_t requestId, const Identity& identity)
{
    Packet packet(gvcp::HeaderSize + PayloadSize, 0);
    Put16(packet, 2, DiscoveryAck);
    Put16(packet, 4, PayloadSize);
    Put16(packet, 6, requestId);
    unsigned char* payload = packet.data() + gvcp::HeaderSize;
    payload[1] = 2; // version 2.0
    for (int i = 0; i < 6; ++i)
        payload[10 + i] = static_cast<unsigned char>(identity.mac >> (8 * (5 - i)));
    std::memcpy(payload + 36, &identity.address, 4); // current IP, as the network carries it
    PutText(packet, gvcp::HeaderSize + 72, 32, identity.vendor);
    PutText(packet, gvcp::HeaderSize + 104, 32, identity.model);
    PutText(packet, gvcp::HeaderSize + 216, 16, identity.serial);
    return packet;
}

std::vector<DiscoveryResponder::Packet> DiscoveryResponder::Junk(uint16_t requestId, size_t count)
{
    std::vector<Packet> junk;
    const Identity impostor{"Impostor", "Junk", "JUNK", htonl(0x7f000063), 0x0242ac110099};
    for (size_t i = 0; i < count; ++i) {
        Packet packet;
        switch (i % 5) {
        case 0: // an answer to another request
            packet = Ack(uint16_t(requestId + 1 + i), impostor);
            break;
        case 1: // cut short
            packet = Ack(requestId, impostor);
            packet.resize(gvcp::HeaderSize + PayloadSize / 2);
            break;
        case 2: // an acknowledge of another command
            packet = Ack(requestId, impostor);
            Put16(packet, 2, 0x0081);
            break;
        case 3: // an error status
            packet = Ack(requestId, impostor);
            Put16(packet, 0, 0x8001);
            break;
        default: // not the protocol at all
            packet = Packet(64, static_cast<unsigned char>(i));
            break;
        }
        junk.push_back(std::move(packet));
    }
    return junk;
}

} // namespace camlib::aravis::test
