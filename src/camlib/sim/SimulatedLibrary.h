#pragma once
// Simulated cameras behind the camera access interface: the program's backend without
// hardware, and the test bed of every window.
//
// Behaviour callers rely on:
// - Every operation but StartLibrary gives ErrBadSequence until StartLibrary has run and
//   after StopLibrary (ListCameras then lists nothing). StopLibrary closes every open
//   camera and ends the library's threads; it must not be called from a callback.
// - Link callbacks, event callbacks and frame callbacks run on the library's own
//   threads, never with the library's lock held, so they may call back into it.
// - Handles are opaque values, one per open, never reused. A camera refusing full access
//   (or already opened with full access) answers ErrAccessDenied for AccessFull. With a
//   read-only handle, writes and commands give ErrAccessDenied.
// - Unplugging a camera makes its handles dead: operations give ErrUnplugged, except
//   CloseCamera, RemoveEventListener and ClearFrameQueue, which still do their work.
//   Plugging it again powers it up with the catalogue's values.
// - Attributes: unknown name ErrNotFound, wrong accessor ErrWrongType, outside the range
//   or not a choice ErrOutOfRange, unavailable (its condition unmet) ErrUnavailable,
//   writing a read-only attribute ErrForbidden, reading a write-only one ErrBadParameter.
//   Attributes marked locked ("Width", "Height", "PixelFormat" in the demo) refuse writes
//   with ErrForbidden while acquisition runs. A text buffer too small gives
//   ErrBadParameter; the optional length out receives the bytes needed with the NUL.
//   CheckAttributeValue gives ErrOutOfRange for a value out of its limits and for an
//   "ExposureValue" longer than the frame period of "FrameRate" (and that "FrameRate").
//   "TotalBytesPerFrame", "StatFramesCompleted", "StatFramesDropped", "DeviceTemperature",
//   "TimeStampValue" and "AcquisitionStatus" are computed when read. "AcquisitionStart"
//   while acquiring gives ErrForbidden.
// - Streaming: QueueFrame needs StartCapture first (else ErrBadSequence), refuses a
//   record already queued (ErrBadParameter), a seventeenth record (ErrQueueFull) and a
//   buffer smaller than "TotalBytesPerFrame" (ErrBufferTooSmall). While the capture is
//   started and acquisition runs, the camera's thread completes the oldest record at the
//   frame rate with the test pattern in the current "PixelFormat" (a frame that finds no
//   record is counted in "StatFramesDropped"); a record whose buffer has become too small
//   completes with ErrBufferTooSmall and no pixels. With "AncillaryEnabled" on, the
//   ancillary buffer receives 16 bytes: frame count (32 bits), timestamp (64 bits),
//   exposure (32 bits), little-endian. After EndCapture returns no record completes except
//   through ClearFrameQueue, which completes every queued record with ErrCancelled on the
//   camera's thread and returns after the last callback has returned. A record still
//   queued at CloseCamera is given back to no one: once it returns the library no longer
//   touches it.
// - Events: a library thread delivers batches to the listeners of every open handle of
//   the camera. RemoveEventListener and CloseCamera return only when no callback of that
//   listener is running or will run; so does RemoveLinkListener.
// - Serial port and registers: see SimSerialPort.h. Other register addresses are a plain
//   store of 32-bit words (0 until written; addresses must be multiples of 4). Register
//   calls succeed or fail as a whole.

#include "camlib/CameraLibrary.h"
#include "camlib/NetworkSetup.h"
#include "camlib/sim/FailureInjector.h"
#include "camlib/sim/FrameQueue.h"
#include "camlib/sim/SimCamera.h"
#include "camlib/sim/SimCameraSpec.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace camlib::sim {

class SimulatedLibrary final : public CameraLibrary, public NetworkSetup {
public:
    // Seven cameras: a monochrome and a colour GigE camera, a FireWire camera, one that
    // refuses full access, one without a serial port, one not connected at start that
    // answers DescribeCameraAt at 192.168.1.60 (and is plugged by that lookup), and one on a
    // link-local address outside the host's subnet until its IP is forced.
    static std::vector<SimCameraSpec> DemoCatalogue();
    // The host's one interface on the simulated network: sim0, 192.168.1.10/24.
    static HostInterface HostSide();

    explicit SimulatedLibrary(std::vector<SimCameraSpec> catalogue = DemoCatalogue());
    ~SimulatedLibrary() override;
    SimulatedLibrary(const SimulatedLibrary&) = delete;
    SimulatedLibrary& operator=(const SimulatedLibrary&) = delete;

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

    // NetworkSetup, on the simulated network (SimulatedLibraryNetwork.cpp): the cameras'
    // addresses against HostSide(); a camera that refuses full access stands for one another
    // host controls. Streams have no network to diagnose (ErrNotFound).
    ErrorCode LocateCamera(uint32_t uniqueId, CameraPlace* place) override;
    ErrorCode InspectNetwork(uint32_t uniqueId, CameraNetwork* network) override;
    ErrorCode CheckAddressInUse(uint32_t uniqueId, uint32_t address, bool* inUse) override;
    ErrorCode SuggestAddress(uint32_t uniqueId, uint32_t* address) override;
    ErrorCode ForceIp(uint32_t uniqueId, uint32_t address, uint32_t mask, uint32_t gateway) override;
    ErrorCode ReadPersistentIp(uint32_t uniqueId, PersistentIp* settings) override;
    ErrorCode WritePersistentIp(uint32_t uniqueId, const PersistentIp& settings) override;
    ErrorCode DiagnoseStream(CameraHandle handle, StreamDiagnosis* diagnosis) override;
    // Through the camera's "StreamBytesPerSecond", within its range.
    ErrorCode CapThroughput(CameraHandle handle, double bytesPerSecond) override;

    // Test controls; each is thread-safe.

    // Connects the camera; kind-1 link listeners hear of it from a library thread.
    void Plug(uint32_t uniqueId);
    // Disconnects it; kind-2 listeners hear of it, its open handles become dead.
    void Unplug(uint32_t uniqueId);
    // Makes the operation (the member's name, e.g. "OpenCamera") answer `code`, `times`
    // times or, with -1, until cleared. Checked before anything else the operation does.
    void FailOperation(const std::string& operation, ErrorCode code, int times = -1);
    // The same for one attribute name only; it wins over FailOperation.
    void FailAttribute(const std::string& operation, const std::string& attribute, ErrorCode code,
                       int times = -1);
    void ClearFailures();
    // The next completed frame of the camera gets this status (queued in order).
    void QueueFrameStatus(uint32_t uniqueId, ErrorCode status);
    // Delivers the batch, as it is, to the camera's event listeners from a library thread.
    void QueueEvents(uint32_t uniqueId, std::vector<CameraEventRecord> batch);
    // Holds the serial port's transmit-ready bit low (false) or lets it be set again.
    void SetTransmitReady(uint32_t uniqueId, bool ready);
    // The steady event stream: events on commands and a batch every event period for each
    // camera with listeners. On by default; tests that count events turn it off.
    void SetAutomaticEvents(bool on);
    void SetEventPeriod(std::chrono::milliseconds period);
    // What the device behind the serial port answers to the bytes sent; echo by default.
    // Called on the writing thread without the library's lock.
    void SetSerialDevice(uint32_t uniqueId, std::function<std::string(std::string_view sent)> device);
    // The names of the operations called, oldest first (the last 4096).
    std::vector<std::string> Calls() const;
    void ClearCalls();
    // Waits until every queued link notice and event batch has been delivered; false on timeout.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The camera's clock now, in ticks of its "TimeStampFrequency".
    uint64_t CameraTicks(uint32_t uniqueId) const;

private:
    struct Session;
    struct CameraSlot;
    struct Task;
    struct LinkListener {
        LinkCallback callback;
        uint32_t kind;
        void* context;
    };
    using Lock = std::unique_lock<std::mutex>;

    // Records the call and answers for a stopped library or an injected failure.
    ErrorCode Enter(const char* operation, const char* attribute = nullptr);
    // Enter, then Resolve.
    ErrorCode Begin(const char* operation, CameraHandle handle, Session** session,
                    const char* attribute = nullptr);
    // The live session of a handle: ErrBadHandle, ErrUnplugged.
    ErrorCode Resolve(CameraHandle handle, Session** session);
    ErrorCode ResolveWritable(CameraHandle handle, Session** session);
    Session* FindSession(CameraHandle handle) const;
    CameraSlot* FindSlot(uint32_t uniqueId) const;
    // A connected GigE camera, for the network set-up: ErrNotFound otherwise.
    ErrorCode FindGigE(const char* operation, uint32_t uniqueId, CameraSlot** slot);
    // A GigE camera with an address: one given none stands for one on no network at all.
    static bool OnNetwork(const CameraSlot& slot);
    static bool Reachable(const CameraSlot& slot);
    bool AddressTaken(uint32_t uniqueId, uint32_t address) const;
    bool OnLibraryThread() const;
    // Waits on the library's idle condition, except on a library thread, where waiting
    // could never end.
    void WaitUnlessOnLibraryThread(Lock& lock, const std::function<bool()>& done);

    void PlugLocked(CameraSlot& slot);
    void CloseLocked(Lock& lock, CameraHandle handle);
    void PostRaisedEvents(SimCamera& camera);
    void DispatchLoop();
    void DeliverTask(Lock& lock, Task& task);
    void QueueSteadyEvents();
    void StreamLoop(CameraSlot& slot);
    void DeliverFrame(Lock& lock, CameraSlot& slot, Session& session, uint32_t number);
    void DeliverCancelled(Lock& lock, CameraHandle handle);
    Session* SessionWithCancellations(const CameraSlot& slot) const;
    ErrorCode GetText(CameraHandle handle, const char* operation, const char* name, AttributeType type,
                      char* buffer, uint32_t size, uint32_t* length);
    ErrorCode SetText(CameraHandle handle, const char* operation, const char* name, AttributeType type,
                      const char* value);
    ErrorCode GetInteger(CameraHandle handle, const char* operation, const char* name, AttributeType type,
                         int64_t* value);
    ErrorCode SetInteger(CameraHandle handle, const char* operation, const char* name, AttributeType type,
                         int64_t value);

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;       // something a waiter may wait for has finished
    std::condition_variable m_dispatcher; // work for the dispatch thread
    bool m_started = false;
    bool m_stopping = false;
    std::vector<std::unique_ptr<CameraSlot>> m_cameras;
    std::map<CameraHandle, std::unique_ptr<Session>> m_sessions;
    uintptr_t m_lastHandle = 0;
    std::vector<LinkListener> m_linkListeners;
    std::deque<Task> m_tasks;
    bool m_delivering = false;
    bool m_automaticEvents = true;
    std::chrono::milliseconds m_eventPeriod{1000};
    std::thread m_dispatchThread;
    std::thread::id m_dispatchThreadId;
    FailureInjector m_failures;
    std::deque<std::string> m_calls;
};

} // namespace camlib::sim
