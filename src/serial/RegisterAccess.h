#pragma once
// The two camera register operations the serial port unit needs, and nothing more, so
// that the unit can be driven by a recording fake as well as by a camera.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"

#include <cstdint>

class RegisterAccess {
public:
    virtual ~RegisterAccess() = default;
    // Reads `count` registers; on failure none of `values` may be used.
    virtual camlib::ErrorCode ReadRegisters(camlib::CameraHandle handle, uint32_t count,
                                            const uint32_t* addresses, uint32_t* values) = 0;
    // Writes `count` registers in one call; on success all of them were written.
    virtual camlib::ErrorCode WriteRegisters(camlib::CameraHandle handle, uint32_t count,
                                             const uint32_t* addresses, const uint32_t* values) = 0;
};
