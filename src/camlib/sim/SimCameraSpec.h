#pragma once
// A simulated camera described by data: identity, address, access policy, serial port
// and attributes. The camera's behaviour beyond its attributes' limits lives in SimCamera.

#include "camlib/Records.h"
#include "camlib/sim/SimAttributeSpec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace camlib::sim {

// An IPv4 address in network order (first octet in the lowest-addressed byte), as
// DescribeCameraAt takes it.
constexpr uint32_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24;
}

// Ids of the events the simulated cameras raise by themselves.
inline constexpr uint32_t EventAcquisitionStart = 40000;
inline constexpr uint32_t EventAcquisitionEnd = 40001;
inline constexpr uint32_t EventFrameTrigger = 40002; // data 0: frame count
inline constexpr uint32_t EventExposureEnd = 40003;  // data 0: frame count, data 1: exposure in us
inline constexpr uint32_t EventTemperature = 40010;  // data 0: temperature in thousandths of a degree

struct SimCameraSpec {
    uint32_t uniqueId = 0;
    std::string displayName;
    std::string serialNumber;
    std::string partNumber;
    uint32_t interfaceType = InterfaceGigE;
    uint32_t interfaceId = 0;
    uint32_t ipAddress = 0; // network order; 0 when the camera has none (FireWire)
    uint32_t subnetMask = Ipv4(255, 255, 255, 0);
    bool connectedAtStart = true;
    bool refusesFullAccess = false; // OpenCamera with AccessFull gives ErrAccessDenied
    bool hasSerialPort = true;
    BayerPattern bayerPattern = BayerRGGB;
    std::vector<SimAttributeSpec> attributes;
};

} // namespace camlib::sim
