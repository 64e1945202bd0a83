/*
 * Forwards each library call to the simulated cameras with its arguments unchanged, then files the
 * operation, the attribute name if there is one, and the answer under a lock. The forwarding
 * methods share one pattern: the target call is an argument of Note, so it has finished before
 * Note takes the lock, and Note hands the answer back to the caller. A test usually clears the
 * record, runs a path through the application, and then asks for the keys or for one particular
 * answer.
 */
#include "RecordingLibrary.h"

#include <algorithm>

using namespace camlib;

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// recording calls.
std::set<CallKey> RecordingLibrary::Keys() const
{
    std::scoped_lock lock(m_lock);
    return m_keys;
}

// With an attribute, the exact pair of key and code must have been recorded. Without one, any
// record of the operation with that code will do: after SetUintValue on "Width" answered code 5,
// both {"SetUintValue", "Width"} and {"SetUintValue", ""} find 5, while {"SetUintValue", "Height"}
// does not.
bool RecordingLibrary::Answered(const CallKey& key, uint32_t code) const
{
    std::scoped_lock lock(m_lock);
    if (!key.attribute.empty())
        return m_answers.count({key, code}) > 0;
    // The attribute is left out of the comparison, so this walks all the answers instead of
    // looking one up; it also serves operations that never carry an attribute, such as OpenCamera.
    return std::any_of(m_answers.begin(), m_answers.end(), [&](const auto& answer) {
        return answer.first.operation == key.operation && answer.second == code;
    });
}

// Both sets are emptied under one lock, so no reader sees keys without their answers. A call
// already under way in the target is recorded when it returns, and so may appear after the
// clearing.
void RecordingLibrary::Clear()
{
    std::scoped_lock lock(m_lock);
    m_keys.clear();
    m_answers.clear();
}

// Records a call that has already been answered and returns the answer unchanged, which lets each
// forwarding method be a single return statement. A null attribute becomes an empty string, the
// mark of a key without an attribute. The name is read only now, after the target has returned, so
// the caller's string must stay valid for the whole call.
ErrorCode RecordingLibrary::Note(const char* operation, const char* attribute, ErrorCode result)
{
    CallKey key{operation, attribute ? attribute : ""};
    // Held only for the two insertions and never across a call into the target; a callback that
    // calls this library again during a forwarded call would otherwise lock the mutex twice.
    std::scoped_lock lock(m_lock);
    // The answer goes in first because it copies the key, which the next line moves away.
    // Repeating a call with the same answer changes neither set.
    m_answers.insert({key, result});
    m_keys.insert(std::move(key));
    return result;
}

ErrorCode RecordingLibrary::StartLibrary()
{
    // A failed start is recorded like a successful one, so the key shows that the call was made
    // and only the code tells how it ended.
    return Note("StartLibrary", nullptr, m_target.StartLibrary());
}

ErrorCode RecordingLibrary::StopLibrary()
{
    return Note("StopLibrary", nullptr, m_target.StopLibrary());
}

ErrorCode RecordingLibrary::AddLinkListener(LinkCallback callback, uint32_t kind, void* context)
{
    // The callback and its context go to the target as they are. Notifications therefore reach the
    // caller directly and leave no trace in the record; only the registration does.
    return Note("AddLinkListener", nullptr, m_target.AddLinkListener(callback, kind, context));
}

ErrorCode RecordingLibrary::RemoveLinkListener(LinkCallback callback, uint32_t kind)
{
    return Note("RemoveLinkListener", nullptr, m_target.RemoveLinkListener(callback, kind));
}

uint32_t RecordingLibrary::ListCameras(CameraListEntry* entries, uint32_t capacity, uint32_t* connected)
{
    // Answers a count, not a code: only the call is remembered.
    const uint32_t filled = m_target.ListCameras(entries, capacity, connected);
    // Success is filed whatever the count was, so asking Answered about this operation with
    // another code gives false even if the target listed no camera.
    Note("ListCameras", nullptr, ErrSuccess);
    return filled;
}

ErrorCode RecordingLibrary::DescribeCamera(uint32_t uniqueId, CameraDescription* description, uint32_t size)
{
    return Note("DescribeCamera", nullptr, m_target.DescribeCamera(uniqueId, description, size));
}

ErrorCode RecordingLibrary::DescribeCameraAt(uint32_t ipAddress, CameraListEntry* entry, void* none)
{
    return Note("DescribeCameraAt", nullptr, m_target.DescribeCameraAt(ipAddress, entry, none));
}

ErrorCode RecordingLibrary::OpenCamera(uint32_t uniqueId, uint32_t mode, CameraHandle* handle)
{
    // Neither the camera's id nor the access mode is part of the key, so opening two cameras gives
    // one key, with one answer for each different code.
    return Note("OpenCamera", nullptr, m_target.OpenCamera(uniqueId, mode, handle));
}

ErrorCode RecordingLibrary::CloseCamera(CameraHandle handle)
{
    return Note("CloseCamera", nullptr, m_target.CloseCamera(handle));
}

ErrorCode RecordingLibrary::AddEventListener(CameraHandle handle, EventCallback callback, void* context)
{
    return Note("AddEventListener", nullptr, m_target.AddEventListener(handle, callback, context));
}

ErrorCode RecordingLibrary::RemoveEventListener(CameraHandle handle, EventCallback callback)
{
    return Note("RemoveEventListener", nullptr, m_target.RemoveEventListener(handle, callback));
}

ErrorCode RecordingLibrary::ListAttributes(CameraHandle handle, const char* const** names, uint32_t* count)
{
    return Note("ListAttributes", nullptr, m_target.ListAttributes(handle, names, count));
}

ErrorCode RecordingLibrary::GetAttributeInfo(CameraHandle handle, const char* name, AttributeInfo* info)
{
    // From here on the operations that take a name pass it to Note, which keeps a key for each
    // attribute: reading the information of "Width" and "Height" gives two keys. The camera handle
    // is not kept, so the same attribute on two cameras shares a key.
    return Note("GetAttributeInfo", name, m_target.GetAttributeInfo(handle, name, info));
}

ErrorCode RecordingLibrary::CheckAttributeAvailable(CameraHandle handle, const char* name)
{
    return Note("CheckAttributeAvailable", name, m_target.CheckAttributeAvailable(handle, name));
}

ErrorCode RecordingLibrary::CheckAttributeValue(CameraHandle handle, const char* name)
{
    return Note("CheckAttributeValue", name, m_target.CheckAttributeValue(handle, name));
}

ErrorCode RecordingLibrary::GetEnumChoices(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                           uint32_t* none)
{
    return Note("GetEnumChoices", name, m_target.GetEnumChoices(handle, name, buffer, size, none));
}

ErrorCode RecordingLibrary::GetUintRange(CameraHandle handle, const char* name, uint32_t* min, uint32_t* max)
{
    return Note("GetUintRange", name, m_target.GetUintRange(handle, name, min, max));
}

ErrorCode RecordingLibrary::GetFloatRange(CameraHandle handle, const char* name, float* min, float* max)
{
    return Note("GetFloatRange", name, m_target.GetFloatRange(handle, name, min, max));
}

ErrorCode RecordingLibrary::GetInt64Range(CameraHandle handle, const char* name, int64_t* min, int64_t* max)
{
    return Note("GetInt64Range", name, m_target.GetInt64Range(handle, name, min, max));
}

ErrorCode RecordingLibrary::RunCommand(CameraHandle handle, const char* name)
{
    return Note("RunCommand", name, m_target.RunCommand(handle, name));
}

ErrorCode RecordingLibrary::GetStringValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                           uint32_t* none)
{
    return Note("GetStringValue", name, m_target.GetStringValue(handle, name, buffer, size, none));
}

ErrorCode RecordingLibrary::SetStringValue(CameraHandle handle, const char* name, const char* value)
{
    // The value being set is not recorded, only the attribute and the answer; two different values
    // that are both accepted leave a single entry.
    return Note("SetStringValue", name, m_target.SetStringValue(handle, name, value));
}

ErrorCode RecordingLibrary::GetEnumValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                         uint32_t* none)
{
    return Note("GetEnumValue", name, m_target.GetEnumValue(handle, name, buffer, size, none));
}

ErrorCode RecordingLibrary::SetEnumValue(CameraHandle handle, const char* name, const char* value)
{
    return Note("SetEnumValue", name, m_target.SetEnumValue(handle, name, value));
}

ErrorCode RecordingLibrary::GetUintValue(CameraHandle handle, const char* name, uint32_t* value)
{
    return Note("GetUintValue", name, m_target.GetUintValue(handle, name, value));
}

ErrorCode RecordingLibrary::SetUintValue(CameraHandle handle, const char* name, uint32_t value)
{
    return Note("SetUintValue", name, m_target.SetUintValue(handle, name, value));
}

ErrorCode RecordingLibrary::GetFloatValue(CameraHandle handle, const char* name, float* value)
{
    return Note("GetFloatValue", name, m_target.GetFloatValue(handle, name, value));
}

ErrorCode RecordingLibrary::SetFloatValue(CameraHandle handle, const char* name, float value)
{
    return Note("SetFloatValue", name, m_target.SetFloatValue(handle, name, value));
}

ErrorCode RecordingLibrary::GetInt64Value(CameraHandle handle, const char* name, int64_t* value)
{
    return Note("GetInt64Value", name, m_target.GetInt64Value(handle, name, value));
}

ErrorCode RecordingLibrary::SetInt64Value(CameraHandle handle, const char* name, int64_t value)
{
    return Note("SetInt64Value", name, m_target.SetInt64Value(handle, name, value));
}

ErrorCode RecordingLibrary::GetBoolValue(CameraHandle handle, const char* name, bool* value)
{
    return Note("GetBoolValue", name, m_target.GetBoolValue(handle, name, value));
}

ErrorCode RecordingLibrary::SetBoolValue(CameraHandle handle, const char* name, bool value)
{
    return Note("SetBoolValue", name, m_target.SetBoolValue(handle, name, value));
}

ErrorCode RecordingLibrary::StartCapture(CameraHandle handle)
{
    return Note("StartCapture", nullptr, m_target.StartCapture(handle));
}

ErrorCode RecordingLibrary::EndCapture(CameraHandle handle)
{
    return Note("EndCapture", nullptr, m_target.EndCapture(handle));
}

ErrorCode RecordingLibrary::GetStreamStatistics(CameraHandle handle, StreamStatistics* statistics)
{
    return Note("GetStreamStatistics", nullptr, m_target.GetStreamStatistics(handle, statistics));
}

ErrorCode RecordingLibrary::QueryCapture(CameraHandle handle, bool* started)
{
    return Note("QueryCapture", nullptr, m_target.QueryCapture(handle, started));
}

ErrorCode RecordingLibrary::QueueFrame(CameraHandle handle, FrameRecord* frame, FrameDoneCallback callback)
{
    // The recorded answer tells whether the frame was queued. How the frame ends is reported
    // through the callback, which bypasses this class.
    return Note("QueueFrame", nullptr, m_target.QueueFrame(handle, frame, callback));
}

ErrorCode RecordingLibrary::ClearFrameQueue(CameraHandle handle)
{
    return Note("ClearFrameQueue", nullptr, m_target.ClearFrameQueue(handle));
}

ErrorCode RecordingLibrary::NegotiatePacketSize(CameraHandle handle, uint32_t largestPacket)
{
    return Note("NegotiatePacketSize", nullptr, m_target.NegotiatePacketSize(handle, largestPacket));
}

ErrorCode RecordingLibrary::InterpolateBayer(const FrameRecord* frame, void* red, void* green, void* blue,
                                             uint32_t pixelPadding, uint32_t linePadding)
{
    return Note("InterpolateBayer", nullptr,
                m_target.InterpolateBayer(frame, red, green, blue, pixelPadding, linePadding));
}

ErrorCode RecordingLibrary::ReadRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                          uint32_t* values, uint32_t* none)
{
    // One call counts once however many registers it covers, and their addresses are not part of
    // the key.
    return Note("ReadRegisters", nullptr, m_target.ReadRegisters(handle, count, addresses, values, none));
}

ErrorCode RecordingLibrary::WriteRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                           const uint32_t* values, uint32_t* none)
{
    return Note("WriteRegisters", nullptr, m_target.WriteRegisters(handle, count, addresses, values, none));
}
