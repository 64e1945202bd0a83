#pragma once
// What the GigE Vision control protocol's packets share: the port, the command header and
// the network byte order of their fields.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace camlib::aravis::gvcp {

inline constexpr uint16_t Port = 3956;
inline constexpr unsigned char CommandKey = 0x42;
inline constexpr unsigned char AckRequired = 0x01;
// A discovery flag: a camera outside the sender's subnet may answer by broadcast.
inline constexpr unsigned char AllowBroadcastAck = 0x10;
inline constexpr uint16_t StatusSuccess = 0x0000;
inline constexpr uint16_t StatusAccessDenied = 0x8006;
// Key, flags, command, length, request id; an acknowledge has a status in place of the
// key and flags.
inline constexpr size_t HeaderSize = 8;

inline uint16_t BigEndian16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline uint32_t BigEndian32(const unsigned char* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

inline void Put16(std::vector<unsigned char>& packet, uint16_t value)
{
    packet.push_back(static_cast<unsigned char>(value >> 8));
    packet.push_back(static_cast<unsigned char>(value));
}

inline void Put32(std::vector<unsigned char>& packet, uint32_t value)
{
    Put16(packet, static_cast<uint16_t>(value >> 16));
    Put16(packet, static_cast<uint16_t>(value));
}

// A request id of this process's own, never 0 (not allowed on the wire). The ids start at
// random, so that a host that did not see the request cannot guess the answer's.
inline uint16_t NextRequestId()
{
    static std::atomic<uint16_t> last{static_cast<uint16_t>(std::random_device()())};
    uint16_t id = ++last;
    while (id == 0)
        id = ++last;
    return id;
}

// A command's header, for `payloadSize` bytes to follow.
inline std::vector<unsigned char> Command(unsigned char flags, uint16_t command, size_t payloadSize,
                                          uint16_t requestId)
{
    std::vector<unsigned char> packet{CommandKey, flags};
    Put16(packet, command);
    Put16(packet, static_cast<uint16_t>(payloadSize));
    Put16(packet, requestId);
    return packet;
}

} // namespace camlib::aravis::gvcp
