#pragma once
// IPv4 addresses and subnets as the camera interface passes them: 32-bit values in network
// byte order (the first octet in the lowest-addressed byte).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace camlib::ipv4 {

// "192.168.1.20".
std::string Format(uint32_t address);
// Four decimal octets and nothing else; nothing for any other text.
std::optional<uint32_t> Parse(std::string_view text);
// Ones from the top, then zeros: 255.255.255.0, never 255.0.255.0. 0.0.0.0 is none.
bool IsNetmask(uint32_t mask);
// The address in host order, for counting through a subnet.
uint32_t ToHost(uint32_t address);
uint32_t FromHost(uint32_t value);

struct Subnet {
    uint32_t address = 0; // any address of the subnet
    uint32_t mask = 0;

    bool Contains(uint32_t other) const { return (other & mask) == (address & mask); }
    uint32_t Network() const { return address & mask; }
    uint32_t Broadcast() const { return address | ~mask; }
    int PrefixLength() const;
    // An address a host of this subnet may have: inside it, and neither its network nor its
    // broadcast address (a /31 or /32 has no such two).
    bool IsHostAddress(uint32_t other) const;
    // "192.168.1.20/24".
    std::string Format() const;
};

} // namespace camlib::ipv4
