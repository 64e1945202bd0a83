#pragma once
// What a USB3 Vision camera is worth opening, asked before Aravis opens it: whether another
// program holds its control interface, whether it answers GenCP at all, and how large the
// GenICam description is that its manifest points at. Aravis allocates whatever size a
// manifest claims and reads all of it, so a camera claiming a terabyte would end the program
// or hold the open for ever; and it tells a held camera only as a protocol error.

#include "camlib/ErrorCode.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace camlib::aravis {

class UsbProbe {
public:
    // The largest description opened; real ones are well under a megabyte.
    static constexpr uint64_t MaxDescriptionSize = 64ull << 20;

    // The camera with these strings: ErrAccessDenied when another program holds it,
    // ErrTimeout when it does not answer within `bound` a request, ErrResources when its
    // description is larger than MaxDescriptionSize, ErrNotFound when it is not on the bus,
    // ErrSuccess when it may be opened.
    static ErrorCode Check(const std::string& vendor, const std::string& model, const std::string& serial,
                           std::chrono::milliseconds bound);
};

} // namespace camlib::aravis
