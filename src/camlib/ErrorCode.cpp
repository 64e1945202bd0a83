/*
 * Turns a numeric result code into fixed English text by a bounds-checked table lookup; the
 * returned pointer refers to static storage and must not be freed.
 */
#include "camlib/ErrorCode.h"

#include <array>

namespace camlib {

const char* ErrorCodeText(uint32_t code)
{
    // The position is the code, so code 7 picks the eighth entry; keep the order in step with the
    // enum. An entry too few still compiles and leaves a null pointer at the end.
    static constexpr std::array<const char*, ErrorCodeCount> texts = {
        "",
        "Unexpected camera fault",
        "Unexpected fault in OrvixApi or driver",
        "Camera handle is invalid",
        "Bad parameter to API call",
        "Sequence of API calls is incorrect",
        "Camera or attribute not found",
        "Camera cannot be opened in the specified mode",
        "Camera was unplugged",
        "Setup is invalid (an attribute is invalid)",
        "System/network resources or memory not available",
        "1394 bandwidth not available",
        "Too many frames on queue",
        "Frame buffer is too small",
        "Frame cancelled by user",
        "The data for the frame was lost",
        "Some data in the frame is missing",
        "Timeout during wait",
        "Attribute value is out of the expected range",
        "Attribute is not this type (wrong access function) ",
        "Attribute write forbidden at this time",
        "Attribute is not available at this time",
        "Streaming port is blocked by the firewall",
    };
    // Codes from 23 up take the fallback.
    return code < texts.size() ? texts[code] : "Unknown error";
}

} // namespace camlib
