/*
 * Maps each attribute type to the matching library getter or setter, passing the calls as pointers
 * to CameraLibrary members so that the checks around them are written once. A read yields a
 * variant whose alternative follows from the type, with strings and enumerations both held as
 * text. A write goes the other way and refuses a value of the wrong alternative without calling
 * the library.
 */
#include "attributes/AttributeValue.h"

#include <cstring>
#include <vector>

namespace {

using camlib::CameraHandle;
using camlib::CameraLibrary;
using camlib::ErrorCode;

using TextGetter = ErrorCode (CameraLibrary::*)(CameraHandle, const char*, char*, uint32_t, uint32_t*);

std::optional<AttributeValue> ReadText(CameraLibrary& library, CameraHandle handle, const char* name,
                                       TextGetter getter, uint32_t bufferSize)
{
    // The library is not called with a buffer that has no room for even a terminator.
    if (bufferSize == 0)
        return std::nullopt;
    std::vector<char> buffer(bufferSize, '\0');
    if ((library.*getter)(handle, name, buffer.data(), bufferSize, nullptr) != camlib::ErrSuccess)
        return std::nullopt;
    // A library that fills the whole buffer without a terminator must not make us read past it.
    return std::string(buffer.data(), strnlen(buffer.data(), bufferSize));
}

// T must be the exact type the getter writes, as the address of a T is passed to it; T also
// decides which alternative the variant holds.
template <typename T, typename Getter>
std::optional<AttributeValue> ReadNumber(CameraLibrary& library, CameraHandle handle, const char* name,
                                         Getter getter)
{
    T value{};
    if ((library.*getter)(handle, name, &value) != camlib::ErrSuccess)
        return std::nullopt;
    return AttributeValue(value);
}

template <typename T, typename Setter>
ErrorCode WriteNumber(CameraLibrary& library, CameraHandle handle, const char* name,
                      const AttributeValue& value, Setter setter)
{
    // get_if does not convert: an int64_t 5 offered to a uint32_t attribute gives null and so
    // ErrWrongType, although 5 would fit.
    const T* number = std::get_if<T>(&value);
    return number ? (library.*setter)(handle, name, *number) : camlib::ErrWrongType;
}

} // namespace

std::optional<AttributeValue> ReadAttributeValue(CameraLibrary& library, CameraHandle handle,
                                                 const char* name, uint32_t type, uint32_t textBufferSize)
{
    if (!name)
        return std::nullopt;
    switch (type) {
    case camlib::AttributeTypeString:
        return ReadText(library, handle, name, &CameraLibrary::GetStringValue, textBufferSize);
    case camlib::AttributeTypeEnum:
        return ReadText(library, handle, name, &CameraLibrary::GetEnumValue, textBufferSize);
    // From here on textBufferSize plays no part, so a size of zero fails only the two text types.
    case camlib::AttributeTypeUint32:
        return ReadNumber<uint32_t>(library, handle, name, &CameraLibrary::GetUintValue);
    case camlib::AttributeTypeFloat32:
        return ReadNumber<float>(library, handle, name, &CameraLibrary::GetFloatValue);
    case camlib::AttributeTypeInt64:
        return ReadNumber<int64_t>(library, handle, name, &CameraLibrary::GetInt64Value);
    case camlib::AttributeTypeBoolean:
        return ReadNumber<bool>(library, handle, name, &CameraLibrary::GetBoolValue);
    default:
        return std::nullopt;
    }
}

ErrorCode WriteAttributeValue(CameraLibrary& library, CameraHandle handle, const char* name, uint32_t type,
                              const AttributeValue& value)
{
    // Null unless the value holds a string; the two text cases turn null into ErrWrongType, and
    // the number cases do their own check in WriteNumber.
    const auto* text = std::get_if<std::string>(&value);
    switch (type) {
    case camlib::AttributeTypeString:
        return text ? library.SetStringValue(handle, name, text->c_str()) : camlib::ErrWrongType;
    case camlib::AttributeTypeEnum:
        return text ? library.SetEnumValue(handle, name, text->c_str()) : camlib::ErrWrongType;
    case camlib::AttributeTypeUint32:
        return WriteNumber<uint32_t>(library, handle, name, value, &CameraLibrary::SetUintValue);
    case camlib::AttributeTypeFloat32:
        return WriteNumber<float>(library, handle, name, value, &CameraLibrary::SetFloatValue);
    case camlib::AttributeTypeInt64:
        return WriteNumber<int64_t>(library, handle, name, value, &CameraLibrary::SetInt64Value);
    case camlib::AttributeTypeBoolean:
        return WriteNumber<bool>(library, handle, name, value, &CameraLibrary::SetBoolValue);
    default:
        return camlib::ErrWrongType;
    }
}
