/*
 * Runs a serial port that is reached only through a camera's registers, with text packed four
 * bytes to a register. Open enables both directions and drops any partial line; SendLine then
 * waits for the transmitter, stores the bytes and announces their length. Received bytes gather in
 * m_receive over several PollReceive calls, with m_fill counting those accepted, until a line is
 * complete and TakeLine hands it out. A failed register access ends the call at once, and nothing
 * is retried here.
 */
#include "serial/CRegisterSerialPort.h"

#include <algorithm>
#include <vector>

using camlib::ErrorCode;
using camlib::ErrSuccess;

namespace {

constexpr uint32_t PortPresentBits = 0x3;
constexpr uint32_t TransmitReadyBit = 0x1;
constexpr uint32_t ControlEnabled = 3;
constexpr uint32_t ControlDisabled = 0;
constexpr uint32_t ReceiveStatusReset = 0xFFFFFFFF;
constexpr uint8_t CarriageReturn = 13;
constexpr uint32_t BytesPerRegister = 4;

uint32_t RegisterCount(uint32_t bytes)
{
    // Rounds up, so 5 bytes take 2 registers and 0 bytes take none.
    return (bytes + BytesPerRegister - 1) / BytesPerRegister;
}

std::vector<uint32_t> Addresses(uint32_t base, uint32_t registers)
{
    std::vector<uint32_t> addresses(registers);
    for (uint32_t i = 0; i < registers; ++i)
        addresses[i] = base + i * BytesPerRegister;
    return addresses;
}

} // namespace

CRegisterSerialPort::CRegisterSerialPort(RegisterAccess& registers, camlib::CameraHandle handle,
                                         std::chrono::milliseconds transmitTimeout)
    : m_registers(registers), m_handle(handle), m_transmitTimeout(transmitTimeout)
{
}

SerialPortInquiry CRegisterSerialPort::Inquire()
{
    const uint32_t addresses[] = {serialreg::PortInquiry, serialreg::ModeCapabilities,
                                  serialreg::ModeSettings};
    uint32_t values[3] = {};
    SerialPortInquiry inquiry;
    // Either of the two bits is enough to count as present. On a failed read the caller gets the
    // inquiry as constructed, without partial values.
    if (m_registers.ReadRegisters(m_handle, 3, addresses, values) != ErrSuccess ||
        !(values[0] & PortPresentBits))
        return inquiry;
    inquiry.exists = true;
    inquiry.capabilities = values[1];
    inquiry.settings = values[2];
    return inquiry;
}

ErrorCode CRegisterSerialPort::SetSetting(SerialSetting setting, uint32_t code)
{
    const uint32_t address = serialreg::ModeSettings;
    uint32_t settings = 0;
    // All settings share one register, so its current value is read first and the new code is
    // merged into it; a failed read must stop here, or the other settings would be overwritten
    // from 0.
    if (const ErrorCode read = m_registers.ReadRegisters(m_handle, 1, &address, &settings);
        read != ErrSuccess)
        return read;
    const uint32_t changed = EncodeSetting(settings, setting, code);
    return m_registers.WriteRegisters(m_handle, 1, &address, &changed);
}

ErrorCode CRegisterSerialPort::Open()
{
    const uint32_t addresses[] = {serialreg::TransmitControl, serialreg::ReceiveControl,
                                  serialreg::ReceiveStatus};
    const uint32_t values[] = {ControlEnabled, ControlEnabled, ReceiveStatusReset};
    const ErrorCode result = m_registers.WriteRegisters(m_handle, 3, addresses, values);
    // A failed open keeps the partial line, since the receive status may not have been reset.
    if (result == ErrSuccess)
        m_fill = 0;
    return result;
}

ErrorCode CRegisterSerialPort::Close()
{
    const uint32_t addresses[] = {serialreg::TransmitControl, serialreg::ReceiveControl};
    const uint32_t values[] = {ControlDisabled, ControlDisabled};
    return m_registers.WriteRegisters(m_handle, 2, addresses, values);
}

bool CRegisterSerialPort::SendLine(std::string_view text)
{
    if (text.empty())
        return false;
    // Longer text is cut to LineCapacity before the carriage return is added, so the block can be
    // one byte longer than that and still ends its line.
    std::vector<uint8_t> block(text.begin(), text.begin() + std::min<size_t>(text.size(), LineCapacity));
    block.push_back(CarriageReturn);
    const auto length = static_cast<uint32_t>(block.size());
    // The order matters: the buffer is touched only once the port is ready, and the length goes
    // last, so bytes that failed to arrive are never announced. It counts the carriage return, so
    // "AB" gives 3.
    return WaitTransmitReady() && WriteBytes(serialreg::TransmitBuffer, block.data(), length) &&
           WriteOne(serialreg::TransmitLength, length);
}

std::optional<std::string> CRegisterSerialPort::PollReceive()
{
    uint32_t waiting = 0;
    if (!ReadOne(serialreg::ReceiveLength, &waiting))
        return std::nullopt;
    // Takes no more than the buffer has left. The subtraction cannot wrap, because a full buffer
    // is emptied by TakeLine in the same call that filled it.
    const uint32_t count = std::min(waiting, LineCapacity - m_fill);
    if (count == 0)
        return std::nullopt;
    // Bytes count only once the camera has been told they were taken; until then the
    // next poll stores over them.
    if (!ReadBytes(serialreg::ReceiveBuffer, m_receive.data() + m_fill, count) ||
        !WriteOne(serialreg::ReceiveLength, count))
        return std::nullopt;
    m_fill += count;
    const uint8_t last = m_receive[m_fill - 1];
    // A full buffer is handed out as a line too, so a device that never ends its lines
    // cannot jam the port.
    if (last == CarriageReturn || last == 0 || m_fill == LineCapacity)
        return TakeLine();
    return std::nullopt;
}

bool CRegisterSerialPort::WriteBytes(uint32_t base, const uint8_t* bytes, uint32_t count)
{
    const uint32_t registers = RegisterCount(count);
    if (registers == 0)
        return true;
    std::vector<uint32_t> values(registers, 0);
    // The first byte goes into the highest bits: 41 42 43 becomes 0x41424300, with the unused low
    // byte left at 0.
    for (uint32_t i = 0; i < count; ++i)
        values[i / BytesPerRegister] |= uint32_t{bytes[i]}
                                        << (8 * (BytesPerRegister - 1 - i % BytesPerRegister));
    const auto addresses = Addresses(base, registers);
    return m_registers.WriteRegisters(m_handle, registers, addresses.data(), values.data()) == ErrSuccess;
}

bool CRegisterSerialPort::ReadBytes(uint32_t base, uint8_t* buffer, uint32_t count)
{
    const uint32_t registers = RegisterCount(count);
    if (registers == 0)
        return true;
    std::vector<uint32_t> values(registers, 0);
    const auto addresses = Addresses(base, registers);
    if (m_registers.ReadRegisters(m_handle, registers, addresses.data(), values.data()) != ErrSuccess)
        return false;
    // Undoes the packing of WriteBytes. Whole registers were read, but only count bytes are
    // stored, so the buffer needs no room for the rest of the last one.
    for (uint32_t i = 0; i < count; ++i)
        buffer[i] = static_cast<uint8_t>(values[i / BytesPerRegister] >>
                                         (8 * (BytesPerRegister - 1 - i % BytesPerRegister)));
    return true;
}

bool CRegisterSerialPort::ReadOne(uint32_t address, uint32_t* value)
{
    return m_registers.ReadRegisters(m_handle, 1, &address, value) == ErrSuccess;
}

bool CRegisterSerialPort::WriteOne(uint32_t address, uint32_t value)
{
    return m_registers.WriteRegisters(m_handle, 1, &address, &value) == ErrSuccess;
}

bool CRegisterSerialPort::WaitTransmitReady()
{
    // Polled back to back, as the port frees its buffer quickly; the deadline keeps a port
    // that never gets ready from holding the window thread.
    const auto deadline = std::chrono::steady_clock::now() + m_transmitTimeout;
    // The status is read before the clock is checked, so even a zero timeout gets one try.
    for (;;) {
        uint32_t status = 0;
        if (!ReadOne(serialreg::TransmitStatus, &status))
            return false;
        if (status & TransmitReadyBit)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

std::string CRegisterSerialPort::TakeLine()
{
    const auto* begin = m_receive.data();
    // The text stops at the first zero byte, but a carriage return stays in it: "OK" and a return
    // give three characters. A leading zero gives an empty string, which is still a line and not
    // the nullopt of a poll without one.
    const auto* end = std::find(begin, begin + m_fill, uint8_t{0});
    m_fill = 0;
    return std::string(begin, end);
}
