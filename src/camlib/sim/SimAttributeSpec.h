#pragma once
// One attribute of a simulated camera, described by data: its type, flags, place in the
// category tree, what a write changes, its value and its limits.

#include "camlib/Records.h"

#include <cstdint>
#include <string>

namespace camlib::sim {

struct SimAttributeSpec {
    std::string name;
    AttributeType type = AttributeTypeUnknown;
    uint32_t flags = AttributeFlagRead;
    std::string category = "/";
    std::string impact;  // comma-separated names and category paths a write changes
    std::string text;    // string value, or the enumeration's current choice
    int64_t integer = 0; // uint32, int64 and boolean value
    float real = 0;      // float32 value
    int64_t minimum = 0; // uint32 and int64 range, inclusive
    int64_t maximum = 0;
    float realMinimum = 0; // float32 range, inclusive
    float realMaximum = 0;
    std::string choices;               // enumeration: comma-separated choices
    std::string availableWhen;         // "Name=Value": usable only while that attribute has that value
    bool lockedWhileAcquiring = false; // writes refused with ErrForbidden during acquisition

    static SimAttributeSpec Command(std::string name, std::string category, std::string impact = {});
    static SimAttributeSpec String(std::string name, std::string category, uint32_t flags, std::string value);
    static SimAttributeSpec Enum(std::string name, std::string category, uint32_t flags, std::string choices,
                                 std::string value, std::string impact = {});
    static SimAttributeSpec Uint32(std::string name, std::string category, uint32_t flags, uint32_t value,
                                   uint32_t minimum, uint32_t maximum, std::string impact = {});
    static SimAttributeSpec Float32(std::string name, std::string category, uint32_t flags, float value,
                                    float minimum, float maximum, std::string impact = {});
    static SimAttributeSpec Int64(std::string name, std::string category, uint32_t flags, int64_t value,
                                  int64_t minimum, int64_t maximum, std::string impact = {});
    static SimAttributeSpec Boolean(std::string name, std::string category, uint32_t flags, bool value,
                                    std::string impact = {});
    // An attribute of a type the program does not know (code 0): listed, never valued.
    static SimAttributeSpec Raw(std::string name, std::string category);

    SimAttributeSpec LockedWhileAcquiring() const;
    SimAttributeSpec AvailableWhen(std::string condition) const;
};

} // namespace camlib::sim
