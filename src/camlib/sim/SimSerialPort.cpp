#include "camlib/sim/SimSerialPort.h"

#include <algorithm>

namespace camlib::sim {
namespace {

constexpr uint32_t PortPresent = 0x3;
constexpr uint32_t ReceiveOverrun = 0x1;

bool InBuffer(uint32_t address, uint32_t base)
{
    return address >= base && address < base + SimSerialPort::BufferBytes;
}

// A setting's code and the first bit of its capability field.
struct Field {
    uint32_t code;
    uint32_t capabilityShift;
};

} // namespace

SimSerialPort::SimSerialPort(bool present) : present_(present)
{
}

void SimSerialPort::Reset()
{
    *this = SimSerialPort(present_);
}

bool SimSerialPort::IsSupported(uint32_t settings) const
{
    const Field fields[] = {{settings & 0xFF, 0},
                            {(settings >> 8) & 0x3, 16},
                            {(settings >> 10) & 0x3, 20},
                            {(settings >> 12) & 0x3, 24}};
    return std::all_of(std::begin(fields), std::end(fields), [](const Field& f) {
        return f.code < 16 && (Capabilities >> (f.capabilityShift + f.code) & 1) != 0;
    });
}

ErrorCode SimSerialPort::CheckRead(uint32_t address) const
{
    if (address % 4 != 0) {
        return ErrBadParameter;
    }
    if (address == PortInquiry) {
        return ErrSuccess;
    }
    if (!present_) {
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
        return InBuffer(address, TransmitBuffer) || InBuffer(address, ReceiveBuffer) ? ErrSuccess
                                                                                     : ErrNotFound;
    }
}

uint32_t SimSerialPort::Read(uint32_t address) const
{
    switch (address) {
    case PortInquiry:
        return present_ ? PortPresent : 0;
    case ModeCapabilities:
        return Capabilities;
    case ModeSettings:
        return settings_;
    case TransmitStatus:
        return transmitReady_ ? 1 : 0;
    case TransmitControl:
        return transmitControl_;
    case ReceiveStatus:
        return receiveStatus_;
    case ReceiveControl:
        return receiveControl_;
    case ReceiveLength:
        return uint32_t(std::min<size_t>(received_.size(), BufferBytes));
    default:
        break;
    }
    const bool transmitSide = InBuffer(address, TransmitBuffer);
    const uint32_t offset = address - (transmitSide ? TransmitBuffer : ReceiveBuffer);
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const size_t at = offset + k;
        const uint8_t byte =
            transmitSide ? transmit_[at] : (at < received_.size() ? uint8_t(received_[at]) : 0);
        value = value << 8 | byte;
    }
    return value;
}

ErrorCode SimSerialPort::CheckWrite(uint32_t address, uint32_t value) const
{
    if (address % 4 != 0) {
        return ErrBadParameter;
    }
    if (!present_) {
        return ErrNotFound;
    }
    switch (address) {
    case ModeSettings:
        return IsSupported(value) ? ErrSuccess : ErrOutOfRange;
    case TransmitLength:
        return value <= BufferBytes ? ErrSuccess : ErrOutOfRange;
    case ReceiveLength:
        return value <= std::min<size_t>(received_.size(), BufferBytes) ? ErrSuccess : ErrOutOfRange;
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
        settings_ = value;
        break;
    case TransmitControl:
        transmitControl_ = value;
        break;
    case ReceiveControl:
        receiveControl_ = value;
        break;
    case ReceiveStatus:
        receiveStatus_ &= ~value;
        break;
    case ReceiveLength:
        received_.erase(0, value);
        break;
    case TransmitLength:
        if (transmitControl_ != 0) {
            return std::string(transmit_.begin(), transmit_.begin() + value);
        }
        break;
    default: {
        const uint32_t offset = address - TransmitBuffer;
        for (uint32_t k = 0; k < 4; ++k) {
            transmit_[offset + k] = uint8_t(value >> (24 - 8 * k));
        }
        break;
    }
    }
    return {};
}

void SimSerialPort::Receive(std::string_view bytes)
{
    if (!present_ || receiveControl_ == 0) {
        return;
    }
    const size_t room = ReceiveCapacity - std::min(ReceiveCapacity, received_.size());
    if (bytes.size() > room) {
        receiveStatus_ |= ReceiveOverrun;
    }
    received_.append(bytes.substr(0, room));
}

} // namespace camlib::sim
