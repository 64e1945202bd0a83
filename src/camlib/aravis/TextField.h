#pragma once
// Texts from cameras as the interface hands them out: UTF-8, copied into the fixed-size
// character fields of its records.

#include <cstddef>
#include <string>
#include <string_view>

namespace camlib::aravis {

// Writes as much of `text` as fits in `size` bytes with a terminating NUL, cutting only
// between UTF-8 characters; returns false when the text had to be cut.
bool CopyTextField(std::string_view text, char* field, size_t size);

// A text a camera sent, up to its first NUL, as UTF-8: GigE Vision texts are UTF-8 (ASCII
// being part of it), and a byte that starts no valid UTF-8 character is taken as Latin-1.
std::string TextFromCamera(std::string_view raw);

} // namespace camlib::aravis
