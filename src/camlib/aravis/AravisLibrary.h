#pragma once
// The camera access interface on Aravis 0.8: GigE Vision and USB3 Vision cameras.
// Each open camera's Aravis calls run on that camera's own I/O thread, and a caller waits
// for one a quarter of a second at most (then 17): no camera, dead, slow or silent, holds
// the caller, nor the other cameras. Cameras are closed on a thread of the library's. The
// library's own threads (the device scan, the watches, each stream's delivery, the message
// channels) call the program's callbacks without holding any lock of the caller's.

#include "camlib/CameraLibrary.h"
#include "camlib/NetworkSetup.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace camlib::aravis {

class CameraConnection;
class ConnectionReaper;
class DeviceDirectory;
struct QueuedFrame;

class AravisLibrary final : public CameraLibrary, public NetworkSetup {
public:
    AravisLibrary();
    // `scanInterval`: the pause between two scans for cameras that came or went.
    explicit AravisLibrary(std::chrono::milliseconds scanInterval);
    ~AravisLibrary() override;
    AravisLibrary(const AravisLibrary&) = delete;
    AravisLibrary& operator=(const AravisLibrary&) = delete;

    ErrorCode StartLibrary() override;
    ErrorCode StopLibrary() override;
    ErrorCode AddLinkListener(LinkCallback callback, uint32_t kind, void* context) override;
    ErrorCode RemoveLinkListener(LinkCallback callback, uint32_t kind) override;
    uint32_t ListCameras(CameraListEntry* entries, uint32_t capacity, uint32_t* connected) override;
    ErrorCode DescribeCamera(uint32_t uniqueId, CameraDescription* description, uint32_t size) override;
    ErrorCode DescribeCameraAt(uint32_t ipAddress, CameraListEntry* entry, void* none) override;
    ErrorCode OpenCamera(uint32_t uniqueId, uint32_t mode, CameraHandle* handle) override;
    ErrorCode CloseCamera(CameraHandle handle) override;
    ErrorCode AddEventListener(CameraHandle handle, EventCallback callback, void* context) override;
    ErrorCode RemoveEventListener(CameraHandle handle, EventCallback callback) override;
    ErrorCode ListAttributes(CameraHandle handle, const char* const** names, uint32_t* count) override;
    ErrorCode GetAttributeInfo(CameraHandle handle, const char* name, AttributeInfo* info) override;
    ErrorCode CheckAttributeAvailable(CameraHandle handle, const char* name) override;
    ErrorCode CheckAttributeValue(CameraHandle handle, const char* name) override;
    ErrorCode GetEnumChoices(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                             uint32_t* none) override;
    ErrorCode GetUintRange(CameraHandle handle, const char* name, uint32_t* min, uint32_t* max) override;
    ErrorCode GetFloatRange(CameraHandle handle, const char* name, float* min, float* max) override;
    ErrorCode GetInt64Range(CameraHandle handle, const char* name, int64_t* min, int64_t* max) override;
    ErrorCode RunCommand(CameraHandle handle, const char* name) override;
    ErrorCode GetStringValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                             uint32_t* none) override;
    ErrorCode SetStringValue(CameraHandle handle, const char* name, const char* value) override;
    ErrorCode GetEnumValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                           uint32_t* none) override;
    ErrorCode SetEnumValue(CameraHandle handle, const char* name, const char* value) override;
    ErrorCode GetUintValue(CameraHandle handle, const char* name, uint32_t* value) override;
    ErrorCode SetUintValue(CameraHandle handle, const char* name, uint32_t value) override;
    ErrorCode GetFloatValue(CameraHandle handle, const char* name, float* value) override;
    ErrorCode SetFloatValue(CameraHandle handle, const char* name, float value) override;
    ErrorCode GetInt64Value(CameraHandle handle, const char* name, int64_t* value) override;
    ErrorCode SetInt64Value(CameraHandle handle, const char* name, int64_t value) override;
    ErrorCode GetBoolValue(CameraHandle handle, const char* name, bool* value) override;
    ErrorCode SetBoolValue(CameraHandle handle, const char* name, bool value) override;
    ErrorCode StartCapture(CameraHandle handle) override;
    ErrorCode EndCapture(CameraHandle handle) override;
    ErrorCode GetStreamStatistics(CameraHandle handle, StreamStatistics* statistics) override;
    ErrorCode QueryCapture(CameraHandle handle, bool* started) override;
    ErrorCode QueueFrame(CameraHandle handle, FrameRecord* frame, FrameDoneCallback callback) override;
    ErrorCode ClearFrameQueue(CameraHandle handle) override;
    ErrorCode NegotiatePacketSize(CameraHandle handle, uint32_t largestPacket) override;
    ErrorCode InterpolateBayer(const FrameRecord* frame, void* red, void* green, void* blue,
                               uint32_t pixelPadding, uint32_t linePadding) override;
    ErrorCode ReadRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses, uint32_t* values,
                            uint32_t* none) override;
    ErrorCode WriteRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                             const uint32_t* values, uint32_t* none) override;

    // NetworkSetup (AravisLibraryNetwork.cpp).
    ErrorCode LocateCamera(uint32_t uniqueId, CameraPlace* place) override;
    ErrorCode InspectNetwork(uint32_t uniqueId, CameraNetwork* network) override;
    ErrorCode CheckAddressInUse(uint32_t uniqueId, uint32_t address, bool* inUse) override;
    ErrorCode SuggestAddress(uint32_t uniqueId, uint32_t* address) override;
    ErrorCode ForceIp(uint32_t uniqueId, uint32_t address, uint32_t mask, uint32_t gateway) override;
    ErrorCode ReadPersistentIp(uint32_t uniqueId, PersistentIp* settings) override;
    ErrorCode WritePersistentIp(uint32_t uniqueId, const PersistentIp& settings) override;
    ErrorCode DiagnoseStream(CameraHandle handle, StreamDiagnosis* diagnosis) override;
    ErrorCode CapThroughput(CameraHandle handle, double bytesPerSecond) override;

private:
    // The open camera of a handle, or null.
    std::shared_ptr<CameraConnection> Find(CameraHandle handle);
    // Runs `operation` on the open camera on the caller's thread, for what needs no talk
    // with the camera: ErrBadHandle for an unknown handle, ErrUnplugged for a lost camera
    // unless `evenIfLost`.
    template <typename Operation>
    ErrorCode Locally(CameraHandle handle, Operation&& operation, bool evenIfLost = false);
    // Runs `operation` on the camera's I/O thread with the out-parameters staged, so that
    // a call given up on writes nothing of the caller's: ErrTimeout when it took too long.
    template <typename Operation, typename... Outs>
    ErrorCode Bounded(CameraHandle handle, Operation operation, Outs... outs);
    static void CompleteCancelled(const std::vector<QueuedFrame>& frames);
    void CloseAll();
    // The open camera with this unique id, or null.
    std::shared_ptr<CameraConnection> FindOpen(uint32_t uniqueId);
    // The interface on whose link the camera answers: its subnet's, else the one a broadcast
    // discovery last found it on, else one found now.
    std::optional<HostInterface> LinkOf(uint32_t uniqueId, const CameraPlace& place);
    // Runs `operation` on the camera's I/O thread under control of it: through the program's
    // own open of it when there is one, else through a short open of the library's.
    ErrorCode WithControl(uint32_t uniqueId, const std::function<ErrorCode(CameraConnection&)>& operation);

    std::unique_ptr<DeviceDirectory> m_directory;
    std::unique_ptr<ConnectionReaper> m_reaper;
    std::mutex m_mutex; // guards the table of open cameras
    std::map<uintptr_t, std::shared_ptr<CameraConnection>> m_cameras;
    uintptr_t m_lastHandle = 0;

    std::mutex m_linkMutex;                    // guards the links below
    std::map<uint32_t, HostInterface> m_links; // by unique id, as discovery found them
};

} // namespace camlib::aravis
