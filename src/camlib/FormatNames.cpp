/*
 * Turns a pixel format value into its spelling by indexing a fixed table.
 */
#include "camlib/FormatNames.h"

#include "camlib/Records.h"

#include <array>

namespace camlib {

const char* ImageFormatName(uint32_t format)
{
    // Position is the format value, so reordering entries would misname formats.
    static constexpr std::array<const char*, ImageFormatCount> names = {
        "Mono8",  "Mono16", "Bayer8", "Bayer16", "Rgb24",  "Rgb48",        "Yuv411",
        "Yuv422", "Yuv444", "Bgr24",  "Rgba32",  "Bgra32", "Mono12Packed", "Bayer12Packed",
    };
    return format < names.size() ? names[format] : nullptr;
}

} // namespace camlib
