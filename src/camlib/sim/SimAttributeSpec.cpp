#include "camlib/sim/SimAttributeSpec.h"

#include <utility>

namespace camlib::sim {
namespace {

SimAttributeSpec Base(std::string name, AttributeType type, std::string category, uint32_t flags,
                      std::string impact)
{
    SimAttributeSpec spec;
    spec.name = std::move(name);
    spec.type = type;
    spec.category = std::move(category);
    spec.flags = flags;
    spec.impact = std::move(impact);
    return spec;
}

} // namespace

SimAttributeSpec SimAttributeSpec::Command(std::string name, std::string category, std::string impact)
{
    return Base(std::move(name), AttributeTypeCommand, std::move(category), AttributeFlagWrite,
                std::move(impact));
}

SimAttributeSpec SimAttributeSpec::String(std::string name, std::string category, uint32_t flags,
                                          std::string value)
{
    auto spec = Base(std::move(name), AttributeTypeString, std::move(category), flags, {});
    spec.text = std::move(value);
    return spec;
}

SimAttributeSpec SimAttributeSpec::Enum(std::string name, std::string category, uint32_t flags,
                                        std::string choices, std::string value, std::string impact)
{
    auto spec = Base(std::move(name), AttributeTypeEnum, std::move(category), flags, std::move(impact));
    spec.choices = std::move(choices);
    spec.text = std::move(value);
    return spec;
}

SimAttributeSpec SimAttributeSpec::Uint32(std::string name, std::string category, uint32_t flags,
                                          uint32_t value, uint32_t minimum, uint32_t maximum,
                                          std::string impact)
{
    auto spec = Base(std::move(name), AttributeTypeUint32, std::move(category), flags, std::move(impact));
    spec.integer = value;
    spec.minimum = minimum;
    spec.maximum = maximum;
    return spec;
}

SimAttributeSpec SimAttributeSpec::Float32(std::string name, std::string category, uint32_t flags,
                                           float value, float minimum, float maximum, std::string impact)
{
    auto spec = Base(std::move(name), AttributeTypeFloat32, std::move(category), flags, std::move(impact));
    spec.real = value;
    spec.realMinimum = minimum;
    spec.realMaximum = maximum;
    return spec;
}

SimAttributeSpec SimAttributeSpec::Int64(std::string name, std::string category, uint32_t flags,
                                         int64_t value, int64_t minimum, int64_t maximum, std::string impact)
{
    auto spec = Base(std::move(name), AttributeTypeInt64, std::move(category), flags, std::move(impact));
    spec.integer = value;
    spec.minimum = minimum;
    spec.maximum = maximum;
    return spec;
}

SimAttributeSpec SimAttributeSpec::Boolean(std::string name, std::string category, uint32_t flags, bool value,
                                           std::string impact)
{
    auto spec = Base(std::move(name), AttributeTypeBoolean, std::move(category), flags, std::move(impact));
    spec.integer = value ? 1 : 0;
    return spec;
}

SimAttributeSpec SimAttributeSpec::Raw(std::string name, std::string category)
{
    return Base(std::move(name), AttributeTypeUnknown, std::move(category), AttributeFlagRead, {});
}

SimAttributeSpec SimAttributeSpec::LockedWhileAcquiring() const
{
    auto spec = *this;
    spec.lockedWhileAcquiring = true;
    return spec;
}

SimAttributeSpec SimAttributeSpec::AvailableWhen(std::string condition) const
{
    auto spec = *this;
    spec.availableWhen = std::move(condition);
    return spec;
}

} // namespace camlib::sim
