/*
 * Sets a stream's packet size through the camera library, then reads it back, so the outcome
 * reports what the camera holds and not what was asked for.
 */
#include "live/PacketSize.h"

#include <algorithm>

namespace PacketSize {
namespace {

constexpr const char* Attribute = "PacketSize";
// Ethernet's own, and the jumbo frames most switches carry.
constexpr uint32_t UsualSizes[] = {1500, 4000, 8000, 9000};

} // namespace

Outcome Apply(camlib::CameraLibrary& library, camlib::CameraHandle handle, uint32_t choice)
{
    Outcome outcome;
    if (library.GetUintRange(handle, Attribute, &outcome.minimum, &outcome.maximum) != camlib::ErrSuccess)
        outcome.minimum = outcome.maximum = 0;
    if (choice == Largest) {
        uint32_t current = 0;
        // Without a known maximum, the size now set becomes the upper bound; if that cannot be
        // read either, nothing is negotiated.
        const uint32_t largest = outcome.maximum != 0 ? outcome.maximum
                                 : library.GetUintValue(handle, Attribute, &current) == camlib::ErrSuccess
                                     ? current
                                     : 0;
        if (largest != 0)
            library.NegotiatePacketSize(handle, largest);
    } else {
        library.SetUintValue(handle, Attribute, choice);
    }
    if (library.GetUintValue(handle, Attribute, &outcome.size) != camlib::ErrSuccess)
        outcome.size = 0;
    return outcome;
}

std::vector<uint32_t> Offered(uint32_t minimum, uint32_t maximum)
{
    std::vector<uint32_t> sizes;
    // The maximum is kept out here and added last, so it appears once: 576 to 9000 gives 1500,
    // 4000, 8000, 9000. A maximum of 0 gives an empty list.
    for (uint32_t size : UsualSizes) {
        if (size >= minimum && size < maximum)
            sizes.push_back(size);
    }
    if (maximum != 0)
        sizes.push_back(maximum);
    return sizes;
}

} // namespace PacketSize
