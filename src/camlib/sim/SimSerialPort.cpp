/*
 * Answers register reads and writes of a camera's serial port from a small in-memory state. Access
 * takes two steps: CheckRead or CheckWrite decides whether an address and value are acceptable,
 * then Read or Write acts on them without checking again. Outgoing bytes gather in a fixed
 * transmit buffer until a length write returns them to the caller. Incoming bytes queue up in
 * m_received, whose front is what the receive registers show.
 */
#include "camlib/sim/SimSerialPort.h"

#include <algorithm>

namespace camlib::sim {
namespace {

constexpr uint32_t PortPresent = 0x3;
constexpr uint32_t ReceiveOverrun = 0x1;

bool InBuffer(uint32_t address, uint32_t base)
{
    // Expects base + BufferBytes not to wrap, which holds for both buffer bases.
    return address >= base && address < base + SimSerialPort::BufferBytes;
}

// A setting's code and the first bit of its capability field.
struct Field {
    uint32_t code;
    uint32_t capabilityShift;
};

} // namespace

SimSerialPort::SimSerialPort(bool present) : m_present(present)
{
}

void SimSerialPort::Reset()
{
    *this = SimSerialPort(m_present);
}

bool SimSerialPort::IsSupported(uint32_t settings) const
{
    // 0xC05 splits into baud code 5, parity 0, length 3 and stop bits 0, which test capability
    // bits 5, 16, 23 and 24; all are set, so it is accepted.
    const Field fields[] = {{settings & 0xFF, 0},
                            {(settings >> 8) & 0x3, 16},
                            {(settings >> 10) & 0x3, 20},
                            {(settings >> 12) & 0x3, 24}};
    return std::all_of(std::begin(fields), std::end(fields), [](const Field& f) {
        // The limit of 16 keeps a baud code inside its own field: code 16 would otherwise test bit
        // 16, which belongs to parity.
        return f.code < 16 && (Capabilities >> (f.capabilityShift + f.code) & 1) != 0;
    });
}

ErrorCode SimSerialPort::CheckRead(uint32_t address) const
{
    if (address % 4 != 0) {
        return ErrBadParameter;
    }
    // Answered before the presence test, so a host can ask any camera whether it has a port.
    if (address == PortInquiry) {
        return ErrSuccess;
    }
    if (!m_present) {
        return ErrNotFound;
    }
    switch (address) {
    case ModeCapabilities:
    case ModeSettings:
    case TransmitStatus:
    case TransmitControl:
    case ReceiveStatus:
    case ReceiveControl:
    case ReceiveLength:
        return ErrSuccess;
    default:
        // TransmitLength ends up here and is refused, because it can only be written.
        return InBuffer(address, TransmitBuffer) || InBuffer(address, ReceiveBuffer) ? ErrSuccess
                                                                                     : ErrNotFound;
    }
}

uint32_t SimSerialPort::Read(uint32_t address) const
{
    switch (address) {
    case PortInquiry:
        return m_present ? PortPresent : 0;
    case ModeCapabilities:
        return Capabilities;
    case ModeSettings:
        return m_settings;
    case TransmitStatus:
        return m_transmitReady ? 1 : 0;
    case TransmitControl:
        return m_transmitControl;
    case ReceiveStatus:
        return m_receiveStatus;
    case ReceiveControl:
        return m_receiveControl;
    case ReceiveLength:
        return uint32_t(std::min<size_t>(m_received.size(), BufferBytes));
    default:
        break;
    }
    // Only an address that passed CheckRead may get here; anything outside the transmit buffer is
    // taken as receive buffer.
    const bool transmitSide = InBuffer(address, TransmitBuffer);
    const uint32_t offset = address - (transmitSide ? TransmitBuffer : ReceiveBuffer);
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const size_t at = offset + k;
        // Positions past the waiting bytes read as zero: with only 0x41 and 0x42 waiting, the
        // first register gives 0x41420000.
        const uint8_t byte =
            transmitSide ? m_transmit[at] : (at < m_received.size() ? uint8_t(m_received[at]) : 0);
        value = value << 8 | byte;
    }
    return value;
}

ErrorCode SimSerialPort::CheckWrite(uint32_t address, uint32_t value) const
{
    if (address % 4 != 0) {
        return ErrBadParameter;
    }
    if (!m_present) {
        return ErrNotFound;
    }
    switch (address) {
    case ModeSettings:
        return IsSupported(value) ? ErrSuccess : ErrOutOfRange;
    case TransmitLength:
        return value <= BufferBytes ? ErrSuccess : ErrOutOfRange;
    case ReceiveLength:
        // A host can take out no more than ReceiveLength reports, even when more bytes are waiting
        // behind the visible 1024.
        return value <= std::min<size_t>(m_received.size(), BufferBytes) ? ErrSuccess : ErrOutOfRange;
    case TransmitControl:
    case ReceiveStatus:
    case ReceiveControl:
        return ErrSuccess;
    default:
        return InBuffer(address, TransmitBuffer) ? ErrSuccess : ErrNotFound;
    }
}

std::string SimSerialPort::Write(uint32_t address, uint32_t value)
{
    switch (address) {
    case ModeSettings:
        m_settings = value;
        break;
    case TransmitControl:
        m_transmitControl = value;
        break;
    case ReceiveControl:
        m_receiveControl = value;
        break;
    case ReceiveStatus:
        m_receiveStatus &= ~value;
        break;
    case ReceiveLength:
        // The bytes behind move to the front and become visible in ReceiveBuffer: with 1500
        // waiting, taking 1024 leaves 476.
        m_received.erase(0, value);
        break;
    case TransmitLength:
        // With the transmitter off, the length write succeeds but hands over nothing. The buffer
        // keeps its content either way.
        if (m_transmitControl != 0) {
            return std::string(m_transmit.begin(), m_transmit.begin() + value);
        }
        break;
    default: {
        const uint32_t offset = address - TransmitBuffer;
        for (uint32_t k = 0; k < 4; ++k) {
            m_transmit[offset + k] = uint8_t(value >> (24 - 8 * k));
        }
        break;
    }
    }
    return {};
}

void SimSerialPort::Receive(std::string_view bytes)
{
    // Bytes that arrive while the receiver is off vanish without setting the overrun flag.
    if (!m_present || m_receiveControl == 0) {
        return;
    }
    // With 4090 bytes waiting and 10 arriving, room is 6: six are kept, four are lost and the
    // overrun bit is set.
    const size_t room = ReceiveCapacity - std::min(ReceiveCapacity, m_received.size());
    if (bytes.size() > room) {
        m_receiveStatus |= ReceiveOverrun;
    }
    m_received.append(bytes.substr(0, room));
}

} // namespace camlib::sim
