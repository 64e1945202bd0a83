#pragma once
// What the USB3 Vision pieces of ours share: the device and interface class codes, the GenCP
// command header on the control and event interfaces, and the little-endian order of every
// field.

#include <cstddef>
#include <cstdint>

namespace camlib::aravis::u3v {

// USB3 Vision devices are of the miscellaneous class; their interfaces of subclass 0x05.
inline constexpr uint8_t MiscellaneousClass = 0xef;
inline constexpr uint8_t InterfaceSubclass = 0x05;
inline constexpr uint32_t CommandMagic = 0x43563355; // "U3VC"
// Magic, flags (or an acknowledge's status), command, length, request id.
inline constexpr size_t HeaderSize = 12;

inline uint64_t Little(const unsigned char* bytes, size_t size)
{
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

inline void PutLittle(unsigned char* bytes, uint64_t value, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace camlib::aravis::u3v
