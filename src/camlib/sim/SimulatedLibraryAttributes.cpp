// The attribute and register operations of SimulatedLibrary.

#include "camlib/sim/SimulatedLibrary.h"

#include "camlib/sim/SimulatedLibraryState.h"

#include <algorithm>
#include <limits>

namespace camlib::sim {

// Serves attribute, command, packet-size and register calls by passing them to the simulated
// camera behind a handle. A call takes the library's lock, then goes through Begin, which records
// it, answers for a stopped library or an injected failure, and finds the live session; the
// session's slot leads to the camera that does the work. The session pointer belongs to the
// library's map, so it may be used only while the lock is held. Typed text and integer accessors
// share four helpers at the end, which do the locking for them. Writing the serial port is the one
// path that gives up the lock midway.
ErrorCode SimulatedLibrary::ListAttributes(CameraHandle handle, const char* const** names, uint32_t* count)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("ListAttributes", handle, &session)) {
        return code;
    }
    if (names == nullptr || count == nullptr) {
        return ErrBadParameter;
    }
    // The caller receives a pointer into this list, not a copy, so the pointer is good only as
    // long as the list itself stays alive and unchanged.
    const auto& all = session->slot->camera->AttributeNames();
    *names = all.data();
    *count = uint32_t(all.size());
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::GetAttributeInfo(CameraHandle handle, const char* name, AttributeInfo* info)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    // The attribute name goes to Begin as well, so that a failure set with FailAttribute can match
    // this one attribute.
    if (const ErrorCode code = Begin("GetAttributeInfo", handle, &session, name)) {
        return code;
    }
    return session->slot->camera->GetInfo(name, info);
}

ErrorCode SimulatedLibrary::CheckAttributeAvailable(CameraHandle handle, const char* name)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("CheckAttributeAvailable", handle, &session, name)) {
        return code;
    }
    return session->slot->camera->CheckAvailable(name);
}

ErrorCode SimulatedLibrary::CheckAttributeValue(CameraHandle handle, const char* name)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("CheckAttributeValue", handle, &session, name)) {
        return code;
    }
    // No value is passed in: the check concerns what the camera holds at this moment.
    return session->slot->camera->CheckValue(name);
}

ErrorCode SimulatedLibrary::GetEnumChoices(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                           uint32_t* none)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("GetEnumChoices", handle, &session, name)) {
        return code;
    }
    // Here the last parameter is the length out and is handed on to the camera, whereas the
    // register calls ignore theirs.
    return session->slot->camera->GetChoices(name, buffer, size, none);
}

ErrorCode SimulatedLibrary::GetUintRange(CameraHandle handle, const char* name, uint32_t* min, uint32_t* max)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("GetUintRange", handle, &session, name)) {
        return code;
    }
    // Tested after Begin, so a stopped library, an injected failure or a dead handle is reported
    // ahead of a null pointer, and the call is recorded either way.
    if (min == nullptr || max == nullptr) {
        return ErrBadParameter;
    }
    // The camera reports integer ranges of both widths as 64-bit values, so the limits land in
    // wide locals first. An upper limit of 4294967295 fits there and survives the narrowing below;
    // on failure the caller's variables stay untouched.
    int64_t low = 0;
    int64_t high = 0;
    const ErrorCode code = session->slot->camera->GetIntegerRange(name, AttributeTypeUint32, &low, &high);
    if (code == ErrSuccess) {
        *min = uint32_t(low);
        *max = uint32_t(high);
    }
    return code;
}

ErrorCode SimulatedLibrary::GetFloatRange(CameraHandle handle, const char* name, float* min, float* max)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("GetFloatRange", handle, &session, name)) {
        return code;
    }
    if (min == nullptr || max == nullptr) {
        return ErrBadParameter;
    }
    return session->slot->camera->GetFloatRange(name, min, max);
}

ErrorCode SimulatedLibrary::GetInt64Range(CameraHandle handle, const char* name, int64_t* min, int64_t* max)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("GetInt64Range", handle, &session, name)) {
        return code;
    }
    if (min == nullptr || max == nullptr) {
        return ErrBadParameter;
    }
    return session->slot->camera->GetIntegerRange(name, AttributeTypeInt64, min, max);
}

ErrorCode SimulatedLibrary::RunCommand(CameraHandle handle, const char* name)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("RunCommand", handle, &session, name)) {
        return code;
    }
    // Comes after Begin, so a read-only handle to an unplugged camera gets ErrUnplugged, not
    // ErrAccessDenied.
    if (session->mode != AccessFull) {
        return ErrAccessDenied;
    }
    SimCamera& camera = *session->slot->camera;
    const ErrorCode code = camera.Run(name);
    // Posting and waking happen before the result is returned and whatever it is, so events raised
    // by the command are passed on and waiters on the slot look again at state it may have
    // changed.
    PostRaisedEvents(camera);
    session->slot->wake.notify_all();
    return code;
}

ErrorCode SimulatedLibrary::GetStringValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                           uint32_t* none)
{
    // No lock is taken here because GetText takes it, and locking a std::mutex twice on one thread
    // is undefined behaviour. The operation text must equal the member's name, since FailOperation
    // and Calls go by it.
    return GetText(handle, "GetStringValue", name, AttributeTypeString, buffer, size, none);
}

ErrorCode SimulatedLibrary::SetStringValue(CameraHandle handle, const char* name, const char* value)
{
    return SetText(handle, "SetStringValue", name, AttributeTypeString, value);
}

ErrorCode SimulatedLibrary::GetEnumValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                         uint32_t* none)
{
    return GetText(handle, "GetEnumValue", name, AttributeTypeEnum, buffer, size, none);
}

ErrorCode SimulatedLibrary::SetEnumValue(CameraHandle handle, const char* name, const char* value)
{
    return SetText(handle, "SetEnumValue", name, AttributeTypeEnum, value);
}

ErrorCode SimulatedLibrary::GetUintValue(CameraHandle handle, const char* name, uint32_t* value)
{
    int64_t wide = 0;
    // A null pointer is passed on as null, so GetInteger refuses it with ErrBadParameter in its
    // usual order of checks. Success therefore means that value can be written through.
    const ErrorCode code =
        GetInteger(handle, "GetUintValue", name, AttributeTypeUint32, value ? &wide : nullptr);
    if (code == ErrSuccess) {
        *value = uint32_t(wide);
    }
    return code;
}

ErrorCode SimulatedLibrary::SetUintValue(CameraHandle handle, const char* name, uint32_t value)
{
    // Widening to int64_t loses nothing: 4294967295 stays positive instead of turning into -1.
    return SetInteger(handle, "SetUintValue", name, AttributeTypeUint32, value);
}

ErrorCode SimulatedLibrary::GetFloatValue(CameraHandle handle, const char* name, float* value)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("GetFloatValue", handle, &session, name)) {
        return code;
    }
    if (value == nullptr) {
        return ErrBadParameter;
    }
    return session->slot->camera->GetReal(name, value);
}

ErrorCode SimulatedLibrary::SetFloatValue(CameraHandle handle, const char* name, float value)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("SetFloatValue", handle, &session, name)) {
        return code;
    }
    if (session->mode != AccessFull) {
        return ErrAccessDenied;
    }
    return session->slot->camera->SetReal(name, value);
}

ErrorCode SimulatedLibrary::GetInt64Value(CameraHandle handle, const char* name, int64_t* value)
{
    return GetInteger(handle, "GetInt64Value", name, AttributeTypeInt64, value);
}

ErrorCode SimulatedLibrary::SetInt64Value(CameraHandle handle, const char* name, int64_t value)
{
    return SetInteger(handle, "SetInt64Value", name, AttributeTypeInt64, value);
}

ErrorCode SimulatedLibrary::GetBoolValue(CameraHandle handle, const char* name, bool* value)
{
    int64_t wide = 0;
    // Booleans travel as integers: any non-zero result reads as true, and SetBoolValue sends
    // exactly 1 or 0.
    const ErrorCode code =
        GetInteger(handle, "GetBoolValue", name, AttributeTypeBoolean, value ? &wide : nullptr);
    if (code == ErrSuccess) {
        *value = wide != 0;
    }
    return code;
}

ErrorCode SimulatedLibrary::SetBoolValue(CameraHandle handle, const char* name, bool value)
{
    return SetInteger(handle, "SetBoolValue", name, AttributeTypeBoolean, value ? 1 : 0);
}

ErrorCode SimulatedLibrary::NegotiatePacketSize(CameraHandle handle, uint32_t largestPacket)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("NegotiatePacketSize", handle, &session)) {
        return code;
    }
    // A camera on the simulated network gets no larger packets than its link carries.
    if (OnNetwork(*session->slot)) {
        // Only ever lowers the request: if the host's mtu were 1500, 9000 would become 1500 and
        // 576 would stay. A camera that is not on the network keeps the caller's figure.
        largestPacket = std::min(largestPacket, HostSide().mtu);
    }
    session->slot->camera->NegotiatePacketSize(largestPacket);
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::ReadRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                          uint32_t* values, uint32_t* /*none*/)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("ReadRegisters", handle, &session)) {
        return code;
    }
    // There is no access check, so a read-only handle can read registers, unlike WriteRegisters.
    return session->slot->camera->ReadRegisters(count, addresses, values);
}

// The device behind the serial port answers outside the lock, so that it may call the
// library itself; its answer then arrives in the receive buffer.
ErrorCode SimulatedLibrary::WriteRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                           const uint32_t* values, uint32_t* /*none*/)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("WriteRegisters", handle, &session)) {
        return code;
    }
    if (session->mode != AccessFull) {
        return ErrAccessDenied;
    }
    // Collects the bytes that this write sent out of the serial port; it stays empty when the
    // write touched only other registers.
    std::string sent;
    SimCamera& camera = *session->slot->camera;
    const ErrorCode code = camera.WriteRegisters(count, addresses, values, &sent);
    if (code != ErrSuccess || sent.empty() || !camera.Device()) {
        return code;
    }
    // Copied while locked, so SetSerialDevice on another thread can replace the camera's device
    // without disturbing the call in progress.
    const SimCamera::SerialDevice device = camera.Device();
    lock.unlock();
    const std::string answer = device(sent);
    lock.lock();
    // While the lock was released the camera may have been unplugged or the handle closed. The
    // connection is therefore checked again, and the session pointer is not used from here on.
    if (camera.IsConnected()) {
        camera.ReceiveSerial(answer);
    }
    // The registers were already written, so the write succeeds even when the device's answer is
    // dropped.
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::GetText(CameraHandle handle, const char* operation, const char* name,
                                    AttributeType type, char* buffer, uint32_t size, uint32_t* length)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin(operation, handle, &session, name)) {
        return code;
    }
    return session->slot->camera->GetText(name, type, buffer, size, length);
}

ErrorCode SimulatedLibrary::SetText(CameraHandle handle, const char* operation, const char* name,
                                    AttributeType type, const char* value)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin(operation, handle, &session, name)) {
        return code;
    }
    if (session->mode != AccessFull) {
        return ErrAccessDenied;
    }
    // The type tells the camera which accessor was used, so a string call on an enum attribute can
    // be told apart from a proper one.
    return session->slot->camera->SetText(name, type, value);
}

ErrorCode SimulatedLibrary::GetInteger(CameraHandle handle, const char* operation, const char* name,
                                       AttributeType type, int64_t* value)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin(operation, handle, &session, name)) {
        return code;
    }
    // The 32-bit and boolean getters rely on this test too, as they turn their own null pointers
    // into a null here.
    if (value == nullptr) {
        return ErrBadParameter;
    }
    return session->slot->camera->GetInteger(name, type, value);
}

// Common path for the uint32, int64 and boolean setters. All values arrive widened to 64 bits, so
// type is the only sign of which kind the caller meant.
ErrorCode SimulatedLibrary::SetInteger(CameraHandle handle, const char* operation, const char* name,
                                       AttributeType type, int64_t value)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin(operation, handle, &session, name)) {
        return code;
    }
    if (session->mode != AccessFull) {
        return ErrAccessDenied;
    }
    return session->slot->camera->SetInteger(name, type, value);
}

} // namespace camlib::sim
