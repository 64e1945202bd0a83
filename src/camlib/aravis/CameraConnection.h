#pragma once
// One open camera: the Aravis device with its control channel, its attributes, its
// capture stream and the records the program has lent it. Lost control (the device's
// heartbeat fails) marks it unplugged at once, so that no later call waits for a
// network timeout.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "camlib/aravis/AttributeAccess.h"
#include "camlib/aravis/DeviceDirectory.h"
#include "camlib/aravis/FrameStream.h"
#include "camlib/aravis/GObjectPtr.h"

#include <arv.h>

#include <atomic>
#include <memory>
#include <vector>

namespace camlib::aravis {

class CameraConnection {
public:
    // mode: AccessFull or AccessReadOnly. Fails with ErrAccessDenied when another host
    // controls the camera and full access was asked for.
    static ErrorCode Open(const DeviceEntry& entry, uint32_t mode, DeviceDirectory& directory,
                          std::unique_ptr<CameraConnection>& opened);
    ~CameraConnection();
    CameraConnection(const CameraConnection&) = delete;
    CameraConnection& operator=(const CameraConnection&) = delete;

    uint32_t UniqueId() const { return m_uniqueId; }
    // The control channel is gone or the camera no longer answers discovery.
    bool Lost() const;
    AttributeAccess& Attributes() { return m_attributes; }

    ErrorCode StartCapture();
    // Records still queued stay lent until ClearQueue hands them back.
    ErrorCode EndCapture();
    bool CaptureStarted() const { return m_stream != nullptr; }
    ErrorCode QueueFrame(FrameRecord* frame, FrameDoneCallback callback);
    // Every lent record, to be completed as cancelled by the caller outside its locks.
    std::vector<QueuedFrame> ClearQueue();
    ErrorCode NegotiatePacketSize(uint32_t largestPacket);

    ErrorCode ReadRegisters(uint32_t count, const uint32_t* addresses, uint32_t* values, uint32_t* done);
    ErrorCode WriteRegisters(uint32_t count, const uint32_t* addresses, const uint32_t* values,
                             uint32_t* done);

    ErrorCode AddEventListener(EventCallback callback, void* context);
    ErrorCode RemoveEventListener(EventCallback callback);

private:
    CameraConnection(uint32_t uniqueId, ArvDevice* device, bool writable, DeviceDirectory& directory);
    static void OnControlLost(ArvDevice* device, gpointer self);

    const uint32_t m_uniqueId;
    GObjectPtr<ArvDevice> m_device;
    DeviceDirectory& m_directory;
    gulong m_controlLostHandler = 0;
    std::atomic<bool> m_lost{false};
    AttributeAccess m_attributes;
    std::unique_ptr<FrameStream> m_stream;
    std::vector<QueuedFrame> m_lent; // records of a stream that has ended
    std::vector<std::pair<EventCallback, void*>> m_eventListeners;
};

} // namespace camlib::aravis
