/*
 * Builds GigE Vision control commands, sends them out of one interface and sorts the datagrams
 * that come back until the matching answer arrives or time runs out. Each public command takes a
 * new request id and passes its packet to Send; Receive then offers what arrives on that interface
 * to a lambda, which accepts an answer by its request id and writes it into a local of the
 * command. Commands to one camera go through Ask, which may send twice, while Discover sends once
 * and keeps collecting. The socket is shared by all commands of an object, and a datagram read by
 * one is gone for any other, so they must run one at a time.
 */
#include "camlib/aravis/GvcpLink.h"

#include "camlib/aravis/GvcpWire.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace camlib::aravis {
namespace {

using gvcp::BigEndian16;
using gvcp::HeaderSize;

constexpr uint16_t ForceIpCommandCode = 0x0004;
constexpr uint16_t ForceIpAckCode = 0x0005;
constexpr uint16_t ReadRegisterCommand = 0x0080;
constexpr size_t ForceIpPayloadSize = 56;
// Where FORCEIP_CMD carries its fields, counted from the payload's start; the gaps are zero.
constexpr size_t ForceIpMacOffset = 2;
// Each address fills the last four bytes of a 16-byte slot: 20 to 23, 36 to 39 and 52 to 55, the
// last ending exactly at the 56-byte payload size.
constexpr size_t ForceIpAddressOffset = 20;
constexpr size_t ForceIpMaskOffset = 36;
constexpr size_t ForceIpGatewayOffset = 52;
// All ones reads the same in either byte order, so it needs no htonl.
constexpr uint32_t LimitedBroadcast = 0xffffffffu;
// A longer datagram is cut to this size by recvmsg.
constexpr size_t LargestAnswer = 1024;

// Overwrites four bytes in place, so the packet must already reach past `offset` + 4.
void PutAddress(std::vector<unsigned char>& packet, size_t offset, uint32_t address)
{
    std::memcpy(packet.data() + offset, &address, sizeof address); // already in network byte order
}

} // namespace

// SO_BROADCAST is what lets the socket send to the broadcast address, and IP_PKTINFO makes the
// kernel attach the arrival interface to each datagram, which Receive filters on. Port 0 in the
// bind lets the kernel pick a free port. The first step that fails leaves m_open false.
GvcpLink::GvcpLink(const HostInterface& host) : m_host(host)
{
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    m_open = m_socket.IsOpen() && setsockopt(m_socket.Fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
             setsockopt(m_socket.Fd(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0 &&
             bind(m_socket.Fd(), reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
}

std::vector<unsigned char> GvcpLink::ForceIpCommand(uint16_t requestId, const std::array<uint8_t, 6>& mac,
                                                    uint32_t address, uint32_t mask, uint32_t gateway)
{
    std::vector<unsigned char> packet =
        gvcp::Command(gvcp::AckRequired, ForceIpCommandCode, ForceIpPayloadSize, requestId);
    // The packet gets its full length here because the copies below write by offset and do not
    // grow it.
    packet.resize(HeaderSize + ForceIpPayloadSize, 0);
    std::memcpy(packet.data() + HeaderSize + ForceIpMacOffset, mac.data(), mac.size());
    PutAddress(packet, HeaderSize + ForceIpAddressOffset, address);
    PutAddress(packet, HeaderSize + ForceIpMaskOffset, mask);
    PutAddress(packet, HeaderSize + ForceIpGatewayOffset, gateway);
    return packet;
}

std::optional<uint16_t> GvcpLink::ParseForceIpAck(const unsigned char* packet, size_t size,
                                                  uint16_t requestId)
{
    // The size test comes before the reads at offsets 2 and 6, which it keeps within the packet.
    if (packet == nullptr || size < HeaderSize || BigEndian16(packet + 2) != ForceIpAckCode ||
        BigEndian16(packet + 6) != requestId)
        return std::nullopt;
    // An error status is returned too; ForceIp tells the kinds apart.
    return BigEndian16(packet);
}

bool SendOnLink(int socket, const std::vector<unsigned char>& packet, uint32_t destination, uint16_t port,
                int interfaceIndex, uint32_t source)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = destination;
    iovec data{const_cast<unsigned char*>(packet.data()), packet.size()};
    // Aligned because CMSG_FIRSTHDR treats these bytes as a cmsghdr.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof peer;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Needs msg_control and msg_controllen set first: it gives null when the buffer is too small
    // for a header.
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = interfaceIndex;
    info.ipi_spec_dst.s_addr = source;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    // The size is cast to the signed type, so a failure's -1 compares as unequal.
    return sendmsg(socket, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());
}

bool GvcpLink::Send(const std::vector<unsigned char>& packet, uint32_t destination)
{
    return m_open && SendOnLink(m_socket.Fd(), packet, destination, gvcp::Port, m_host.index, m_host.address);
}

bool GvcpLink::Receive(std::chrono::steady_clock::time_point deadline,
                       const std::function<bool(const unsigned char*, size_t, uint32_t)>& take)
{
    std::array<unsigned char, LargestAnswer> buffer{};
    for (;;) {
        // Worked out anew each round, so unrelated datagrams cannot stretch the wait. The cast
        // drops fractions: with 0.9 ms left it gives 0 and the wait ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{m_socket.Fd(), POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            return false;
        sockaddr_in source{};
        iovec data{buffer.data(), buffer.size()};
        // Set up afresh each round, since recvmsg overwrites the lengths in `message`.
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &source;
        message.msg_namelen = sizeof source;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Linux may report a datagram ready and then drop it for a bad checksum; without
        // MSG_DONTWAIT the call could then block past the deadline.
        const ssize_t received = recvmsg(m_socket.Fd(), &message, MSG_DONTWAIT);
        if (received < 0)
            continue;
        // Only what came in over this link, from the GigE Vision control port.
        int arrival = 0;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(header), sizeof info);
                arrival = info.ipi_ifindex;
            }
        }
        // `arrival` is still 0 when no packet info came, and no interface has index 0.
        if (arrival != m_host.index || source.sin_port != htons(gvcp::Port))
            continue;
        if (take(buffer.data(), static_cast<size_t>(received), source.sin_addr.s_addr))
            return true;
    }
}

bool GvcpLink::Ask(const std::vector<unsigned char>& packet, uint32_t destination,
                   std::chrono::milliseconds timeout,
                   const std::function<bool(const unsigned char*, size_t, uint32_t)>& take)
{
    // Sent again halfway: one lost datagram must not look like a silent camera.
    const auto start = std::chrono::steady_clock::now();
    // Both deadlines count from `start`: with 1000 ms, the packet goes out at 0 and again at 500,
    // and the wait ends at 1000. Both sends carry the same request id, so a late answer to the
    // first still counts during the second wait. A second answer left in the socket is turned away
    // by the next command's id.
    for (const auto deadline : {start + timeout / 2, start + timeout}) {
        if (!Send(packet, destination))
            return false;
        if (Receive(deadline, take))
            return true;
    }
    return false;
}

std::vector<GvcpIdentity> GvcpLink::Discover(std::chrono::milliseconds timeout, size_t limit,
                                             const std::function<bool(const GvcpIdentity&)>& enough)
{
    std::vector<GvcpIdentity> found;
    const uint16_t requestId = gvcp::NextRequestId();
    if (!Send(GvcpProbe::Command(requestId, gvcp::AllowBroadcastAck), LimitedBroadcast))
        return found;
    // The result is not needed: `found` holds what came, whether the wait ended early or at the
    // deadline.
    Receive(std::chrono::steady_clock::now() + timeout,
            [&](const unsigned char* packet, size_t size, uint32_t) {
                if (auto identity = GvcpProbe::ParseAck(packet, size, requestId)) {
                    // A camera answers once, but one that answers twice is listed once.
                    const bool known =
                        std::any_of(found.begin(), found.end(),
                                    [&](const GvcpIdentity& other) { return other.mac == identity->mac; });
                    if (!known)
                        found.push_back(std::move(*identity));
                    if (enough && enough(found.back()))
                        return true;
                }
                return found.size() >= limit;
            });
    return found;
}

std::optional<GvcpIdentity> GvcpLink::DiscoverAt(uint32_t address, std::chrono::milliseconds timeout)
{
    std::optional<GvcpIdentity> found;
    const uint16_t requestId = gvcp::NextRequestId();
    Ask(GvcpProbe::Command(requestId), address, timeout,
        [&](const unsigned char* packet, size_t size, uint32_t from) {
            // The sender is compared as well as the id, so another camera's answer does not end
            // the wait.
            if (from == address)
                found = GvcpProbe::ParseAck(packet, size, requestId);
            return found.has_value();
        });
    return found;
}

GvcpClient::Reply GvcpLink::ReadRegister(uint32_t address, uint32_t registerAddress,
                                         std::chrono::milliseconds timeout)
{
    const uint16_t requestId = gvcp::NextRequestId();
    // The 4 is the payload length announced in the header, matching the one register address
    // appended next.
    std::vector<unsigned char> command = gvcp::Command(gvcp::AckRequired, ReadRegisterCommand, 4, requestId);
    gvcp::Put32(command, registerAddress);
    // Starts as Silent with value 0, which is what the caller gets when no answer is accepted. A
    // refusal parses as a reply too, so it ends the wait without a second send.
    GvcpClient::Reply reply;
    Ask(command, address, timeout, [&](const unsigned char* packet, size_t size, uint32_t from) {
        if (from != address)
            return false;
        const auto parsed = GvcpClient::ParseReadAck(packet, size, requestId);
        if (parsed)
            reply = *parsed;
        return parsed.has_value();
    });
    return reply;
}

// The command is broadcast and names its camera by `mac`, so the camera's present address need not
// be known.
GvcpLink::ForceOutcome GvcpLink::ForceIp(const std::array<uint8_t, 6>& mac, uint32_t address, uint32_t mask,
                                         uint32_t gateway, std::chrono::milliseconds timeout)
{
    const uint16_t requestId = gvcp::NextRequestId();
    std::optional<uint16_t> status;
    // The camera answers from its new address; any other answer is not its acknowledge.
    Ask(ForceIpCommand(requestId, mac, address, mask, gateway), LimitedBroadcast, timeout,
        [&](const unsigned char* packet, size_t size, uint32_t from) {
            if (from == address)
                status = ParseForceIpAck(packet, size, requestId);
            return status.has_value();
        });
    if (!status)
        return ForceOutcome::Silent;
    // Tested before the general case, which would report it as Refused.
    if (*status == gvcp::StatusAccessDenied)
        return ForceOutcome::Denied;
    return *status == gvcp::StatusSuccess ? ForceOutcome::Acknowledged : ForceOutcome::Refused;
}

} // namespace camlib::aravis
