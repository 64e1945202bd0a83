#pragma once
// A camera as the device directory knows it.

#include "camlib/Records.h"

#include <cstdint>
#include <string>

namespace camlib::aravis {

struct DeviceEntry {
    uint32_t uniqueId = 0;
    std::string identity; // protocol, vendor, model and serial: what the unique id stands for
    std::string deviceId; // Aravis's id; empty for a camera known only by its address
    std::string address;  // dotted IPv4 address of a GigE Vision camera
    std::string vendor;
    std::string model;
    std::string serial;
    uint32_t interfaceType = InterfaceGigE;
    uint32_t interfaceId = 0; // a GigE Vision camera's IPv4 address, network byte order
    std::string mac;          // a GigE Vision camera's, "00:11:22:33:44:55"; empty when unknown
    bool lookedUp = false;    // found by a discovery sent to its address, which it answered
};

} // namespace camlib::aravis
