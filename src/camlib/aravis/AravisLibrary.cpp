#include "camlib/aravis/AravisLibrary.h"

#include "camlib/InterpolateBayer.h"
#include "camlib/aravis/CameraConnection.h"
#include "camlib/aravis/DeviceDirectory.h"
#include "camlib/aravis/FrameStream.h"
#include "camlib/aravis/TextField.h"

#include <cstring>
#include <string>

namespace camlib::aravis {
namespace {

// A scan itself blocks about a second while discovery answers come in.
constexpr std::chrono::milliseconds DefaultScanInterval{1000};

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
    std::memset(&entry, 0, sizeof entry);
    entry.uniqueId = device.uniqueId;
    CopyTextField(device.serial, entry.serialNumber, sizeof entry.serialNumber);
    CopyTextField(DisplayName(device), entry.displayName, sizeof entry.displayName);
}

CameraHandle HandleOf(uintptr_t value)
{
    return reinterpret_cast<CameraHandle>(value);
}

} // namespace

AravisLibrary::AravisLibrary() : AravisLibrary(DefaultScanInterval)
{
}

AravisLibrary::AravisLibrary(std::chrono::milliseconds scanInterval)
    : m_directory(std::make_unique<DeviceDirectory>(scanInterval))
{
}

AravisLibrary::~AravisLibrary()
{
    StopLibrary();
}

ErrorCode AravisLibrary::StartLibrary()
{
    m_directory->Start();
    return ErrSuccess;
}

ErrorCode AravisLibrary::StopLibrary()
{
    CompleteCancelled(CloseAll());
    m_directory->Stop();
    return ErrSuccess;
}

std::vector<QueuedFrame> AravisLibrary::CloseAll()
{
    std::scoped_lock lock(m_mutex);
    std::vector<QueuedFrame> lent;
    for (auto& [handle, camera] : m_cameras) {
        for (const QueuedFrame& queued : camera->ClearQueue())
            lent.push_back(queued);
    }
    m_cameras.clear();
    return lent;
}

void AravisLibrary::CompleteCancelled(const std::vector<QueuedFrame>& frames)
{
    for (const QueuedFrame& queued : frames) {
        FrameRecord& frame = *queued.frame;
        frame.status = ErrCancelled;
        frame.imageSize = 0;
        frame.ancillarySize = 0;
        queued.callback(queued.frame);
    }
}

template <typename Operation>
ErrorCode AravisLibrary::WithCamera(CameraHandle handle, Operation&& operation, bool evenIfLost)
{
    std::scoped_lock lock(m_mutex);
    auto found = m_cameras.find(reinterpret_cast<uintptr_t>(handle));
    if (found == m_cameras.end())
        return ErrBadHandle;
    if (!evenIfLost && found->second->Lost())
        return ErrUnplugged;
    return operation(*found->second);
}

ErrorCode AravisLibrary::AddLinkListener(LinkCallback callback, uint32_t kind, void* context)
{
    return m_directory->AddListener(callback, kind, context);
}

ErrorCode AravisLibrary::RemoveLinkListener(LinkCallback callback, uint32_t kind)
{
    return m_directory->RemoveListener(callback, kind);
}

uint32_t AravisLibrary::ListCameras(CameraListEntry* entries, uint32_t capacity, uint32_t* connected)
{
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
    if (description == nullptr || size < sizeof(CameraDescription))
        return ErrBadParameter;
    const auto device = m_directory->Find(uniqueId);
    if (!device)
        return ErrNotFound;
    std::memset(description, 0, sizeof *description);
    description->uniqueId = device->uniqueId;
    CopyTextField(DisplayName(*device), description->displayName, sizeof description->displayName);
    CopyTextField(device->model, description->partNumber, sizeof description->partNumber);
    CopyTextField(device->serial, description->serialNumber, sizeof description->serialNumber);
    description->interfaceId = device->interfaceId;
    description->interfaceType = device->interfaceType;
    return ErrSuccess;
}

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

ErrorCode AravisLibrary::OpenCamera(uint32_t uniqueId, uint32_t mode, CameraHandle* handle)
{
    if (handle == nullptr)
        return ErrBadParameter;
    const auto device = m_directory->Find(uniqueId);
    if (!device)
        return ErrNotFound;
    std::scoped_lock lock(m_mutex);
    for (const auto& [value, camera] : m_cameras) {
        if (camera->UniqueId() == uniqueId)
            return ErrAccessDenied; // one connection per camera
    }
    std::unique_ptr<CameraConnection> opened;
    if (ErrorCode error = CameraConnection::Open(*device, mode, *m_directory, opened); error != ErrSuccess)
        return error;
    m_cameras.emplace(++m_lastHandle, std::move(opened));
    *handle = HandleOf(m_lastHandle);
    return ErrSuccess;
}

ErrorCode AravisLibrary::CloseCamera(CameraHandle handle)
{
    std::vector<QueuedFrame> lent;
    std::unique_ptr<CameraConnection> closing;
    {
        std::scoped_lock lock(m_mutex);
        auto found = m_cameras.find(reinterpret_cast<uintptr_t>(handle));
        if (found == m_cameras.end())
            return ErrBadHandle;
        lent = found->second->ClearQueue();
        closing = std::move(found->second);
        m_cameras.erase(found);
        closing.reset();
    }
    CompleteCancelled(lent);
    return ErrSuccess;
}

ErrorCode AravisLibrary::AddEventListener(CameraHandle handle, EventCallback callback, void* context)
{
    return WithCamera(
        handle, [&](CameraConnection& camera) { return camera.AddEventListener(callback, context); }, true);
}

ErrorCode AravisLibrary::RemoveEventListener(CameraHandle handle, EventCallback callback)
{
    return WithCamera(
        handle, [&](CameraConnection& camera) { return camera.RemoveEventListener(callback); }, true);
}

ErrorCode AravisLibrary::ListAttributes(CameraHandle handle, const char* const** names, uint32_t* count)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().List(names, count); });
}

ErrorCode AravisLibrary::GetAttributeInfo(CameraHandle handle, const char* name, AttributeInfo* info)
{
    return WithCamera(handle, [&](CameraConnection& camera) { return camera.Attributes().Info(name, info); });
}

ErrorCode AravisLibrary::CheckAttributeAvailable(CameraHandle handle, const char* name)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().CheckAvailable(name); });
}

ErrorCode AravisLibrary::CheckAttributeValue(CameraHandle handle, const char* name)
{
    return WithCamera(handle, [&](CameraConnection& camera) { return camera.Attributes().CheckValue(name); });
}

ErrorCode AravisLibrary::GetEnumChoices(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                        uint32_t* none)
{
    return WithCamera(handle, [&](CameraConnection& camera) {
        return camera.Attributes().EnumChoices(name, buffer, size, none);
    });
}

ErrorCode AravisLibrary::GetUintRange(CameraHandle handle, const char* name, uint32_t* min, uint32_t* max)
{
    return WithCamera(
        handle, [&](CameraConnection& camera) { return camera.Attributes().UintRange(name, min, max); });
}

ErrorCode AravisLibrary::GetFloatRange(CameraHandle handle, const char* name, float* min, float* max)
{
    return WithCamera(
        handle, [&](CameraConnection& camera) { return camera.Attributes().FloatRange(name, min, max); });
}

ErrorCode AravisLibrary::GetInt64Range(CameraHandle handle, const char* name, int64_t* min, int64_t* max)
{
    return WithCamera(
        handle, [&](CameraConnection& camera) { return camera.Attributes().Int64Range(name, min, max); });
}

ErrorCode AravisLibrary::RunCommand(CameraHandle handle, const char* name)
{
    return WithCamera(handle, [&](CameraConnection& camera) { return camera.Attributes().Run(name); });
}

ErrorCode AravisLibrary::GetStringValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                        uint32_t* none)
{
    return WithCamera(handle, [&](CameraConnection& camera) {
        return camera.Attributes().GetString(name, buffer, size, none);
    });
}

ErrorCode AravisLibrary::SetStringValue(CameraHandle handle, const char* name, const char* value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().SetString(name, value); });
}

ErrorCode AravisLibrary::GetEnumValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                      uint32_t* none)
{
    return WithCamera(handle, [&](CameraConnection& camera) {
        return camera.Attributes().GetEnum(name, buffer, size, none);
    });
}

ErrorCode AravisLibrary::SetEnumValue(CameraHandle handle, const char* name, const char* value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().SetEnum(name, value); });
}

ErrorCode AravisLibrary::GetUintValue(CameraHandle handle, const char* name, uint32_t* value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().GetUint(name, value); });
}

ErrorCode AravisLibrary::SetUintValue(CameraHandle handle, const char* name, uint32_t value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().SetUint(name, value); });
}

ErrorCode AravisLibrary::GetFloatValue(CameraHandle handle, const char* name, float* value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().GetFloat(name, value); });
}

ErrorCode AravisLibrary::SetFloatValue(CameraHandle handle, const char* name, float value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().SetFloat(name, value); });
}

ErrorCode AravisLibrary::GetInt64Value(CameraHandle handle, const char* name, int64_t* value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().GetInt64(name, value); });
}

ErrorCode AravisLibrary::SetInt64Value(CameraHandle handle, const char* name, int64_t value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().SetInt64(name, value); });
}

ErrorCode AravisLibrary::GetBoolValue(CameraHandle handle, const char* name, bool* value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().GetBool(name, value); });
}

ErrorCode AravisLibrary::SetBoolValue(CameraHandle handle, const char* name, bool value)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.Attributes().SetBool(name, value); });
}

ErrorCode AravisLibrary::StartCapture(CameraHandle handle)
{
    return WithCamera(handle, [](CameraConnection& camera) { return camera.StartCapture(); });
}

ErrorCode AravisLibrary::EndCapture(CameraHandle handle)
{
    return WithCamera(
        handle, [](CameraConnection& camera) { return camera.EndCapture(); }, true);
}

ErrorCode AravisLibrary::QueryCapture(CameraHandle handle, bool* started)
{
    if (started == nullptr)
        return ErrBadParameter;
    return WithCamera(handle, [&](CameraConnection& camera) {
        *started = camera.CaptureStarted();
        return ErrSuccess;
    });
}

ErrorCode AravisLibrary::QueueFrame(CameraHandle handle, FrameRecord* frame, FrameDoneCallback callback)
{
    return WithCamera(handle, [&](CameraConnection& camera) { return camera.QueueFrame(frame, callback); });
}

ErrorCode AravisLibrary::ClearFrameQueue(CameraHandle handle)
{
    std::vector<QueuedFrame> lent;
    const ErrorCode error = WithCamera(
        handle,
        [&](CameraConnection& camera) {
            lent = camera.ClearQueue();
            return ErrSuccess;
        },
        true);
    CompleteCancelled(lent);
    return error;
}

ErrorCode AravisLibrary::NegotiatePacketSize(CameraHandle handle, uint32_t largestPacket)
{
    return WithCamera(handle,
                      [&](CameraConnection& camera) { return camera.NegotiatePacketSize(largestPacket); });
}

ErrorCode AravisLibrary::InterpolateBayer(const FrameRecord* frame, void* red, void* green, void* blue,
                                          uint32_t pixelPadding, uint32_t linePadding)
{
    if (frame == nullptr)
        return ErrBadParameter;
    return InterpolateBayerFrame(*frame, red, green, blue, pixelPadding, linePadding);
}

ErrorCode AravisLibrary::ReadRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                       uint32_t* values, uint32_t* none)
{
    return WithCamera(handle, [&](CameraConnection& camera) {
        return camera.ReadRegisters(count, addresses, values, none);
    });
}

ErrorCode AravisLibrary::WriteRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                        const uint32_t* values, uint32_t* none)
{
    return WithCamera(handle, [&](CameraConnection& camera) {
        return camera.WriteRegisters(count, addresses, values, none);
    });
}

} // namespace camlib::aravis
