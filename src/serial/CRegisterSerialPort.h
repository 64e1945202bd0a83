#pragma once
// A camera's serial port, spoken to through its registers: inquiry, settings, opening and
// closing, sending a line and collecting received bytes into lines. Each operation makes
// exactly one register call per block it moves.

#include "serial/RegisterAccess.h"
#include "serial/SerialSettings.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace serialreg {
inline constexpr uint32_t PortInquiry = 0x16000;
inline constexpr uint32_t ModeCapabilities = 0x16100;
inline constexpr uint32_t ModeSettings = 0x16104;
inline constexpr uint32_t TransmitStatus = 0x16124;
inline constexpr uint32_t TransmitControl = 0x16128;
inline constexpr uint32_t TransmitLength = 0x1612C;
inline constexpr uint32_t ReceiveStatus = 0x16144;
inline constexpr uint32_t ReceiveControl = 0x16148;
inline constexpr uint32_t ReceiveLength = 0x1614C;
inline constexpr uint32_t TransmitBuffer = 0x16400;
inline constexpr uint32_t ReceiveBuffer = 0x16800;
} // namespace serialreg

struct SerialPortInquiry {
    bool exists = false;
    uint32_t capabilities = 0;
    uint32_t settings = 0;
};

class CRegisterSerialPort {
public:
    static constexpr uint32_t LineCapacity = 512;
    // How long SendLine waits for the transmit buffer before it gives up.
    static constexpr std::chrono::milliseconds DefaultTransmitTimeout{1000};

    CRegisterSerialPort(RegisterAccess& registers, camlib::CameraHandle handle,
                        std::chrono::milliseconds transmitTimeout = DefaultTransmitTimeout);

    SerialPortInquiry Inquire();
    camlib::ErrorCode SetSetting(SerialSetting setting, uint32_t code);
    // Enables both directions and empties the receive buffer on success.
    camlib::ErrorCode Open();
    camlib::ErrorCode Close();

    // Sends the text (cut to LineCapacity bytes) and a carriage return. False when the text
    // is empty, a register call fails or the port stays busy for the transmit timeout.
    bool SendLine(std::string_view text);
    // A completed line with its end byte, or nothing yet.
    std::optional<std::string> PollReceive();

    // Moves a run of bytes packed four per register, first byte most significant.
    bool WriteBytes(uint32_t base, const uint8_t* bytes, uint32_t count);
    bool ReadBytes(uint32_t base, uint8_t* buffer, uint32_t count);

private:
    bool ReadOne(uint32_t address, uint32_t* value);
    bool WriteOne(uint32_t address, uint32_t value);
    bool WaitTransmitReady();
    std::string TakeLine();

    RegisterAccess& m_registers;
    camlib::CameraHandle m_handle;
    std::chrono::milliseconds m_transmitTimeout;
    std::array<uint8_t, LineCapacity> m_receive{};
    uint32_t m_fill = 0;
};
