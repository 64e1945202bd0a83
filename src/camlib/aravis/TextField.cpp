#include "camlib/aravis/TextField.h"

#include <cstring>

namespace camlib::aravis {
namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

} // namespace

bool CopyTextField(std::string_view text, char* field, size_t size)
{
    if (field == nullptr || size == 0)
        return text.empty();
    text = text.substr(0, text.find('\0'));
    size_t length = text.size();
    const bool fits = length < size;
    if (!fits) {
        length = size - 1;
        while (length > 0 && IsContinuationByte(text[length]))
            --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
    return fits;
}

} // namespace camlib::aravis
