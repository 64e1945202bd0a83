/*
 * Builds attribute descriptions for a camera's table, one factory per kind of attribute. Each
 * factory starts from Base, which sets the shared fields, and then fills only the value and limit
 * fields its type uses, leaving the rest at their defaults. LockedWhileAcquiring and AvailableWhen
 * return changed copies, so they chain onto a factory call. Nothing is validated here: a value
 * outside its limits or choices is stored as given.
 */
#include "camlib/sim/SimAttributeSpec.h"

#include <utility>

namespace camlib::sim {
namespace {

SimAttributeSpec Base(std::string name, AttributeType type, std::string category, uint32_t flags,
                      std::string impact)
{
    SimAttributeSpec item;
    item.name = std::move(name);
    item.type = type;
    item.category = std::move(category);
    item.flags = flags;
    item.impact = std::move(impact);
    return item;
}

} // namespace

// A command holds no value and carries only the write flag, so the shared access check refuses to
// read it.
SimAttributeSpec SimAttributeSpec::Command(std::string name, std::string category, std::string impact)
{
    return Base(std::move(name), AttributeTypeCommand, std::move(category), AttributeFlagWrite,
                std::move(impact));
}

SimAttributeSpec SimAttributeSpec::String(std::string name, std::string category, uint32_t flags,
                                          std::string value)
{
    auto item = Base(std::move(name), AttributeTypeString, std::move(category), flags, {});
    item.text = std::move(value);
    return item;
}

// IsChoice later splits the choices at commas without trimming, so they must be written without
// spaces around the commas.
SimAttributeSpec SimAttributeSpec::Enum(std::string name, std::string category, uint32_t flags,
                                        std::string choices, std::string value, std::string impact)
{
    auto item = Base(std::move(name), AttributeTypeEnum, std::move(category), flags, std::move(impact));
    item.choices = std::move(choices);
    item.text = std::move(value);
    return item;
}

// Value and limits are widened to int64_t, which holds the whole uint32_t range, so both integer
// types share the same fields.
SimAttributeSpec SimAttributeSpec::Uint32(std::string name, std::string category, uint32_t flags,
                                          uint32_t value, uint32_t minimum, uint32_t maximum,
                                          std::string impact)
{
    auto item = Base(std::move(name), AttributeTypeUint32, std::move(category), flags, std::move(impact));
    item.integer = value;
    item.minimum = minimum;
    item.maximum = maximum;
    return item;
}

SimAttributeSpec SimAttributeSpec::Float32(std::string name, std::string category, uint32_t flags,
                                           float value, float minimum, float maximum, std::string impact)
{
    auto item = Base(std::move(name), AttributeTypeFloat32, std::move(category), flags, std::move(impact));
    item.real = value;
    item.realMinimum = minimum;
    item.realMaximum = maximum;
    return item;
}

SimAttributeSpec SimAttributeSpec::Int64(std::string name, std::string category, uint32_t flags,
                                         int64_t value, int64_t minimum, int64_t maximum, std::string impact)
{
    auto item = Base(std::move(name), AttributeTypeInt64, std::move(category), flags, std::move(impact));
    item.integer = value;
    item.minimum = minimum;
    item.maximum = maximum;
    return item;
}

// Minimum and maximum stay 0, so they are no usable limits for a boolean.
SimAttributeSpec SimAttributeSpec::Boolean(std::string name, std::string category, uint32_t flags, bool value,
                                           std::string impact)
{
    auto item = Base(std::move(name), AttributeTypeBoolean, std::move(category), flags, std::move(impact));
    item.integer = value ? 1 : 0;
    return item;
}

SimAttributeSpec SimAttributeSpec::Raw(std::string name, std::string category)
{
    return Base(std::move(name), AttributeTypeUnknown, std::move(category), AttributeFlagRead, {});
}

// The original stays unchanged, so the result has to be used.
SimAttributeSpec SimAttributeSpec::LockedWhileAcquiring() const
{
    auto item = *this;
    item.lockedWhileAcquiring = true;
    return item;
}

// The condition is kept as text and evaluated against the current values when the attribute is
// accessed.
SimAttributeSpec SimAttributeSpec::AvailableWhen(std::string condition) const
{
    auto item = *this;
    item.availableWhen = std::move(condition);
    return item;
}

} // namespace camlib::sim
