/*
 * Converts IPv4 addresses between text and 32-bit network-order values and tests masks and
 * subnets; masks go through ToHost before their bits are counted, since only host order puts the
 * first octet at the top of the integer.
 */
#include "camlib/Ipv4.h"

#include <arpa/inet.h>

#include <bit>

namespace camlib::ipv4 {

std::string Format(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr value{};
    value.s_addr = address;
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

std::optional<uint32_t> Parse(std::string_view text)
{
    // inet_pton takes exactly four decimal octets, but it needs a terminated string.
    if (text.empty() || text.size() >= INET_ADDRSTRLEN)
        return std::nullopt;
    const std::string terminated(text);
    in_addr value{};
    if (inet_pton(AF_INET, terminated.c_str(), &value) != 1)
        return std::nullopt;
    return value.s_addr;
}

uint32_t ToHost(uint32_t address)
{
    return ntohl(address);
}

uint32_t FromHost(uint32_t value)
{
    return htonl(value);
}

bool IsNetmask(uint32_t mask)
{
    const uint32_t bits = ToHost(mask);
    return bits != 0 && std::countl_one(bits) + std::countr_zero(bits) == 32;
}

int Subnet::PrefixLength() const
{
    return std::countl_one(ToHost(mask));
}

bool Subnet::IsHostAddress(uint32_t other) const
{
    if (!Contains(other))
        return false;
    // Without this return, the comparison below would reject both addresses of a /31.
    if (PrefixLength() >= 31)
        return true;
    return other != Network() && other != Broadcast();
}

std::string Subnet::Format() const
{
    return ipv4::Format(address) + '/' + std::to_string(PrefixLength());
}

} // namespace camlib::ipv4
