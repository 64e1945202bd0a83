/*
 * Holds two parallel copies of the attribute list, the defaults as given and the current values,
 * with an index from name to position. The constructor builds the index and the name list once;
 * Find returns entries of the current copy, and Reset overwrites that copy with the defaults.
 * Access runs the shared checks before handing out an entry, while Integer, Real, Text and
 * SetInteger go by name alone and check neither type, availability nor limits.
 */
#include "camlib/sim/SimAttributes.h"

#include <utility>

namespace camlib::sim {

SimAttributes::SimAttributes(std::vector<SimAttributeSpec> specs)
    : m_defaults(std::move(specs)), m_current(m_defaults)
{
    // The defaults do not change after this, so the name pointers stay good. Of two specs with the
    // same name, emplace keeps the first in the index, though both appear in m_names.
    for (size_t i = 0; i < m_defaults.size(); ++i) {
        m_index.emplace(m_defaults[i].name, i);
        m_names.push_back(m_defaults[i].name.c_str());
    }
}

void SimAttributes::Reset()
{
    m_current = m_defaults;
}

const SimAttributeSpec* SimAttributes::Find(std::string_view name) const
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_current[found->second];
}

SimAttributeSpec* SimAttributes::Find(std::string_view name)
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_current[found->second];
}

// Takes the entry's position in m_current and uses it in m_defaults, so the argument must be a
// reference into this table, not a copy of an entry.
const SimAttributeSpec& SimAttributes::Described(const SimAttributeSpec& current) const
{
    return m_defaults[size_t(&current - m_current.data())];
}

ErrorCode SimAttributes::Access(const char* name, AttributeType type, uint32_t flag, SimAttributeSpec** found)
{
    if (name == nullptr) {
        return ErrBadParameter;
    }
    SimAttributeSpec* item = Find(name);
    if (item == nullptr) {
        return ErrNotFound;
    }
    if (item->type != type) {
        return ErrWrongType;
    }
    if (!IsAvailable(*item)) {
        return ErrUnavailable;
    }
    // One shared bit is enough: a caller passing both flags accepts an attribute that can be read
    // or written.
    if ((item->flags & flag) == 0) {
        return flag == AttributeFlagWrite ? ErrForbidden : ErrBadParameter;
    }
    *found = item;
    return ErrSuccess;
}

bool SimAttributes::IsAvailable(const SimAttributeSpec& item) const
{
    if (item.availableWhen.empty()) {
        return true;
    }
    // For "AncillaryEnabled=True" the other attribute's value is compared as text, so case
    // matters. A condition without '=' or naming an absent attribute makes the item unavailable.
    const auto equals = item.availableWhen.find('=');
    const SimAttributeSpec* other = Find(std::string_view(item.availableWhen).substr(0, equals));
    return other != nullptr && equals != std::string::npos &&
           ValueText(*other) == std::string_view(item.availableWhen).substr(equals + 1);
}

bool SimAttributes::IsChoice(const SimAttributeSpec& item, std::string_view value)
{
    std::string_view rest = item.choices;
    while (true) {
        const auto comma = rest.find(',');
        // Compares whole choices: with "Mono8,Mono12" the value "Mono" does not match.
        if (rest.substr(0, comma) == value) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(comma + 1);
    }
}

int64_t SimAttributes::Integer(std::string_view name, int64_t fallback) const
{
    const auto* item = Find(name);
    return item != nullptr ? item->integer : fallback;
}

float SimAttributes::Real(std::string_view name, float fallback) const
{
    const auto* item = Find(name);
    return item != nullptr ? item->real : fallback;
}

std::string SimAttributes::Text(std::string_view name, std::string fallback) const
{
    const auto* item = Find(name);
    return item != nullptr ? item->text : fallback;
}

void SimAttributes::SetInteger(std::string_view name, int64_t value)
{
    if (auto* item = Find(name)) {
        item->integer = value;
    }
}

std::string SimAttributes::ValueText(const SimAttributeSpec& item) const
{
    switch (item.type) {
    case AttributeTypeString:
    case AttributeTypeEnum:
        return item.text;
    case AttributeTypeBoolean:
        return item.integer != 0 ? "True" : "False";
    case AttributeTypeUint32:
    case AttributeTypeInt64:
        return std::to_string(item.integer);
    default:
        return {};
    }
}

} // namespace camlib::sim
