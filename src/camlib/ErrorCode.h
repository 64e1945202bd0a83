#pragma once

#include <cstdint>

namespace camlib {

// The result of every camera operation; 0 is success.
enum ErrorCode : uint32_t {
    ErrSuccess = 0,
    ErrCameraFault = 1,
    ErrInternalFault = 2,
    ErrBadHandle = 3,
    ErrBadParameter = 4,
    ErrBadSequence = 5,
    ErrNotFound = 6,
    ErrAccessDenied = 7,
    ErrUnplugged = 8,
    ErrInvalidSetup = 9,
    ErrResources = 10,
    ErrBandwidth = 11,
    ErrQueueFull = 12,
    ErrBufferTooSmall = 13,
    ErrCancelled = 14,
    ErrDataLost = 15,
    ErrDataMissing = 16,
    ErrTimeout = 17,
    ErrOutOfRange = 18,
    ErrWrongType = 19,
    ErrForbidden = 20,
    ErrUnavailable = 21,
    ErrFirewall = 22,
};
inline constexpr uint32_t ErrorCodeCount = 23;

// The words shown for a code after " : " in error boxes; any unknown code has a text too.
const char* ErrorCodeText(uint32_t code);

} // namespace camlib
