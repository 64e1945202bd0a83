/*
 * Answers the camera calls of the attribute window from a map in memory. Value, range and command
 * calls pass through Read or Write, which log the call and look the attribute up through Find,
 * then return the failure the test has set. Outputs and stored values are touched only when that
 * code is ErrSuccess. Setters do not check ranges, flags or choices, so a test sees precisely what
 * the window sent.
 */
#include "FakeAttributeLibrary.h"

#include <algorithm>
#include <cstring>

using namespace camlib;

// Add each name once: a repeated name replaces the attribute but is listed twice. The returned
// reference stays valid as more attributes are added, since std::map keeps its elements in place.
FakeAttribute& FakeAttributeLibrary::Add(const std::string& name, FakeAttribute attribute)
{
    m_order.push_back(name);
    return m_attributes[name] = std::move(attribute);
}

// The caller gets pointers into m_names and the strings of m_order, so the list holds only until
// the next listing or Add. On failure neither output is written.
ErrorCode FakeAttributeLibrary::ListAttributes(CameraHandle, const char* const** names, uint32_t* count)
{
    if (listFailure != ErrSuccess)
        return listFailure;
    // Rebuilt on each call, because growth of m_order may have moved the strings the old pointers
    // referred to.
    m_names.clear();
    for (const std::string& name : m_order)
        m_names.push_back(name.c_str());
    *names = m_names.data();
    *count = static_cast<uint32_t>(m_names.size());
    return ErrSuccess;
}

// Logs before looking up, so calls with unknown or null names appear in the log too.
FakeAttribute* FakeAttributeLibrary::Find(const char* operation, const char* name)
{
    calls.push_back(std::string(operation) + " " + (name ? name : "(null)"));
    // Has to come before the lookup, which would build a std::string from the null pointer.
    if (!name)
        return nullptr;
    // find instead of operator[], which would create an attribute for an unknown name.
    auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

// Hands out the attribute even when it returns readFailure, so callers have to judge by the code,
// not by the pointer. One setting fails the value, range and choices alike.
ErrorCode FakeAttributeLibrary::Read(const char* operation, const char* name, FakeAttribute** attribute)
{
    *attribute = Find(operation, name);
    if (!*attribute)
        return ErrNotFound;
    return (*attribute)->readFailure;
}

ErrorCode FakeAttributeLibrary::Write(const char* operation, const char* name, FakeAttribute** attribute)
{
    *attribute = Find(operation, name);
    if (!*attribute)
        return ErrNotFound;
    // Runs before writeFailure is read, so the hook can still decide the outcome, and it also runs
    // for a write that is then refused.
    if (onWrite)
        onWrite(name);
    return (*attribute)->writeFailure;
}

// Copies the terminator only if it fits: "Low" into 32 bytes copies 4, while 300 characters into
// 256 bytes fill the buffer and leave it unterminated. Success is returned either way, so the
// reader has to guard its own buffer.
ErrorCode FakeAttributeLibrary::CopyText(const char* operation, const std::string& text, char* buffer,
                                         uint32_t size)
{
    bufferSizes[operation].push_back(size);
    // Careless on purpose: a text that does not fit fills the buffer without a terminator.
    std::memcpy(buffer, text.c_str(), std::min<size_t>(size, text.size() + 1));
    return ErrSuccess;
}

// The texts are not copied: category and impact point into the stored attribute and hold until the
// test changes it. An empty optional becomes a null pointer.
ErrorCode FakeAttributeLibrary::GetAttributeInfo(CameraHandle, const char* name, AttributeInfo* info)
{
    FakeAttribute* attribute = Find("GetAttributeInfo", name);
    if (!attribute)
        return ErrNotFound;
    if (attribute->infoFailure != ErrSuccess)
        return attribute->infoFailure;
    *info = AttributeInfo{};
    info->type = attribute->type;
    info->flags = attribute->flags;
    info->category = attribute->category ? attribute->category->c_str() : nullptr;
    info->impact = attribute->impact ? attribute->impact->c_str() : nullptr;
    return ErrSuccess;
}

// Bypasses Read, so readFailure has no influence here.
ErrorCode FakeAttributeLibrary::CheckAttributeAvailable(CameraHandle, const char* name)
{
    FakeAttribute* attribute = Find("CheckAttributeAvailable", name);
    return attribute ? attribute->available : ErrNotFound;
}

// Returns what the test has set, regardless of the stored value and its range.
ErrorCode FakeAttributeLibrary::CheckAttributeValue(CameraHandle, const char* name)
{
    FakeAttribute* attribute = Find("CheckAttributeValue", name);
    return attribute ? attribute->valueCheck : ErrNotFound;
}

// A failed read returns before CopyText, so bufferSizes records only the sizes offered in
// successful reads.
ErrorCode FakeAttributeLibrary::GetEnumChoices(CameraHandle, const char* name, char* buffer, uint32_t size,
                                               uint32_t*)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Read("GetEnumChoices", name, &attribute);
    return code != ErrSuccess ? code : CopyText("GetEnumChoices", attribute->choices, buffer, size);
}

// On failure min and max keep whatever the caller had in them.
ErrorCode FakeAttributeLibrary::GetUintRange(CameraHandle, const char* name, uint32_t* min, uint32_t* max)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Read("GetUintRange", name, &attribute);
    if (code == ErrSuccess) {
        *min = attribute->uintMin;
        *max = attribute->uintMax;
    }
    return code;
}

ErrorCode FakeAttributeLibrary::GetFloatRange(CameraHandle, const char* name, float* min, float* max)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Read("GetFloatRange", name, &attribute);
    if (code == ErrSuccess) {
        *min = attribute->floatMin;
        *max = attribute->floatMax;
    }
    return code;
}

ErrorCode FakeAttributeLibrary::GetInt64Range(CameraHandle, const char* name, int64_t* min, int64_t* max)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Read("GetInt64Range", name, &attribute);
    if (code == ErrSuccess) {
        *min = attribute->intMin;
        *max = attribute->intMax;
    }
    return code;
}

// Changes no attribute by itself. A test that wants the command to have an effect supplies it
// through onWrite.
ErrorCode FakeAttributeLibrary::RunCommand(CameraHandle, const char* name)
{
    FakeAttribute* attribute = nullptr;
    return Write("RunCommand", name, &attribute);
}

ErrorCode FakeAttributeLibrary::GetStringValue(CameraHandle, const char* name, char* buffer, uint32_t size,
                                               uint32_t*)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Read("GetStringValue", name, &attribute);
    return code != ErrSuccess ? code : CopyText("GetStringValue", attribute->text, buffer, size);
}

// Stored after onWrite has run, so the new text wins over anything the hook put there.
ErrorCode FakeAttributeLibrary::SetStringValue(CameraHandle, const char* name, const char* value)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Write("SetStringValue", name, &attribute);
    if (code == ErrSuccess)
        attribute->text = value;
    return code;
}

ErrorCode FakeAttributeLibrary::GetEnumValue(CameraHandle, const char* name, char* buffer, uint32_t size,
                                             uint32_t*)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Read("GetEnumValue", name, &attribute);
    return code != ErrSuccess ? code : CopyText("GetEnumValue", attribute->text, buffer, size);
}

// Shares the text member with string attributes and accepts a value that is not among the choices.
ErrorCode FakeAttributeLibrary::SetEnumValue(CameraHandle, const char* name, const char* value)
{
    FakeAttribute* attribute = nullptr;
    ErrorCode code = Write("SetEnumValue", name, &attribute);
    if (code == ErrSuccess)
        attribute->text = value;
    return code;
}

// Copies only on success, so a failed read leaves the caller's variable as it was.
template <typename T> static ErrorCode Get(ErrorCode code, const T& from, T* to)
{
    if (code == ErrSuccess)
        *to = from;
    return code;
}

// The counterpart for writes; it takes the stored value by reference, so the attribute must exist.
template <typename T> static ErrorCode Set(ErrorCode code, T& to, const T& from)
{
    if (code == ErrSuccess)
        to = from;
    return code;
}

ErrorCode FakeAttributeLibrary::GetUintValue(CameraHandle, const char* name, uint32_t* value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Read("GetUintValue", name, &a);
    // Arguments are evaluated before Get looks at the code, so a null attribute needs the
    // fallback. That 0 is never copied out, since the code is ErrNotFound then.
    return Get(code, a ? a->uintValue : 0u, value);
}

ErrorCode FakeAttributeLibrary::SetUintValue(CameraHandle, const char* name, uint32_t value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Write("SetUintValue", name, &a);
    // No fallback is possible for a reference, so an unknown name returns its code directly.
    return a ? Set(code, a->uintValue, value) : code;
}

ErrorCode FakeAttributeLibrary::GetFloatValue(CameraHandle, const char* name, float* value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Read("GetFloatValue", name, &a);
    return Get(code, a ? a->floatValue : 0.0f, value);
}

// Does not clamp: when a test types 99 and finds 10 here, the window did the clamping.
ErrorCode FakeAttributeLibrary::SetFloatValue(CameraHandle, const char* name, float value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Write("SetFloatValue", name, &a);
    return a ? Set(code, a->floatValue, value) : code;
}

ErrorCode FakeAttributeLibrary::GetInt64Value(CameraHandle, const char* name, int64_t* value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Read("GetInt64Value", name, &a);
    return Get(code, a ? a->intValue : int64_t{0}, value);
}

ErrorCode FakeAttributeLibrary::SetInt64Value(CameraHandle, const char* name, int64_t value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Write("SetInt64Value", name, &a);
    return a ? Set(code, a->intValue, value) : code;
}

ErrorCode FakeAttributeLibrary::GetBoolValue(CameraHandle, const char* name, bool* value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Read("GetBoolValue", name, &a);
    return Get(code, a ? a->boolValue : false, value);
}

// Like the other setters, it keeps the old value when the write is refused.
ErrorCode FakeAttributeLibrary::SetBoolValue(CameraHandle, const char* name, bool value)
{
    FakeAttribute* a = nullptr;
    ErrorCode code = Write("SetBoolValue", name, &a);
    return a ? Set(code, a->boolValue, value) : code;
}
