#pragma once
// Asks one IPv4 address, by a unicast GigE Vision discovery command, which camera answers
// there. Aravis finds cameras only by broadcast on the host's own subnets; this reaches a
// camera at any routable address, and needs no control of it.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camlib::aravis {

// What a discovery acknowledge tells: the camera's identity and its network settings.
struct GvcpIdentity {
    std::string vendor;
    std::string model;
    std::string serial;
    std::string userName;
    std::array<uint8_t, 6> mac{};
    uint32_t configSupported = 0; // IpConfig bits (NetworkSetup.h)
    uint32_t configCurrent = 0;
    uint32_t address = 0; // network byte order, as the camera's own fields
    uint32_t mask = 0;
    uint32_t gateway = 0;
};

// "00:11:22:33:44:55", as Aravis names a camera's physical id.
std::string FormatMac(const std::array<uint8_t, 6>& mac);
std::optional<std::array<uint8_t, 6>> ParseMac(const std::string& text);

class GvcpProbe {
public:
    // `address` in network byte order. Nothing when no valid answer came within `timeout`.
    static std::optional<GvcpIdentity> Discover(uint32_t address, std::chrono::milliseconds timeout);

    // Reads the identity out of a discovery acknowledge (header included); nothing when
    // the packet is not one.
    static std::optional<GvcpIdentity> ParseAck(const unsigned char* packet, size_t size, uint16_t requestId);
    // A discovery command; `flags` beyond AckRequired, such as AllowBroadcastAck.
    static std::vector<unsigned char> Command(uint16_t requestId, unsigned char flags = 0);
};

} // namespace camlib::aravis
