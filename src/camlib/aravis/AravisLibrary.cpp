/*
 * Implements the camera interface on top of Aravis by passing each call to the device directory,
 * to an open connection or to the reaper that closes connections. Handles are numbers looked up in
 * m_cameras under m_mutex, and the shared pointer found there keeps a connection alive for the
 * length of a call. Calls that need no wait on the camera go through Locally on the caller's
 * thread; those that may talk to it go through Bounded, which runs them on the connection's I/O
 * thread with a time limit and staged copies of the arguments. Closing takes the connection out of
 * the map, returns its queued frames as cancelled and then hands it to the reaper.
 */
#include "camlib/aravis/AravisLibrary.h"

#include "camlib/InterpolateBayer.h"
#include "camlib/aravis/CameraConnection.h"
#include "camlib/aravis/ConnectionReaper.h"
#include "camlib/aravis/DeviceDirectory.h"
#include "camlib/aravis/FrameStream.h"
#include "camlib/aravis/TextField.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

namespace camlib::aravis {
namespace {

// A scan itself blocks about a second while discovery answers come in.
constexpr std::chrono::milliseconds DefaultScanInterval{1000};

// Joins vendor and model with a space, leaving the space out when either is empty. Only when both
// are empty does it fall back to the device id, and to the address if that is empty too.
std::string DisplayName(const DeviceEntry& entry)
{
    std::string name = entry.vendor;
    if (!entry.model.empty())
        name += name.empty() ? entry.model : ' ' + entry.model;
    if (name.empty())
        name = entry.deviceId.empty() ? entry.address : entry.deviceId;
    return name;
}

void FillListEntry(const DeviceEntry& device, CameraListEntry& entry)
{
    // Clearing the whole entry first means that no bytes of the caller's old content remain in the
    // fixed-size text fields.
    std::memset(&entry, 0, sizeof entry);
    entry.uniqueId = device.uniqueId;
    CopyTextField(device.serial, entry.serialNumber, sizeof entry.serialNumber);
    CopyTextField(DisplayName(device), entry.displayName, sizeof entry.displayName);
}

// A handle carries a counter value, not an address, so it must never be dereferenced; Find turns
// it back into the number and looks it up.
CameraHandle HandleOf(uintptr_t value)
{
    return reinterpret_cast<CameraHandle>(value);
}

// A caller's text, copied for a call that may outlive the caller's wait; null stays null.
class InText {
public:
    explicit InText(const char* text)
    {
        // A std::string cannot be built from a null pointer, and the optional keeps a null text
        // distinct from an empty one.
        if (text != nullptr)
            m_text = text;
    }
    // The pointer is fetched when the operation runs, not earlier, because moving the object may
    // move the characters of a short string. It is valid as long as this object stays in place.
    const char* Get() const { return m_text ? m_text->c_str() : nullptr; }

private:
    std::optional<std::string> m_text;
};

// A caller's out-parameter, staged: the call writes its own copy, given to the caller only
// when the call ended in time. It starts as the caller's value, which a failing call may
// leave as it was.
template <typename T> class Out {
    // The value is copied byte by byte in both directions, which is only defined for trivially
    // copyable types.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit Out(T* target) : m_target(target)
    {
        if (target != nullptr)
            std::memcpy(&m_value, target, sizeof(T));
    }
    // A null target gives a null argument, so the operation sees the same missing out-parameter as
    // if it had been called directly.
    T* Arg() { return m_target != nullptr ? &m_value : nullptr; }
    // Must run on the caller's side after the operation has ended, while the target is still
    // valid.
    void Deliver() const
    {
        if (m_target != nullptr)
            std::memcpy(m_target, &m_value, sizeof(T));
    }

private:
    T* m_target;
    T m_value{};
};

// A caller's array of `count` elements, in or out, staged the same way.
template <typename T> class Array {
public:
    // Reads all `count` elements at once, so even a buffer meant only for output must be readable
    // over its full length.
    Array(T* target, size_t count) : m_target(target)
    {
        if (target != nullptr)
            m_values.assign(target, target + count);
    }
    // With a count of 0 this may be null even for a non-null target, as an empty vector need not
    // have storage.
    T* Arg() { return m_target != nullptr ? m_values.data() : nullptr; }
    void Deliver() const
    {
        // For a const element type the array is input only, and the copy back would not compile,
        // so it is left out at compile time.
        if constexpr (!std::is_const_v<T>) {
            if (m_target != nullptr)
                std::copy(m_values.begin(), m_values.end(), m_target);
        }
    }

private:
    T* m_target;
    // A vector cannot hold const elements, so the const is stripped for storage and comes back
    // through the return type of Arg.
    std::vector<std::remove_const_t<T>> m_values;
};

} // namespace

AravisLibrary::AravisLibrary() : AravisLibrary(DefaultScanInterval)
{
}

// Only creates the helpers; the directory begins its work in StartLibrary.
AravisLibrary::AravisLibrary(std::chrono::milliseconds scanInterval)
    : m_directory(std::make_unique<DeviceDirectory>(scanInterval)),
      m_reaper(std::make_unique<ConnectionReaper>())
{
}

AravisLibrary::~AravisLibrary()
{
    // Runs even if the caller already stopped the library or never started it, so each step of
    // StopLibrary has to bear being repeated and being called without a start.
    StopLibrary();
}

ErrorCode AravisLibrary::StartLibrary()
{
    m_directory->Start();
    return ErrSuccess;
}

// The order matters: connections are handed to the reaper first, then waited for, and the
// directory stops last because every connection was opened with a reference to it.
ErrorCode AravisLibrary::StopLibrary()
{
    CloseAll();
    m_reaper->WaitForAll();
    m_directory->Stop();
    return ErrSuccess;
}

void AravisLibrary::CloseAll()
{
    // Swapping the map out empties it in one step under the lock, so later calls find no handle,
    // while the callbacks and the closing run without m_mutex held. A frame callback that calls
    // back into the library needs that mutex in Find.
    std::map<uintptr_t, std::shared_ptr<CameraConnection>> open;
    {
        std::scoped_lock lock(m_mutex);
        open.swap(m_cameras);
    }
    for (auto& [handle, camera] : open) {
        // Queued frames go back to their owner before the connection is handed over for closing.
        CompleteCancelled(camera->ClearQueue());
        m_reaper->Close(std::move(camera));
    }
}

// Calls the callbacks on the thread that clears the queue, so a caller can get them before its own
// call returns. It should hold no lock that its callback also takes.
void AravisLibrary::CompleteCancelled(const std::vector<QueuedFrame>& frames)
{
    for (const QueuedFrame& queued : frames) {
        FrameRecord& frame = *queued.frame;
        // Status and sizes are set before the callback, which may reuse or release the record;
        // nothing touches the record afterwards. The zero sizes keep data from an earlier use from
        // being taken for a new image.
        frame.status = ErrCancelled;
        frame.imageSize = 0;
        frame.ancillarySize = 0;
        queued.callback(queued.frame);
    }
}

// Returns a shared pointer rather than a reference, so that a CloseCamera on another thread can
// remove the map entry without destroying the connection under a call in progress.
std::shared_ptr<CameraConnection> AravisLibrary::Find(CameraHandle handle)
{
    std::scoped_lock lock(m_mutex);
    auto found = m_cameras.find(reinterpret_cast<uintptr_t>(handle));
    return found == m_cameras.end() ? nullptr : found->second;
}

// Runs the operation at once on the caller's thread without a time limit, so it suits only work
// that does not wait for the camera. Since nothing outlives the call, operations may capture by
// reference and write straight to the caller's pointers. evenIfLost admits a lost camera, for
// calls that tidy up or touch only local state.
template <typename Operation>
ErrorCode AravisLibrary::Locally(CameraHandle handle, Operation&& operation, bool evenIfLost)
{
    const std::shared_ptr<CameraConnection> camera = Find(handle);
    if (!camera)
        return ErrBadHandle;
    if (!evenIfLost && camera->Lost())
        return ErrUnplugged;
    return operation(*camera);
}

// Runs the operation on the connection's I/O thread and waits a limited time for it. Because the
// operation may go on after the wait, it must own everything it uses: texts as InText, numbers by
// value, out-parameters as Out or Array. The outs are handed to it as pointers, in the order given
// here.
template <typename Operation, typename... Outs>
ErrorCode AravisLibrary::Bounded(CameraHandle handle, Operation operation, Outs... outs)
{
    const std::shared_ptr<CameraConnection> camera = Find(handle);
    if (!camera)
        return ErrBadHandle;
    if (camera->Lost())
        return ErrUnplugged;
    // Holds all that the operation reads or writes. It is shared by this function and the queued
    // closure, so whichever finishes last frees it, and a late write lands here instead of in the
    // caller's memory.
    struct Call {
        Operation operation;
        std::tuple<Outs...> outs;
        ErrorCode result = ErrTimeout;
    };
    auto call = std::make_shared<Call>(Call{std::move(operation), std::tuple<Outs...>(std::move(outs)...)});
    // The closure gets a plain pointer because a shared one could make the I/O thread drop the
    // last reference and destroy the connection from within itself.
    CameraConnection* connection = camera.get(); // the I/O thread ends before the connection does
    const bool ended = camera->RunBounded([call, connection] {
        call->result =
            std::apply([&](auto&... out) { return call->operation(*connection, out.Arg()...); }, call->outs);
    });
    // After a timeout neither the outs nor the result may be read, since the I/O thread may still
    // be writing them. Asking Lost again tells a camera that went away during the wait from one
    // that is merely slow.
    if (!ended)
        return camera->Lost() ? ErrUnplugged : ErrTimeout;
    // Copies back whatever the result is. An operation that failed without writing leaves the
    // staged value as the caller's own, so the copy changes nothing.
    std::apply([](const auto&... out) { (out.Deliver(), ...); }, call->outs);
    return call->result;
}

ErrorCode AravisLibrary::AddLinkListener(LinkCallback callback, uint32_t kind, void* context)
{
    return m_directory->AddListener(callback, kind, context);
}

ErrorCode AravisLibrary::RemoveLinkListener(LinkCallback callback, uint32_t kind)
{
    return m_directory->RemoveListener(callback, kind);
}

// Returns the number of entries filled, while `connected` receives the number of cameras known.
// With three cameras and a capacity of 2 it returns 2 and reports 3, so a caller can first pass
// null entries to learn how much room it needs.
uint32_t AravisLibrary::ListCameras(CameraListEntry* entries, uint32_t capacity, uint32_t* connected)
{
    // Both numbers come from this one copy of the list, so they agree even if a camera comes or
    // goes meanwhile.
    const std::vector<DeviceEntry> cameras = m_directory->Cameras();
    if (connected != nullptr)
        *connected = static_cast<uint32_t>(cameras.size());
    if (entries == nullptr)
        return 0;
    uint32_t filled = 0;
    for (; filled < capacity && filled < cameras.size(); ++filled)
        FillListEntry(cameras[filled], entries[filled]);
    return filled;
}

ErrorCode AravisLibrary::DescribeCamera(uint32_t uniqueId, CameraDescription* description, uint32_t size)
{
    // A larger size is accepted, but only sizeof(CameraDescription) bytes are written; a smaller
    // one is refused before anything is touched.
    if (description == nullptr || size < sizeof(CameraDescription))
        return ErrBadParameter;
    const auto device = m_directory->Find(uniqueId);
    if (!device)
        return ErrNotFound;
    // The reserved fields are not set below and so stay zero.
    std::memset(description, 0, sizeof *description);
    description->uniqueId = device->uniqueId;
    CopyTextField(DisplayName(*device), description->displayName, sizeof description->displayName);
    CopyTextField(device->model, description->partNumber, sizeof description->partNumber);
    CopyTextField(device->serial, description->serialNumber, sizeof description->serialNumber);
    description->interfaceId = device->interfaceId;
    description->interfaceType = device->interfaceType;
    return ErrSuccess;
}

// Asks the directory to locate the given address, whereas DescribeCamera looks up a known unique
// id. The last parameter is ignored.
ErrorCode AravisLibrary::DescribeCameraAt(uint32_t ipAddress, CameraListEntry* entry, void*)
{
    if (entry == nullptr || ipAddress == 0)
        return ErrBadParameter;
    const auto device = m_directory->LocateAddress(ipAddress);
    if (!device)
        return ErrNotFound;
    FillListEntry(*device, *entry);
    return ErrSuccess;
}

// Checks the directory and the open handles, waits for an earlier connection to the same camera to
// finish closing, and then connects. `*handle` is written only on success.
ErrorCode AravisLibrary::OpenCamera(uint32_t uniqueId, uint32_t mode, CameraHandle* handle)
{
    if (handle == nullptr)
        return ErrBadParameter;
    const auto device = m_directory->Find(uniqueId);
    if (!device)
        return ErrNotFound;
    {
        // The lock covers only the search, so calls on other cameras are not held up by the wait
        // and the connecting below.
        std::scoped_lock lock(m_mutex);
        for (const auto& [value, camera] : m_cameras) {
            if (camera->UniqueId() == uniqueId)
                return ErrAccessDenied; // one connection per camera
        }
    }
    // The camera's last connection must have let go of its control first.
    m_reaper->WaitFor(uniqueId, CameraConnection::CallBound);
    std::shared_ptr<CameraConnection> opened;
    if (ErrorCode error = CameraConnection::Open(*device, mode, *m_directory, opened); error != ErrSuccess)
        return error;
    std::scoped_lock lock(m_mutex);
    // The counter is raised before each use and never goes back, so the handle of a closed camera
    // is not given out again and a stale one ends in ErrBadHandle.
    m_cameras.emplace(++m_lastHandle, std::move(opened));
    *handle = HandleOf(m_lastHandle);
    return ErrSuccess;
}

// Removes the handle under the lock first, so a second close or any later call gets ErrBadHandle.
// Calls already running keep their own shared pointer.
ErrorCode AravisLibrary::CloseCamera(CameraHandle handle)
{
    std::shared_ptr<CameraConnection> closing;
    {
        std::scoped_lock lock(m_mutex);
        auto found = m_cameras.find(reinterpret_cast<uintptr_t>(handle));
        if (found == m_cameras.end())
            return ErrBadHandle;
        // The pointer must be moved out before the erase, which destroys the map's element.
        closing = std::move(found->second);
        m_cameras.erase(found);
    }
    // The cancelled frames' callbacks run here, on the caller's thread and outside the lock,
    // before the call returns.
    CompleteCancelled(closing->ClearQueue());
    m_reaper->Close(std::move(closing));
    return ErrSuccess;
}

ErrorCode AravisLibrary::AddEventListener(CameraHandle handle, EventCallback callback, void* context)
{
    // The handle is passed along for the callback's camera argument. The final true allows
    // registering on a camera already lost.
    return Locally(
        handle, [&](CameraConnection& camera) { return camera.AddEventListener(callback, context, handle); },
        true);
}

ErrorCode AravisLibrary::RemoveEventListener(CameraHandle handle, EventCallback callback)
{
    return Locally(
        handle, [&](CameraConnection& camera) { return camera.RemoveEventListener(callback); }, true);
}

ErrorCode AravisLibrary::ListAttributes(CameraHandle handle, const char* const** names, uint32_t* count)
{
    return Locally(handle,
                   [&](CameraConnection& camera) { return camera.LocalAttributes().List(names, count); });
}

// Tries what is known locally first and goes to the camera's I/O thread only when that does not
// have the name.
ErrorCode AravisLibrary::GetAttributeInfo(CameraHandle handle, const char* name, AttributeInfo* info)
{
    const ErrorCode known = Locally(
        handle, [&](CameraConnection& camera) { return camera.LocalAttributes().KnownInfo(name, info); });
    // Only ErrNotFound leads on to the slower lookup; success, a bad handle or a lost camera is
    // final here.
    if (known != ErrNotFound)
        return known;
    // A feature outside the category tree is looked up in the node map, which may read the camera.
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, AttributeInfo* out) {
            return camera.Attributes().Info(name.Get(), out);
        },
        Out(info));
}

// Without outs the pack is empty, and the operation's ErrorCode is the whole answer.
ErrorCode AravisLibrary::CheckAttributeAvailable(CameraHandle handle, const char* name)
{
    return Bounded(handle, [name = InText(name)](CameraConnection& camera) {
        return camera.Attributes().CheckAvailable(name.Get());
    });
}

ErrorCode AravisLibrary::CheckAttributeValue(CameraHandle handle, const char* name)
{
    return Bounded(handle, [name = InText(name)](CameraConnection& camera) {
        return camera.Attributes().CheckValue(name.Get());
    });
}

// The buffer is copied in and back over all `size` bytes, so it must really be that long. A null
// buffer reaches EnumChoices as null with the size unchanged, and `none` receives the length it
// reports.
ErrorCode AravisLibrary::GetEnumChoices(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                        uint32_t* none)
{
    return Bounded(
        handle,
        [name = InText(name), size](CameraConnection& camera, char* text, uint32_t* length) {
            return camera.Attributes().EnumChoices(name.Get(), text, size, length);
        },
        Array(buffer, size), Out(none));
}

// The Out arguments must stand in the order of the operation's pointers, low then high; both have
// the same type, so the compiler would not notice a swap. On a timeout neither is changed.
ErrorCode AravisLibrary::GetUintRange(CameraHandle handle, const char* name, uint32_t* min, uint32_t* max)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, uint32_t* low, uint32_t* high) {
            return camera.Attributes().UintRange(name.Get(), low, high);
        },
        Out(min), Out(max));
}

ErrorCode AravisLibrary::GetFloatRange(CameraHandle handle, const char* name, float* min, float* max)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, float* low, float* high) {
            return camera.Attributes().FloatRange(name.Get(), low, high);
        },
        Out(min), Out(max));
}

ErrorCode AravisLibrary::GetInt64Range(CameraHandle handle, const char* name, int64_t* min, int64_t* max)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, int64_t* low, int64_t* high) {
            return camera.Attributes().Int64Range(name.Get(), low, high);
        },
        Out(min), Out(max));
}

// ErrTimeout does not mean that the command was not carried out, as it may still run after the
// wait has ended. The same holds for the setters below.
ErrorCode AravisLibrary::RunCommand(CameraHandle handle, const char* name)
{
    return Bounded(handle, [name = InText(name)](CameraConnection& camera) {
        return camera.Attributes().Run(name.Get());
    });
}

ErrorCode AravisLibrary::GetStringValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                        uint32_t* none)
{
    return Bounded(
        handle,
        [name = InText(name), size](CameraConnection& camera, char* text, uint32_t* length) {
            return camera.Attributes().GetString(name.Get(), text, size, length);
        },
        Array(buffer, size), Out(none));
}

// Both texts are copied before the wait starts, so the caller may release them as soon as the call
// returns, even after a timeout.
ErrorCode AravisLibrary::SetStringValue(CameraHandle handle, const char* name, const char* value)
{
    return Bounded(handle, [name = InText(name), value = InText(value)](CameraConnection& camera) {
        return camera.Attributes().SetString(name.Get(), value.Get());
    });
}

ErrorCode AravisLibrary::GetEnumValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                      uint32_t* none)
{
    return Bounded(
        handle,
        [name = InText(name), size](CameraConnection& camera, char* text, uint32_t* length) {
            return camera.Attributes().GetEnum(name.Get(), text, size, length);
        },
        Array(buffer, size), Out(none));
}

ErrorCode AravisLibrary::SetEnumValue(CameraHandle handle, const char* name, const char* value)
{
    return Bounded(handle, [name = InText(name), value = InText(value)](CameraConnection& camera) {
        return camera.Attributes().SetEnum(name.Get(), value.Get());
    });
}

ErrorCode AravisLibrary::GetUintValue(CameraHandle handle, const char* name, uint32_t* value)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, uint32_t* out) {
            return camera.Attributes().GetUint(name.Get(), out);
        },
        Out(value));
}

// The number is captured by value, so the operation needs nothing from this stack frame.
ErrorCode AravisLibrary::SetUintValue(CameraHandle handle, const char* name, uint32_t value)
{
    return Bounded(handle, [name = InText(name), value](CameraConnection& camera) {
        return camera.Attributes().SetUint(name.Get(), value);
    });
}

ErrorCode AravisLibrary::GetFloatValue(CameraHandle handle, const char* name, float* value)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, float* out) {
            return camera.Attributes().GetFloat(name.Get(), out);
        },
        Out(value));
}

ErrorCode AravisLibrary::SetFloatValue(CameraHandle handle, const char* name, float value)
{
    return Bounded(handle, [name = InText(name), value](CameraConnection& camera) {
        return camera.Attributes().SetFloat(name.Get(), value);
    });
}

ErrorCode AravisLibrary::GetInt64Value(CameraHandle handle, const char* name, int64_t* value)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, int64_t* out) {
            return camera.Attributes().GetInt64(name.Get(), out);
        },
        Out(value));
}

ErrorCode AravisLibrary::SetInt64Value(CameraHandle handle, const char* name, int64_t value)
{
    return Bounded(handle, [name = InText(name), value](CameraConnection& camera) {
        return camera.Attributes().SetInt64(name.Get(), value);
    });
}

ErrorCode AravisLibrary::GetBoolValue(CameraHandle handle, const char* name, bool* value)
{
    return Bounded(
        handle,
        [name = InText(name)](CameraConnection& camera, bool* out) {
            return camera.Attributes().GetBool(name.Get(), out);
        },
        Out(value));
}

ErrorCode AravisLibrary::SetBoolValue(CameraHandle handle, const char* name, bool value)
{
    return Bounded(handle, [name = InText(name), value](CameraConnection& camera) {
        return camera.Attributes().SetBool(name.Get(), value);
    });
}

ErrorCode AravisLibrary::StartCapture(CameraHandle handle)
{
    return Locally(handle, [](CameraConnection& camera) { return camera.StartCapture(); });
}

// Allowed on a lost camera too, so that a capture can still be ended after an unplug; StartCapture
// refuses one.
ErrorCode AravisLibrary::EndCapture(CameraHandle handle)
{
    return Locally(
        handle, [](CameraConnection& camera) { return camera.EndCapture(); }, true);
}

ErrorCode AravisLibrary::GetStreamStatistics(CameraHandle handle, StreamStatistics* statistics)
{
    // Checked before the handle, so a null pointer gives ErrBadParameter even with a bad handle.
    if (statistics == nullptr)
        return ErrBadParameter;
    return Locally(handle, [&](CameraConnection& camera) { return camera.GetStreamStatistics(statistics); });
}

ErrorCode AravisLibrary::DiagnoseStream(CameraHandle handle, StreamDiagnosis* diagnosis)
{
    return Locally(handle, [&](CameraConnection& camera) { return camera.DiagnoseStream(diagnosis); });
}

ErrorCode AravisLibrary::CapThroughput(CameraHandle handle, double bytesPerSecond)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // `bytesPerSecond <= 0` would let it through.
    if (!(bytesPerSecond > 0))
        return ErrBadParameter;
    return Bounded(
        handle, [bytesPerSecond](CameraConnection& camera) { return camera.CapThroughput(bytesPerSecond); });
}

// `*started` is written only for an open camera that is not lost; on an error it keeps its old
// value.
ErrorCode AravisLibrary::QueryCapture(CameraHandle handle, bool* started)
{
    if (started == nullptr)
        return ErrBadParameter;
    return Locally(handle, [&](CameraConnection& camera) {
        *started = camera.CaptureStarted();
        return ErrSuccess;
    });
}

// The record is passed on by pointer, not copied, so it must stay valid until its callback has
// been called, whether completed or cancelled.
ErrorCode AravisLibrary::QueueFrame(CameraHandle handle, FrameRecord* frame, FrameDoneCallback callback)
{
    return Locally(handle, [&](CameraConnection& camera) { return camera.QueueFrame(frame, callback); });
}

ErrorCode AravisLibrary::ClearFrameQueue(CameraHandle handle)
{
    // Collected outside the operation so that the callbacks run after Locally has returned and let
    // go of its reference to the connection. With a bad handle the list stays empty and no
    // callback is called.
    std::vector<QueuedFrame> lent;
    const ErrorCode error = Locally(
        handle,
        [&](CameraConnection& camera) {
            lent = camera.ClearQueue();
            return ErrSuccess;
        },
        true);
    CompleteCancelled(lent);
    return error;
}

// Follows the same steps as Bounded but waits for NegotiateBound instead of the default limit.
ErrorCode AravisLibrary::NegotiatePacketSize(CameraHandle handle, uint32_t largestPacket)
{
    const std::shared_ptr<CameraConnection> camera = Find(handle);
    if (!camera)
        return ErrBadHandle;
    if (camera->Lost())
        return ErrUnplugged;
    // Shared with the closure for the same reason as the Call in Bounded: a negotiation that
    // outlasts the wait still has somewhere to write.
    auto result = std::make_shared<ErrorCode>(ErrTimeout);
    CameraConnection* connection = camera.get(); // the I/O thread ends before the connection does
    if (!camera->RunBounded(
            [result, connection, largestPacket] { *result = connection->NegotiatePacketSize(largestPacket); },
            CameraConnection::NegotiateBound))
        return camera->Lost() ? ErrUnplugged : ErrTimeout;
    return *result;
}

// Works on the frame alone, so it needs neither a handle nor an open camera.
ErrorCode AravisLibrary::InterpolateBayer(const FrameRecord* frame, void* red, void* green, void* blue,
                                          uint32_t pixelPadding, uint32_t linePadding)
{
    if (frame == nullptr)
        return ErrBadParameter;
    return InterpolateBayerFrame(*frame, red, green, blue, pixelPadding, linePadding);
}

// The addresses are const and only go in. The values are staged both ways, so elements that a
// partly failed read did not write come back as the caller had them.
ErrorCode AravisLibrary::ReadRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                       uint32_t* values, uint32_t* none)
{
    return Bounded(
        handle,
        [count](CameraConnection& camera, const uint32_t* in, uint32_t* out, uint32_t* done) {
            return camera.ReadRegisters(count, in, out, done);
        },
        Array(addresses, count), Array(values, count), Out(none));
}

// Both arrays are input only, and just `none` is copied back. After a timeout it stays unchanged,
// although some of the registers may already have been written.
ErrorCode AravisLibrary::WriteRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                        const uint32_t* values, uint32_t* none)
{
    return Bounded(
        handle,
        [count](CameraConnection& camera, const uint32_t* in, const uint32_t* written, uint32_t* done) {
            return camera.WriteRegisters(count, in, written, done);
        },
        Array(addresses, count), Array(values, count), Out(none));
}

} // namespace camlib::aravis
