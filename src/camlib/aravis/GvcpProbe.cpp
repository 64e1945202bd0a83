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
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace camlib::aravis {
namespace {

using gvcp::HeaderSize;

constexpr uint16_t DiscoveryCommand = 0x0002;
constexpr uint16_t DiscoveryAck = 0x0003;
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

std::string ReadText(const unsigned char* payload, TextSpan span)
{
    const char* start = reinterpret_cast<const char*>(payload + span.offset);
    return TextFromCamera(std::string_view(start, strnlen(start, span.length)));
}

} // namespace

std::optional<GvcpIdentity> GvcpProbe::ParseAck(const unsigned char* packet, size_t size, uint16_t requestId)
{
    if (size < HeaderSize + DiscoveryPayloadSize)
        return std::nullopt;
    const bool ok = gvcp::BigEndian16(packet) == 0 && gvcp::BigEndian16(packet + 2) == DiscoveryAck &&
                    gvcp::BigEndian16(packet + 4) >= DiscoveryPayloadSize &&
                    gvcp::BigEndian16(packet + 6) == requestId;
    if (!ok)
        return std::nullopt;
    const unsigned char* payload = packet + HeaderSize;
    return GvcpIdentity{ReadText(payload, VendorSpan), ReadText(payload, ModelSpan),
                        ReadText(payload, SerialSpan), ReadText(payload, UserNameSpan)};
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
    if (connect(udp.Fd(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        return std::nullopt;

    // Request id 0 is not allowed on the wire. The ids start at random, so that a host that
    // did not see the request cannot guess the answer's.
    static std::atomic<uint16_t> lastRequestId{static_cast<uint16_t>(std::random_device()())};
    uint16_t requestId = ++lastRequestId;
    if (requestId == 0)
        requestId = ++lastRequestId;
    const std::array<unsigned char, HeaderSize> command{gvcp::CommandKey,
                                                        gvcp::AckRequired,
                                                        0,
                                                        static_cast<unsigned char>(DiscoveryCommand),
                                                        0,
                                                        0,
                                                        static_cast<unsigned char>(requestId >> 8),
                                                        static_cast<unsigned char>(requestId & 0xff)};
    if (send(udp.Fd(), command.data(), command.size(), 0) != static_cast<ssize_t>(command.size()))
        return std::nullopt;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<unsigned char, 1024> reply{};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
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
