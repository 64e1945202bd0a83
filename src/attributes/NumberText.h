#pragma once
// Numbers as the editors read and show them. Formatting never depends on the user's locale:
// the float field reads back what it wrote, so both sides use '.'.

#include <cstdint>
#include <string>
#include <string_view>

// Leading blanks, one optional sign, then decimal digits up to the first other character;
// no digits reads as 0. Accumulates modulo 2^32, and a '-' negates modulo 2^32 as well.
uint32_t ParseUint32Text(std::string_view text);

// As ParseUint32Text, for a signed 64-bit number; beyond the type's range it saturates.
int64_t ParseInt64Text(std::string_view text);

struct FloatFieldText {
    std::string_view kept; // the longest leading part made only of "0123456789.-"
    double value;          // the number at the start of that part, 0 when there is none
};
FloatFieldText ParseFloatField(std::string_view text);

std::string FormatUint32(uint32_t value);
std::string FormatInt64(int64_t value);
// Fixed point with three decimals.
std::string FormatFixed3(double value);
