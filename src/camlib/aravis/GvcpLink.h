#pragma once
// GigE Vision control commands sent out of one interface of this host, whatever the
// addresses: a broadcast discovery that finds the cameras on the link, their own subnets or
// not; a unicast command delivered on the link to a camera outside the interface's subnet,
// where routing would not take it; and FORCEIP, which gives a camera a temporary address by
// its MAC. The socket is the caller's own, bound to no address, so the answers a camera
// broadcasts reach it as well as those it sends back.

#include "camlib/NetworkSetup.h"
#include "camlib/aravis/GvcpClient.h"
#include "camlib/aravis/GvcpProbe.h"
#include "camlib/aravis/UdpSocket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace camlib::aravis {

// Sends `packet` from a socket out of the interface `interfaceIndex`, from its address
// `source`, whatever the routes say of `destination` (network byte order): without a route
// the kernel takes it to be on the link. False when it did not all go.
bool SendOnLink(int socket, const std::vector<unsigned char>& packet, uint32_t destination, uint16_t port,
                int interfaceIndex, uint32_t source);

class GvcpLink {
public:
    explicit GvcpLink(const HostInterface& host);

    // Whether the socket could be set up; every command fails at once otherwise.
    bool IsOpen() const { return m_open; }

    // Every camera that answers a broadcast discovery within `timeout`, at most `limit` of
    // them; the wait ends early once `enough` says so of an answer.
    std::vector<GvcpIdentity> Discover(std::chrono::milliseconds timeout, size_t limit = 256,
                                       const std::function<bool(const GvcpIdentity&)>& enough = {});
    // The camera that answers a discovery sent to `address` on this link.
    std::optional<GvcpIdentity> DiscoverAt(uint32_t address, std::chrono::milliseconds timeout);
    // Reads a register of the camera at `address` on this link, as GvcpClient does.
    GvcpClient::Reply ReadRegister(uint32_t address, uint32_t registerAddress,
                                   std::chrono::milliseconds timeout);

    enum class ForceOutcome {
        Acknowledged, // the camera answered from its new address
        Denied,       // it answered that a host controls it
        Refused,      // it answered with another error status
        Silent,       // no acknowledge from the new address in time
    };
    ForceOutcome ForceIp(const std::array<uint8_t, 6>& mac, uint32_t address, uint32_t mask, uint32_t gateway,
                         std::chrono::milliseconds timeout);

    // FORCEIP_CMD, acknowledge asked for, addresses in network byte order.
    static std::vector<unsigned char> ForceIpCommand(uint16_t requestId, const std::array<uint8_t, 6>& mac,
                                                     uint32_t address, uint32_t mask, uint32_t gateway);
    // The status of a FORCEIP_ACK answering `requestId`; nothing for any other packet.
    static std::optional<uint16_t> ParseForceIpAck(const unsigned char* packet, size_t size,
                                                   uint16_t requestId);

private:
    bool Send(const std::vector<unsigned char>& packet, uint32_t destination);
    // Hands every datagram that arrives before `deadline` to `take` with its source, until
    // `take` returns true; false when the deadline passed first.
    bool Receive(std::chrono::steady_clock::time_point deadline,
                 const std::function<bool(const unsigned char*, size_t, uint32_t)>& take);
    // Sends `packet` twice, the second time halfway, receiving as Receive does.
    bool Ask(const std::vector<unsigned char>& packet, uint32_t destination,
             std::chrono::milliseconds timeout,
             const std::function<bool(const unsigned char*, size_t, uint32_t)>& take);

    const HostInterface m_host;
    UdpSocket m_socket;
    bool m_open = false;
};

} // namespace camlib::aravis
