#pragma once
// The attribute operations of one open camera: names, information, ranges, choices,
// values and commands, on the camera's GenICam features (FeatureModel). The model is built
// at construction. List and KnownInfo only look at the model and may run beside the
// others; the caller serialises everything else, which may talk to the camera.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "camlib/aravis/FeatureModel.h"

#include <arv.h>

#include <memory>

namespace camlib::aravis {

class AttributeAccess {
public:
    // `writable`: the camera was opened with full access; otherwise every write is refused.
    AttributeAccess(ArvDevice* device, bool writable);

    ErrorCode List(const char* const** names, uint32_t* count);
    ErrorCode Info(const char* name, AttributeInfo* info);
    // Info of an attribute the model knows already (6 for any other): it reads nothing, so
    // it may run beside the calls that talk to the camera.
    ErrorCode KnownInfo(const char* name, AttributeInfo* info);
    ErrorCode CheckAvailable(const char* name);
    ErrorCode CheckValue(const char* name);
    ErrorCode EnumChoices(const char* name, char* buffer, uint32_t size, uint32_t* length);
    ErrorCode UintRange(const char* name, uint32_t* min, uint32_t* max);
    ErrorCode FloatRange(const char* name, float* min, float* max);
    ErrorCode Int64Range(const char* name, int64_t* min, int64_t* max);
    ErrorCode Run(const char* name);

    ErrorCode GetString(const char* name, char* buffer, uint32_t size, uint32_t* length);
    ErrorCode SetString(const char* name, const char* value);
    ErrorCode GetEnum(const char* name, char* buffer, uint32_t size, uint32_t* length);
    ErrorCode SetEnum(const char* name, const char* value);
    ErrorCode GetUint(const char* name, uint32_t* value);
    ErrorCode SetUint(const char* name, uint32_t value);
    ErrorCode GetFloat(const char* name, float* value);
    ErrorCode SetFloat(const char* name, float value);
    ErrorCode GetInt64(const char* name, int64_t* value);
    ErrorCode SetInt64(const char* name, int64_t value);
    ErrorCode GetBool(const char* name, bool* value);
    ErrorCode SetBool(const char* name, bool value);

private:
    // The attribute of `name`, or null with `error` set (4 for no name, 6 for an unknown one).
    const FeatureAttribute* Resolve(const char* name, ErrorCode& error);
    ErrorCode FillInfo(const FeatureAttribute& attribute, AttributeInfo* info) const;
    // The attribute when it is an integer (not an enumeration) node or derived value.
    const FeatureAttribute* ResolveInteger(const char* name, ErrorCode& error);
    // Like Resolve, and also refuses writes on a read-only camera or feature.
    const FeatureAttribute* ResolveWritable(const char* name, ErrorCode& error);
    ErrorCode ReadInteger(const FeatureAttribute& attribute, int64_t& value);
    ErrorCode WriteInteger(const FeatureAttribute& attribute, int64_t value);
    ErrorCode IntegerBounds(const FeatureAttribute& attribute, int64_t& min, int64_t& max);
    template <typename Number>
    ErrorCode IntegerRange(const char* name, Number* min, Number* max, Number (*convert)(int64_t));
    // A read or a write of one value type (StringValue, EnumValue, FloatValue, BoolValue):
    // the attribute resolved, its node's type checked, then the value. A read refuses an
    // output that is not `outReady` and hands the value read to `deliver`; a write refuses
    // what the type's check refuses.
    template <typename Type, typename Deliver>
    ErrorCode Read(const char* name, bool outReady, const Deliver& deliver);
    template <typename Type, typename Value> ErrorCode Write(const char* name, Value value);
    ErrorCode ReadDerived(DerivedValue derived, int64_t& value);
    uint32_t Flags(const FeatureAttribute& attribute) const;

    ArvDevice* m_device;
    bool m_writable;
    const std::unique_ptr<FeatureModel> m_model;
};

} // namespace camlib::aravis
