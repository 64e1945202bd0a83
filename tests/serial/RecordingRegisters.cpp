/*
 * Answers register reads and writes from a map in memory and logs them for a test to check
 * afterwards. A read takes the next scripted value for an address, or else the map's; a write goes
 * into the map, where later unscripted reads find it. Handles and calls are logged for failing
 * calls too, so index i in both lists belongs to the same call.
 */
#include "RecordingRegisters.h"

#include "serial/CRegisterSerialPort.h"

using camlib::ErrorCode;

camlib::ErrorCode RecordingRegisters::ReadRegisters(camlib::CameraHandle handle, uint32_t count,
                                                    const uint32_t* addresses, uint32_t* values)
{
    handles.push_back(handle);
    RegisterCall call{false, {addresses, addresses + count}, {}};
    for (uint32_t address : call.addresses) {
        // A failing read is logged without values and uses up no scripted value, so a retry still
        // gets the whole sequence.
        if (failReads.count(address)) {
            calls.push_back(call);
            return camlib::ErrCameraFault;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto sequence = readSequences.find(addresses[i]);
        if (sequence != readSequences.end() && !sequence->second.empty()) {
            values[i] = sequence->second.front();
            sequence->second.pop_front();
        } else {
            // An address never set reads as 0, and the lookup adds it to the map.
            values[i] = registers[addresses[i]];
        }
        call.values.push_back(values[i]);
    }
    calls.push_back(call);
    return camlib::ErrSuccess;
}

camlib::ErrorCode RecordingRegisters::WriteRegisters(camlib::CameraHandle handle, uint32_t count,
                                                     const uint32_t* addresses, const uint32_t* values)
{
    handles.push_back(handle);
    calls.push_back({true, {addresses, addresses + count}, {values, values + count}});
    // The whole list is checked before anything is stored, so a failing write leaves the map as it
    // was.
    for (uint32_t i = 0; i < count; ++i) {
        if (failWrites.count(addresses[i]))
            return camlib::ErrCameraFault;
    }
    for (uint32_t i = 0; i < count; ++i)
        registers[addresses[i]] = values[i];
    return camlib::ErrSuccess;
}

void RecordingRegisters::PutReceived(std::string_view bytes)
{
    // Packs four bytes to a word, first byte highest, and fills the last word with 0xEE. "ABCDE"
    // gives 0x41424344 at offset 0 and 0x45EEEEEE at offset 4, with a length of 5.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t value = 0;
        for (size_t k = 0; k < 4; ++k) {
            const uint8_t byte = i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0xEE;
            value = value << 8 | byte;
        }
        registers[serialreg::ReceiveBuffer + static_cast<uint32_t>(i)] = value;
    }
    registers[serialreg::ReceiveLength] = static_cast<uint32_t>(bytes.size());
}

int RecordingRegisters::CountTouching(uint32_t address, bool write) const
{
    int count = 0;
    for (const auto& call : calls) {
        for (uint32_t touched : call.addresses) {
            if (call.write == write && touched == address) {
                ++count;
                // A call that names the address twice still counts once.
                break;
            }
        }
    }
    return count;
}
