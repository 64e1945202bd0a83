/*
 * Sends one unicast discovery command over a connected UDP socket and waits for the acknowledge
 * that matches it. Discover builds the packet with Command and hands the datagrams it receives to
 * ParseAck, which checks the header before reading fixed offsets of the payload. The request id
 * ties the two ends together: an answer with another id is passed over and the wait goes on. The
 * IP addresses stay in network byte order throughout, while the configuration words are turned
 * into host order. The MAC text helpers take no part in this exchange.
 */
#include "camlib/aravis/GvcpProbe.h"

#include "camlib/aravis/GvcpWire.h"
#include "camlib/aravis/TextField.h"
#include "camlib/aravis/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace camlib::aravis {
namespace {

using gvcp::HeaderSize;

constexpr uint16_t DiscoveryCommand = 0x0002;
constexpr uint16_t DiscoveryAck = 0x0003;
// The last field, the user name, ends at 232 + 16 = 248, so one size check in ParseAck covers
// every offset below.
constexpr size_t DiscoveryPayloadSize = 248;

// Offsets of the texts in the discovery acknowledge's payload, with their lengths.
struct TextSpan {
    size_t offset;
    size_t length;
};
constexpr TextSpan VendorSpan{72, 32};
constexpr TextSpan ModelSpan{104, 32};
constexpr TextSpan SerialSpan{216, 16};
constexpr TextSpan UserNameSpan{232, 16};
constexpr size_t MacOffset = 10;
constexpr size_t ConfigSupportedOffset = 16;
constexpr size_t ConfigCurrentOffset = 20;
constexpr size_t AddressOffset = 36;
constexpr size_t MaskOffset = 52;
constexpr size_t GatewayOffset = 68;

std::string ReadText(const unsigned char* payload, TextSpan span)
{
    // A text that fills its field has no terminator. strnlen stops at the span's length, so a
    // 16-character serial is not read on into the user name behind it.
    const char* start = reinterpret_cast<const char*>(payload + span.offset);
    return TextFromCamera(std::string_view(start, strnlen(start, span.length)));
}

// An address field as the interface passes addresses: network byte order.
uint32_t ReadAddress(const unsigned char* payload, size_t offset)
{
    uint32_t address = 0;
    // Copied by bytes because the field need not be aligned for a uint32_t in the packet; the byte
    // order is left as received.
    std::memcpy(&address, payload + offset, sizeof address);
    return address;
}

} // namespace

std::string FormatMac(const std::array<uint8_t, 6>& mac)
{
    // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18] = {};
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

std::optional<std::array<uint8_t, 6>> ParseMac(const std::string& text)
{
    std::array<unsigned, 6> octets{};
    // Catches text after the last octet. "00:11:22:33:44:55" converts six items and passes; with
    // an "x" appended the %c converts too, the count is 7 and the text is refused.
    char end = 0;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &octets[0], &octets[1], &octets[2], &octets[3],
                    &octets[4], &octets[5], &end) != 6)
        return std::nullopt;
    std::array<uint8_t, 6> mac{};
    for (size_t i = 0; i < mac.size(); ++i)
        mac[i] = static_cast<uint8_t>(octets[i]);
    return mac;
}

std::vector<unsigned char> GvcpProbe::Command(uint16_t requestId, unsigned char flags)
{
    return gvcp::Command(gvcp::AckRequired | flags, DiscoveryCommand, 0, requestId);
}

std::optional<GvcpIdentity> GvcpProbe::ParseAck(const unsigned char* packet, size_t size, uint16_t requestId)
{
    // Must come before any field is read: 8 + 248 = 256 bytes are needed. Longer packets pass, and
    // what follows is ignored.
    if (size < HeaderSize + DiscoveryPayloadSize)
        return std::nullopt;
    const bool ok = gvcp::BigEndian16(packet) == 0 && gvcp::BigEndian16(packet + 2) == DiscoveryAck &&
                    gvcp::BigEndian16(packet + 4) >= DiscoveryPayloadSize &&
                    gvcp::BigEndian16(packet + 6) == requestId;
    if (!ok)
        return std::nullopt;
    const unsigned char* payload = packet + HeaderSize;
    GvcpIdentity identity{ReadText(payload, VendorSpan), ReadText(payload, ModelSpan),
                          ReadText(payload, SerialSpan), ReadText(payload, UserNameSpan)};
    std::memcpy(identity.mac.data(), payload + MacOffset, identity.mac.size());
    identity.configSupported = gvcp::BigEndian32(payload + ConfigSupportedOffset);
    identity.configCurrent = gvcp::BigEndian32(payload + ConfigCurrentOffset);
    identity.address = ReadAddress(payload, AddressOffset);
    identity.mask = ReadAddress(payload, MaskOffset);
    identity.gateway = ReadAddress(payload, GatewayOffset);
    return identity;
}

std::optional<GvcpIdentity> GvcpProbe::Discover(uint32_t address, std::chrono::milliseconds timeout)
{
    UdpSocket udp;
    if (udp.Fd() < 0)
        return std::nullopt;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(gvcp::Port);
    peer.sin_addr.s_addr = address;
    // Connecting a UDP socket sends nothing. It limits recv to datagrams from this address and
    // port, and lets the kernel report ICMP errors on the socket.
    if (connect(udp.Fd(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        return std::nullopt;

    const uint16_t requestId = gvcp::NextRequestId();
    const std::vector<unsigned char> command = Command(requestId);
    if (send(udp.Fd(), command.data(), command.size(), 0) != static_cast<ssize_t>(command.size()))
        return std::nullopt;

    // Fixed once before the loop, so that stray datagrams cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<unsigned char, 1024> reply{};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so 0.6 ms left counts as 0 and ends the wait. A negative value
        // must not reach poll, which would take it as no limit.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd waiting{udp.Fd(), POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        // A reported error (an unreachable port or host, which anyone on the path may send) or a
        // datagram that is no answer to this request ends nothing: the answer or the limit does.
        const ssize_t received = recv(udp.Fd(), reply.data(), reply.size(), 0);
        if (received < 0 &&
            (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH || errno == EINTR))
            continue;
        if (received < 0)
            return std::nullopt;
        if (auto identity = ParseAck(reply.data(), static_cast<size_t>(received), requestId))
            return identity;
    }
}

} // namespace camlib::aravis
