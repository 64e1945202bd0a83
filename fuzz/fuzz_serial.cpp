// The serial port's register protocol against a camera whose every register call answers
// from the input: any error code, any receive length, any bytes.

#include "FuzzInput.h"
#include "serial/CRegisterSerialPort.h"

#include <vector>

namespace {

// Drives a CRegisterSerialPort through up to MaxOperations calls picked by the input, while
// FuzzedRegisters answers the port's register accesses from that same input, so choices and
// answers share one byte stream. FuzzedRegisters also keeps the receive bookkeeping: what the
// camera last said was waiting, and how much the port has taken for the current line. The loop and
// Poll reset the latter through LineEnded.
constexpr uint32_t FirstRegister = serialreg::PortInquiry;
// Exclusive end: the last register allowed starts 4 bytes before it.
constexpr uint32_t EndOfRegisters = serialreg::ReceiveBuffer + CRegisterSerialPort::LineCapacity;
constexpr uint16_t MaxSentText = 1024;
constexpr int MaxOperations = 64;

// Holds the input by reference, so the input has to outlive it.
class FuzzedRegisters : public RegisterAccess {
public:
    explicit FuzzedRegisters(FuzzInput& input) : m_input(input) {}

    camlib::ErrorCode ReadRegisters(camlib::CameraHandle, uint32_t count, const uint32_t* addresses,
                                    uint32_t* values) override
    {
        CheckAddresses(count, addresses);
        const auto code = camlib::ErrorCode(m_input.Take<uint8_t>());
        // A failed read leaves values and m_waiting as they were; the port must not rely on the
        // values then.
        if (code != camlib::ErrSuccess)
            return code;
        for (uint32_t i = 0; i < count; ++i) {
            values[i] = m_input.Take<uint32_t>();
            if (addresses[i] == serialreg::ReceiveLength)
                m_waiting = values[i];
        }
        return code;
    }

    camlib::ErrorCode WriteRegisters(camlib::CameraHandle, uint32_t count, const uint32_t* addresses,
                                     const uint32_t* values) override
    {
        CheckAddresses(count, addresses);
        const auto code = camlib::ErrorCode(m_input.Take<uint8_t>());
        for (uint32_t i = 0; code == camlib::ErrSuccess && i < count; ++i) {
            // Writing n here counts as taking n bytes. After a reading of 5, writing 3 passes and
            // 6 fails. A write answered with an error counts for nothing.
            if (addresses[i] == serialreg::ReceiveLength) {
                Require(values[i] <= m_waiting, "never takes more bytes than were waiting");
                m_taken += values[i];
                Require(m_taken <= CRegisterSerialPort::LineCapacity, "taken bytes fit the line buffer");
            }
        }
        return code;
    }

    // A line handed out, or a port opened afresh, starts an empty line buffer.
    void LineEnded() { m_taken = 0; }

private:
    static void CheckAddresses(uint32_t count, const uint32_t* addresses)
    {
        Require(count > 0 && count <= CRegisterSerialPort::LineCapacity, "register count in range");
        for (uint32_t i = 0; i < count; ++i)
            Require(addresses[i] >= FirstRegister && addresses[i] < EndOfRegisters && addresses[i] % 4 == 0,
                    "only the serial port's registers");
    }

    FuzzInput& m_input;
    // Changes only when ReceiveLength is read successfully.
    uint32_t m_waiting = 0;
    // 64 bits wide, so adding a 32-bit count cannot wrap round and slip under the limit.
    uint64_t m_taken = 0;
};

void Poll(CRegisterSerialPort& port, FuzzedRegisters& registers)
{
    // Without a line the taken count is kept, since later bytes still add to the same unfinished
    // line.
    const std::optional<std::string> line = port.PollReceive();
    if (!line)
        return;
    Require(line->size() <= CRegisterSerialPort::LineCapacity, "a line fits the line buffer");
    Require(line->find('\0') == std::string::npos, "a line stops at its first zero byte");
    registers.LineEnded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    FuzzedRegisters registers(input);
    int handle = 0;
    // No waiting for the transmit buffer: one busy answer gives up at once.
    CRegisterSerialPort port(registers, &handle, std::chrono::milliseconds(0));
    for (int i = 0; i < MaxOperations && !input.Empty(); ++i) {
        switch (input.Take<uint8_t>() % 6) {
        case 0:
            port.Inquire();
            break;
        case 1: {
            // The remainder keeps the index inside the table, while the value may be any 32-bit
            // number.
            const SerialSetting setting = AllSerialSettings[input.Take<uint8_t>() % AllSerialSettings.size()];
            port.SetSetting(setting, input.Take<uint32_t>());
            break;
        }
        case 2:
            // A failed open does not reset the count, so the limit goes on applying to bytes taken
            // before it.
            if (port.Open() == camlib::ErrSuccess)
                registers.LineEnded();
            break;
        case 3:
            port.Close();
            break;
        case 4:
            // Asks for 0 to 1023 bytes, so empty lines are sent too.
            port.SendLine(input.TakeBytes(input.Take<uint16_t>() % MaxSentText));
            break;
        default:
            Poll(port, registers);
            break;
        }
    }
    return 0;
}
