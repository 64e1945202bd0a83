#pragma once
// A camera library holding a handful of attributes in memory, recording the buffer sizes it is
// offered and failing on request, so tests see exactly what the attribute browser asks.
// Everything but the attributes has its default.

#include "DefaultLibrary.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct FakeAttribute {
    uint32_t type = camlib::AttributeTypeUint32;
    uint32_t flags = camlib::AttributeFlagRead | camlib::AttributeFlagWrite;
    std::optional<std::string> category = "/";
    std::optional<std::string> impact = "";
    std::string text;    // string and enumeration values
    std::string choices; // enumeration choices
    uint32_t uintValue = 0, uintMin = 0, uintMax = 0;
    float floatValue = 0, floatMin = 0, floatMax = 0;
    int64_t intValue = 0, intMin = 0, intMax = 0;
    bool boolValue = false;
    camlib::ErrorCode available = camlib::ErrSuccess;
    camlib::ErrorCode valueCheck = camlib::ErrSuccess;
    camlib::ErrorCode readFailure = camlib::ErrSuccess;
    camlib::ErrorCode writeFailure = camlib::ErrSuccess;
    camlib::ErrorCode infoFailure = camlib::ErrSuccess;
};

class FakeAttributeLibrary : public DefaultLibrary {
public:
    // Attributes are listed in insertion order.
    FakeAttribute& Add(const std::string& name, FakeAttribute attribute = {});
    FakeAttribute& At(const std::string& name) { return m_attributes.at(name); }

    camlib::ErrorCode listFailure = camlib::ErrSuccess;
    // Every call that names an attribute, as "Operation name".
    std::vector<std::string> calls;
    // Buffer sizes offered, per operation name ("GetEnumChoices", "GetEnumValue", "GetStringValue").
    std::map<std::string, std::vector<uint32_t>> bufferSizes;
    // Runs inside every write and command, before it takes effect.
    std::function<void(const std::string& name)> onWrite;

    camlib::ErrorCode ListAttributes(camlib::CameraHandle, const char* const** names,
                                     uint32_t* count) override;
    camlib::ErrorCode GetAttributeInfo(camlib::CameraHandle, const char* name,
                                       camlib::AttributeInfo* info) override;
    camlib::ErrorCode CheckAttributeAvailable(camlib::CameraHandle, const char* name) override;
    camlib::ErrorCode CheckAttributeValue(camlib::CameraHandle, const char* name) override;
    camlib::ErrorCode GetEnumChoices(camlib::CameraHandle, const char* name, char* buffer, uint32_t size,
                                     uint32_t*) override;
    camlib::ErrorCode GetUintRange(camlib::CameraHandle, const char* name, uint32_t* min,
                                   uint32_t* max) override;
    camlib::ErrorCode GetFloatRange(camlib::CameraHandle, const char* name, float* min, float* max) override;
    camlib::ErrorCode GetInt64Range(camlib::CameraHandle, const char* name, int64_t* min,
                                    int64_t* max) override;
    camlib::ErrorCode RunCommand(camlib::CameraHandle, const char* name) override;

    camlib::ErrorCode GetStringValue(camlib::CameraHandle, const char* name, char* buffer, uint32_t size,
                                     uint32_t*) override;
    camlib::ErrorCode SetStringValue(camlib::CameraHandle, const char* name, const char* value) override;
    camlib::ErrorCode GetEnumValue(camlib::CameraHandle, const char* name, char* buffer, uint32_t size,
                                   uint32_t*) override;
    camlib::ErrorCode SetEnumValue(camlib::CameraHandle, const char* name, const char* value) override;
    camlib::ErrorCode GetUintValue(camlib::CameraHandle, const char* name, uint32_t* value) override;
    camlib::ErrorCode SetUintValue(camlib::CameraHandle, const char* name, uint32_t value) override;
    camlib::ErrorCode GetFloatValue(camlib::CameraHandle, const char* name, float* value) override;
    camlib::ErrorCode SetFloatValue(camlib::CameraHandle, const char* name, float value) override;
    camlib::ErrorCode GetInt64Value(camlib::CameraHandle, const char* name, int64_t* value) override;
    camlib::ErrorCode SetInt64Value(camlib::CameraHandle, const char* name, int64_t value) override;
    camlib::ErrorCode GetBoolValue(camlib::CameraHandle, const char* name, bool* value) override;
    camlib::ErrorCode SetBoolValue(camlib::CameraHandle, const char* name, bool value) override;

private:
    // Looks the attribute up and logs the call; null when unknown.
    FakeAttribute* Find(const char* operation, const char* name);
    camlib::ErrorCode Read(const char* operation, const char* name, FakeAttribute** attribute);
    camlib::ErrorCode Write(const char* operation, const char* name, FakeAttribute** attribute);
    camlib::ErrorCode CopyText(const char* operation, const std::string& text, char* buffer, uint32_t size);

    std::map<std::string, FakeAttribute> m_attributes;
    std::vector<std::string> m_order;
    std::vector<const char*> m_names;
};
