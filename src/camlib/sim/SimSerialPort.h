#pragma once
// The serial port register block of a simulated camera (addresses 0x16000 to 0x16BFF).
//
// Registers:
//   0x16000 PortInquiry       read: 3 when the camera has a port (bits 0 and 1), else 0
//   0x16100 ModeCapabilities  read: one field per setting with one bit per code; bit k of
//                             a field set means code k is supported. Fields start at bit 0
//                             (baud rate), bit 16 (parity), bit 20 (character length) and
//                             bit 24 (stop bits). This port supports baud-rate codes 0-10,
//                             parity codes 0-2, character lengths 7 and 8 bits (codes 2, 3)
//                             and 1 or 2 stop bits (codes 0, 2): 0x05C707FF.
//   0x16104 ModeSettings      read/write: baud code in bits 0-7, parity in 8-9, character
//                             length in 10-11, stop bits in 12-13; a write with an
//                             unsupported code is refused with ErrOutOfRange. 0xC05 at power-up.
//   0x16124 TransmitStatus    read: bit 0 set while a block may be written
//   0x16128 TransmitControl   read/write: non-zero enables the transmitter
//   0x1612C TransmitLength    write: hands that many bytes of the transmit buffer to the line
//   0x16144 ReceiveStatus     read: bit 0 set after received bytes were lost; writing ones clears
//   0x16148 ReceiveControl    read/write: non-zero enables the receiver
//   0x1614C ReceiveLength     read: bytes waiting (at most 1024); write: bytes taken out
//   0x16400 TransmitBuffer    1024 bytes, four a register, the first in the top byte
//   0x16800 ReceiveBuffer     the first 1024 waiting bytes, packed the same way
// Other addresses of the block are refused with ErrNotFound. Without a port only
// PortInquiry answers.

#include "camlib/ErrorCode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace camlib::sim {

class SimSerialPort {
public:
    static constexpr uint32_t BlockStart = 0x16000;
    static constexpr uint32_t BlockEnd = 0x16C00;
    static constexpr uint32_t PortInquiry = 0x16000;
    static constexpr uint32_t ModeCapabilities = 0x16100;
    static constexpr uint32_t ModeSettings = 0x16104;
    static constexpr uint32_t TransmitStatus = 0x16124;
    static constexpr uint32_t TransmitControl = 0x16128;
    static constexpr uint32_t TransmitLength = 0x1612C;
    static constexpr uint32_t ReceiveStatus = 0x16144;
    static constexpr uint32_t ReceiveControl = 0x16148;
    static constexpr uint32_t ReceiveLength = 0x1614C;
    static constexpr uint32_t TransmitBuffer = 0x16400;
    static constexpr uint32_t ReceiveBuffer = 0x16800;
    static constexpr uint32_t BufferBytes = 0x400;
    static constexpr uint32_t Capabilities = 0x7FFu | 0x7u << 16 | 0xCu << 20 | 0x5u << 24;
    static constexpr uint32_t PowerUpSettings = 0xC05;
    // Received bytes the port holds before it drops more (and flags the loss).
    static constexpr size_t ReceiveCapacity = 4096;

    explicit SimSerialPort(bool present);

    static bool Covers(uint32_t address) { return address >= BlockStart && address < BlockEnd; }

    // Back to the power-up state.
    void Reset();

    ErrorCode CheckRead(uint32_t address) const;
    uint32_t Read(uint32_t address) const;
    // Writes are checked first, all of a call, so a refused call changes nothing.
    ErrorCode CheckWrite(uint32_t address, uint32_t value) const;
    // Applies a checked write; returns the bytes handed to the line by a TransmitLength
    // write (empty otherwise).
    std::string Write(uint32_t address, uint32_t value);

    // Bytes that arrive from the device behind the port.
    void Receive(std::string_view bytes);
    void SetTransmitReady(bool ready) { m_transmitReady = ready; }

private:
    bool IsSupported(uint32_t settings) const;

    bool m_present;
    bool m_transmitReady = true;
    uint32_t m_settings = PowerUpSettings;
    uint32_t m_transmitControl = 0;
    uint32_t m_receiveControl = 0;
    uint32_t m_receiveStatus = 0;
    std::array<uint8_t, BufferBytes> m_transmit{};
    std::string m_received;
};

} // namespace camlib::sim
