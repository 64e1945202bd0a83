#pragma once
// A register map that records every call made to it, can be scripted per address and
// made to fail on calls that touch a given address.

#include "serial/RegisterAccess.h"

#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <vector>

struct RegisterCall {
    bool write = false;
    std::vector<uint32_t> addresses;
    std::vector<uint32_t> values;

    bool operator==(const RegisterCall&) const = default;
};

class RecordingRegisters : public RegisterAccess {
public:
    camlib::ErrorCode ReadRegisters(camlib::CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                    uint32_t* values) override;
    camlib::ErrorCode WriteRegisters(camlib::CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                     const uint32_t* values) override;

    // Places bytes in the receive buffer, packed as the camera does, and sets the waiting count.
    void PutReceived(std::string_view bytes);
    // Calls that read (false) or wrote (true) the address.
    int CountTouching(uint32_t address, bool write) const;

    std::map<uint32_t, uint32_t> registers;
    // Successive values read from an address; once used up, `registers` answers.
    std::map<uint32_t, std::deque<uint32_t>> readSequences;
    std::set<uint32_t> failReads;
    std::set<uint32_t> failWrites;
    std::vector<RegisterCall> calls;
    std::vector<camlib::CameraHandle> handles;
};
