#pragma once
// Asks one IPv4 address, by a unicast GigE Vision discovery command, which camera answers
// there. Aravis finds cameras only by broadcast on the host's own subnets; this reaches a
// camera at any routable address, and needs no control of it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace camlib::aravis {

struct GvcpIdentity {
    std::string vendor;
    std::string model;
    std::string serial;
    std::string userName;
};

class GvcpProbe {
public:
    // `address` in network byte order. Nothing when no valid answer came within `timeout`.
    static std::optional<GvcpIdentity> Discover(uint32_t address, std::chrono::milliseconds timeout);

    // Reads the identity out of a discovery acknowledge (header included); nothing when
    // the packet is not one.
    static std::optional<GvcpIdentity> ParseAck(const unsigned char* packet, size_t size, uint16_t requestId);
};

} // namespace camlib::aravis
