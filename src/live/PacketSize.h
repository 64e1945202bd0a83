#pragma once
// A GigE Vision stream's packet size, as the live view sets it before the stream starts:
// the largest the network carries (the library negotiates it up to the camera's maximum), or
// a size the user picks. Only library calls: safe on a thread of its own while the windows
// go on.

#include "camlib/CameraLibrary.h"

#include <cstdint>
#include <vector>

namespace PacketSize {

// The choice of the largest size the network carries.
inline constexpr uint32_t Largest = 0;

struct Outcome {
    uint32_t size = 0; // "PacketSize" once set, 0 when the camera does not tell
    uint32_t minimum = 0;
    uint32_t maximum = 0;
};

// Sets the choice on the camera and reads what it took. `choice` Largest negotiates up to
// the camera's maximum; a size is written as it is.
Outcome Apply(camlib::CameraLibrary& library, camlib::CameraHandle handle, uint32_t choice);

// The sizes worth offering within the camera's range: the usual MTUs' and its maximum.
std::vector<uint32_t> Offered(uint32_t minimum, uint32_t maximum);

} // namespace PacketSize
