#pragma once
// Copies text into the fixed-size character fields of the interface's records.

#include <cstddef>
#include <string_view>

namespace camlib::aravis {

// Writes as much of `text` as fits in `size` bytes with a terminating NUL, cutting only
// between UTF-8 characters; returns false when the text had to be cut.
bool CopyTextField(std::string_view text, char* field, size_t size);

} // namespace camlib::aravis
