#pragma once
// One open camera: the Aravis device with its control channel, its attributes, its
// capture stream, its message channel and the records the program has lent it.
//
// Every Aravis call that talks to the camera runs on the camera's own I/O thread, and the
// caller waits for it at most CallBound: a dead or silent camera holds that thread, never
// the caller's. What needs no talk with the camera (names, information, the frame queue)
// runs on the caller's thread. A GigE Vision camera that stops answering is noticed by a
// watch of ours within a second and a half, after which every call for it fails at once.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "camlib/aravis/AttributeAccess.h"
#include "camlib/aravis/CameraIoThread.h"
#include "camlib/aravis/DeviceDirectory.h"
#include "camlib/aravis/FrameStream.h"
#include "camlib/aravis/GObjectPtr.h"

#include <arv.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace camlib::aravis {

class ConnectionWatch;
class MessageChannel;
class UsbEventChannel;

class CameraConnection {
public:
    // The longest a caller waits for one call to the camera; no wait lasts once the camera
    // is lost.
    static constexpr std::chrono::milliseconds CallBound{250};
    // Opening a stream may take Aravis longer: it first tries packet sizes on the camera.
    static constexpr std::chrono::milliseconds StreamOpenBound{1000};
    // Test packets are tried a dozen times, each waited for up to 30 ms.
    static constexpr std::chrono::milliseconds NegotiateBound{1500};

    // mode: AccessFull or AccessReadOnly. A GigE Vision camera's control privilege is read
    // first: ErrAccessDenied at once when another host controls it and full access was asked
    // for, ErrTimeout when it does not answer.
    static ErrorCode Open(const DeviceEntry& entry, uint32_t mode, DeviceDirectory& directory,
                          std::shared_ptr<CameraConnection>& opened);
    ~CameraConnection();
    CameraConnection(const CameraConnection&) = delete;
    CameraConnection& operator=(const CameraConnection&) = delete;

    // Ends everything that may wait for the camera: the message channel, the watch, the
    // stream, the calls still queued and the device. Seconds for a dead camera, so the
    // library runs it on a thread of its own. The lent records must have been taken back.
    void Close();

    uint32_t UniqueId() const { return m_uniqueId; }
    // Opened with full access, under this host's control.
    bool Writable() const { return m_writable; }
    // The control channel is gone or the camera no longer answers.
    bool Lost() const;

    // Runs `call` on the I/O thread; false when it did not end within `bound`, or the camera
    // was lost first (it then ends on its own). `call` must own what it uses beyond this
    // connection.
    bool RunBounded(std::function<void()> call, std::chrono::milliseconds bound = CallBound);
    // Only on the I/O thread, within RunBounded.
    AttributeAccess& Attributes() { return m_attributes; }
    // Sets the largest stream packet size that the route to the camera carries, the camera
    // allows and `largestPacket` does not pass; where the camera fires GigE Vision test
    // packets, those that arrive decide. Longer than one call: run with NegotiateBound.
    ErrorCode NegotiatePacketSize(uint32_t largestPacket);
    ErrorCode CapThroughput(double bytesPerSecond);
    ErrorCode ReadPersistentIp(PersistentIp* settings);
    ErrorCode WritePersistentIp(const PersistentIp& settings);
    ErrorCode ReadRegisters(uint32_t count, const uint32_t* addresses, uint32_t* values, uint32_t* done);
    ErrorCode WriteRegisters(uint32_t count, const uint32_t* addresses, const uint32_t* values,
                             uint32_t* done);

    // On the caller's thread: names and information never talk to the camera.
    AttributeAccess& LocalAttributes() { return m_attributes; }

    ErrorCode StartCapture();
    // Records still queued stay lent until ClearQueue hands them back.
    ErrorCode EndCapture();
    bool CaptureStarted();
    ErrorCode GetStreamStatistics(StreamStatistics* statistics);
    // What the stream, the host and the camera tell of lost frames; waits for the camera up
    // to a call's bound.
    ErrorCode DiagnoseStream(StreamDiagnosis* diagnosis);
    ErrorCode QueueFrame(FrameRecord* frame, FrameDoneCallback callback);
    // Every lent record, to be completed as cancelled by the caller outside its locks.
    std::vector<QueuedFrame> ClearQueue();

    // Listeners receive the events of the camera's message channel, which is open while
    // there is one; after RemoveEventListener returns, the callback runs no more.
    ErrorCode AddEventListener(EventCallback callback, void* context, CameraHandle handle);
    ErrorCode RemoveEventListener(EventCallback callback);

private:
    CameraConnection(const DeviceEntry& entry, ArvDevice* device, bool writable, DeviceDirectory& directory);
    static void OnControlLost(ArvDevice* device, gpointer self);
    void MarkLost();
    void OpenMessageChannel(CameraHandle handle);
    void OpenUsbEvents(CameraHandle handle);
    void CloseMessageChannel();
    void DeliverEvents(CameraHandle handle, const CameraEventRecord* events, uint32_t count);

    const uint32_t m_uniqueId;
    const DeviceEntry m_entry; // what finds a USB3 Vision camera's event interface
    const uint32_t m_address;  // a GigE Vision camera's IPv4 address (network byte order), else 0
    const bool m_writable;
    GObjectPtr<ArvDevice> m_device;
    DeviceDirectory& m_directory;
    gulong m_controlLostHandler = 0;
    std::atomic<bool> m_lost{false};
    AttributeAccess m_attributes;
    std::unique_ptr<CameraIoThread> m_io;
    std::unique_ptr<ConnectionWatch> m_watch;

    std::mutex m_streamMutex; // guards the stream and the lent records, held briefly
    std::unique_ptr<FrameStream> m_stream;
    std::vector<QueuedFrame> m_lent; // records of a stream that has ended

    std::mutex m_listenerMutex; // held while listeners are called, so removal waits for them
    std::vector<std::pair<EventCallback, void*>> m_eventListeners;
    std::unique_ptr<MessageChannel> m_channel;    // changed only on the caller's thread
    std::unique_ptr<UsbEventChannel> m_usbEvents; // likewise
    std::shared_ptr<uint64_t> m_eventControl;     // a USB3 Vision camera's EIRM control register, once found
};

} // namespace camlib::aravis
