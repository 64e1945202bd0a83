/*
 * Makes valid UTF-8 of a camera's bytes and fits text into fixed-size fields. TextFromCamera takes
 * one character at a time, as measured by Utf8Length, and converts each byte that starts none.
 * CopyTextField relies on getting UTF-8, since it finds its cutting point by continuation bytes
 * alone.
 */
#include "camlib/aravis/TextField.h"

#include <cstring>

namespace camlib::aravis {
namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The length of the valid UTF-8 character at the start of `text`, 0 when there is none.
size_t Utf8Length(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Needs at least one byte, which the loop in TextFromCamera ensures.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80; // bounds of the second byte, narrower where overlong or out of range
    unsigned char high = 0xbf;
    // 0xc0 and 0xc1 are left out, as they could only start overlong forms.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The size test guards the read of the second byte.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuationByte(text[i]))
            return 0;
    }
    return length;
}

} // namespace

std::string TextFromCamera(std::string_view raw)
{
    raw = raw.substr(0, raw.find('\0'));
    std::string text;
    text.reserve(raw.size());
    while (!raw.empty()) {
        size_t length = Utf8Length(raw);
        if (length != 0) {
            text.append(raw.substr(0, length));
        } else {
            // Always 0x80 or above here, so two bytes hold it: 0xe9 becomes 0xc3 0xa9.
            const auto latin1 = static_cast<unsigned char>(raw.front());
            text += static_cast<char>(0xc0 | latin1 >> 6);
            text += static_cast<char>(0x80 | (latin1 & 0x3f));
            length = 1;
        }
        raw.remove_prefix(length);
    }
    return text;
}

bool CopyTextField(std::string_view text, char* field, size_t size)
{
    // Without room for even a NUL nothing is written, and only an empty text counts as fitting.
    if (field == nullptr || size == 0)
        return text.empty();
    text = text.substr(0, text.find('\0'));
    size_t length = text.size();
    const bool fits = length < size;
    if (!fits) {
        length = size - 1;
        // Steps back to the start of the character that would be split: for the bytes 61 62 c3 a9
        // and a size of 4, length goes from 3 to 2 and "ab" is kept.
        while (length > 0 && IsContinuationByte(text[length]))
            --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
    return fits;
}

} // namespace camlib::aravis
