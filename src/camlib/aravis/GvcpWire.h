#pragma once
// What the GigE Vision control protocol's packets share: the port, the command header and
// the network byte order of their fields.

#include <cstddef>
#include <cstdint>

namespace camlib::aravis::gvcp {

inline constexpr uint16_t Port = 3956;
inline constexpr unsigned char CommandKey = 0x42;
inline constexpr unsigned char AckRequired = 0x01;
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

} // namespace camlib::aravis::gvcp
