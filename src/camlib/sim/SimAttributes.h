#pragma once
// The attribute table of one simulated camera: lookup, the checks every access shares
// (type, flags, availability, limits) and the values. Not locked: the library's mutex
// guards it.

#include "camlib/ErrorCode.h"
#include "camlib/sim/SimAttributeSpec.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace camlib::sim {

class SimAttributes {
public:
    explicit SimAttributes(std::vector<SimAttributeSpec> specs);

    // Every value back to the catalogue's.
    void Reset();

    const SimAttributeSpec* Find(std::string_view name) const;
    SimAttributeSpec* Find(std::string_view name);
    // The catalogue's own texts; they stay valid as long as the table, whatever is written.
    const SimAttributeSpec& Described(const SimAttributeSpec& current) const;
    // The names in catalogue order, valid as long as the table.
    const std::vector<const char*>& Names() const { return m_names; }

    // Finds an attribute for a read (flag AttributeFlagRead) or write (AttributeFlagWrite)
    // of the given type: ErrNotFound, ErrWrongType, ErrUnavailable, ErrBadParameter when
    // reading a write-only attribute, ErrForbidden when writing a read-only one.
    ErrorCode Access(const char* name, AttributeType type, uint32_t flag, SimAttributeSpec** found);
    bool IsAvailable(const SimAttributeSpec& item) const;
    static bool IsChoice(const SimAttributeSpec& item, std::string_view value);

    // Values by name with a fallback for a camera that lacks the attribute.
    int64_t Integer(std::string_view name, int64_t fallback) const;
    float Real(std::string_view name, float fallback) const;
    std::string Text(std::string_view name, std::string fallback) const;
    void SetInteger(std::string_view name, int64_t value);

private:
    std::string ValueText(const SimAttributeSpec& item) const;

    std::vector<SimAttributeSpec> m_defaults;
    std::vector<SimAttributeSpec> m_current;
    std::map<std::string, size_t, std::less<>> m_index;
    std::vector<const char*> m_names;
};

} // namespace camlib::sim
