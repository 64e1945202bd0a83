#include "camlib/aravis/CameraConnection.h"

#include "camlib/aravis/AravisErrors.h"
#include "camlib/aravis/ConnectionWatch.h"
#include "camlib/aravis/GvcpClient.h"
#include "camlib/aravis/GvcpWire.h"
#include "camlib/aravis/HostNetwork.h"
#include "camlib/aravis/IpConfiguration.h"
#include "camlib/aravis/MessageChannel.h"
#include "camlib/aravis/UdpSocket.h"
#include "camlib/aravis/UsbEventChannel.h"
#include "camlib/aravis/UsbProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace camlib::aravis {
namespace {

// GigE Vision bootstrap registers.
constexpr uint32_t ControlPrivilegeRegister = 0x0a00;
constexpr uint32_t ControlPrivilegeHeld = 0x3; // exclusive or control access
constexpr uint32_t MessageChannelPortRegister = 0x0b00;
constexpr uint32_t MessageChannelAddressRegister = 0x0b10;
// Aravis defines these for every GigE Vision device whose description lacks them.
constexpr const char* PacketSizeFeature = "GevSCPSPacketSize";
constexpr const char* FireTestPacketFeature = "GevSCPSFireTestPacket";
// In bytes a second, where the camera lets its rate be capped, and its switch.
constexpr const char* ThroughputLimitFeature = "DeviceLinkThroughputLimit";
constexpr const char* ThroughputLimitModeFeature = "DeviceLinkThroughputLimitMode";
// The gap between a stream's packets, in ticks of the camera's timestamp clock.
constexpr const char* PacketDelayFeature = "GevSCPD";
// What a GigE Vision link carries when its interface does not tell.
constexpr int64_t DefaultLinkMbps = 1000;
// USB3 Vision: the SBRM's address in the ABRM, the EIRM's in the SBRM, and the EIRM's
// control register, whose lowest bit enables the event interface.
constexpr uint64_t SbrmAddressRegister = 0x01d8;
constexpr uint64_t EirmAddressInSbrm = 0x002c;
constexpr uint32_t EventInterfaceEnable = 0x1;
// The ABRM's first register, which every USB3 Vision camera answers.
constexpr uint64_t GenCpVersionRegister = 0x0000;

GInetAddress* InetAddress(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr value{};
    value.s_addr = address;
    inet_ntop(AF_INET, &value, text, sizeof text);
    return g_inet_address_new_from_string(text);
}

// Another host's control makes full access impossible, and Aravis would retry its ignored
// request for seconds; ask first, with a read any host may make.
ErrorCode CheckPrivilege(uint32_t address, uint32_t mode)
{
    const GvcpClient::Reply reply =
        GvcpClient(address).ReadRegister(ControlPrivilegeRegister, CameraConnection::CallBound);
    switch (reply.outcome) {
    case GvcpClient::Outcome::Silent:
        return ErrTimeout;
    case GvcpClient::Outcome::Refused: // exclusive access elsewhere refuses even reads
        return ErrAccessDenied;
    case GvcpClient::Outcome::Answered:
        break;
    }
    return mode == AccessFull && (reply.value & ControlPrivilegeHeld) != 0 ? ErrAccessDenied : ErrSuccess;
}

// GigE Vision cameras are reached by address, without Aravis's shared device list, so
// that opening one never waits for a discovery scan.
ArvDevice* OpenGigE(uint32_t address, ErrorCode& error)
{
    const uint32_t local = LocalAddressFor(address);
    if (local == 0) {
        error = ErrNotFound;
        return nullptr;
    }
    GObjectPtr<GInetAddress> interfaceAddress(InetAddress(local));
    GObjectPtr<GInetAddress> deviceAddress(InetAddress(address));
    GErrorSlot failure;
    ArvDevice* device = arv_gv_device_new(interfaceAddress.get(), deviceAddress.get(), failure.out());
    error = device != nullptr ? ErrSuccess : (failure ? ErrorFromGError(failure.get()) : ErrCameraFault);
    return device;
}

ArvDevice* OpenById(const DeviceEntry& entry, DeviceDirectory& directory, ErrorCode& error)
{
    GErrorSlot failure;
    ArvDevice* device = nullptr;
    {
        std::scoped_lock lock(directory.SystemMutex());
        device = arv_open_device(entry.deviceId.c_str(), failure.out());
    }
    error = device != nullptr ? ErrSuccess : (failure ? ErrorFromGError(failure.get()) : ErrNotFound);
    return device;
}

// Aravis asks for control as it opens a GigE Vision device. Full access needs it, and is
// not asked for again; monitoring must leave it to others.
ErrorCode SettleControl(ArvDevice* device, uint32_t mode)
{
    if (!ARV_IS_GV_DEVICE(device))
        return ErrSuccess;
    ArvGvDevice* gigE = ARV_GV_DEVICE(device);
    if (mode == AccessFull)
        return arv_gv_device_is_controller(gigE) ? ErrSuccess : ErrAccessDenied;
    if (arv_gv_device_is_controller(gigE))
        arv_gv_device_leave_control(gigE, nullptr);
    return ErrSuccess;
}

} // namespace

ErrorCode CameraConnection::Open(const DeviceEntry& entry, uint32_t mode, DeviceDirectory& directory,
                                 std::shared_ptr<CameraConnection>& opened)
{
    if (mode != AccessFull && mode != AccessReadOnly)
        return ErrBadParameter;
    const bool gigE = entry.interfaceType == InterfaceGigE && entry.interfaceId != 0;
    if (gigE) {
        if (ErrorCode privilege = CheckPrivilege(entry.interfaceId, mode); privilege != ErrSuccess)
            return privilege;
    }
    if (entry.interfaceType == InterfaceUsb3) {
        // Aravis would claim a held camera's interface and say only "protocol error", and
        // would load a description of any size its manifest claims.
        if (ErrorCode usable = UsbProbe::Check(entry.vendor, entry.model, entry.serial, CallBound);
            usable != ErrSuccess)
            return usable;
    }
    ErrorCode error = ErrSuccess;
    ArvDevice* device = gigE ? OpenGigE(entry.interfaceId, error) : OpenById(entry, directory, error);
    if (device == nullptr)
        return error;
    GObjectPtr<ArvDevice> owned(device);
    if (ErrorCode control = SettleControl(device, mode); control != ErrSuccess)
        return control;
    opened.reset(new CameraConnection(entry, owned.release(), mode == AccessFull, directory));
    return ErrSuccess;
}

CameraConnection::CameraConnection(const DeviceEntry& entry, ArvDevice* device, bool writable,
                                   DeviceDirectory& directory)
    : m_uniqueId(entry.uniqueId), m_entry(entry), m_address(ARV_IS_GV_DEVICE(device) ? entry.interfaceId : 0),
      m_writable(writable), m_device(device), m_directory(directory), m_attributes(device, writable),
      m_io(std::make_unique<CameraIoThread>())
{
    // What the description lets be cached is read once, until written or invalidated; a
    // monitor keeps reading, as the controlling host may change anything.
    if (writable)
        arv_device_set_register_cache_policy(device, ARV_REGISTER_CACHE_POLICY_ENABLE);
    m_controlLostHandler = g_signal_connect(device, "control-lost", G_CALLBACK(OnControlLost), this);
    if (m_address != 0)
        m_watch = std::make_unique<ConnectionWatch>(ConnectionWatch::GigEQuestion(m_address),
                                                    [this] { MarkLost(); });
    else if (ARV_IS_UV_DEVICE(device))
        m_watch = std::make_unique<ConnectionWatch>(
            [device] {
                guint32 version = 0;
                return arv_device_read_register(device, GenCpVersionRegister, &version, nullptr) == TRUE;
            },
            [this] { MarkLost(); });
}

CameraConnection::~CameraConnection()
{
    Close();
}

void CameraConnection::Close()
{
    if (!m_device)
        return;
    CloseMessageChannel();
    m_watch.reset();
    std::unique_ptr<FrameStream> stream;
    {
        std::scoped_lock lock(m_streamMutex);
        stream = std::move(m_stream);
    }
    if (stream)
        stream->Stop();
    stream.reset();
    m_io.reset(); // runs what is queued, and waits for a call still talking to a silent camera
    g_signal_handler_disconnect(m_device.get(), m_controlLostHandler);
    // Releasing the device joins its heartbeat thread, so a loss signal in flight ends first.
    m_device.reset();
    m_directory.ForgetLost(m_uniqueId);
}

// Runs on Aravis's heartbeat thread: only flags and tells the directory.
void CameraConnection::OnControlLost(ArvDevice*, gpointer self)
{
    static_cast<CameraConnection*>(self)->MarkLost();
}

void CameraConnection::MarkLost()
{
    if (!m_lost.exchange(true))
        m_directory.ReportLost(m_uniqueId);
}

bool CameraConnection::Lost() const
{
    return m_lost || !m_directory.IsPresent(m_uniqueId);
}

bool CameraConnection::RunBounded(std::function<void()> call, std::chrono::milliseconds bound)
{
    return m_io->Run(std::move(call), bound, [this] { return Lost(); });
}

ErrorCode CameraConnection::StartCapture()
{
    if (CaptureStarted())
        return ErrBadSequence;
    // A monitor has no stream channel of its own: the controlling host owns it.
    if (!m_writable && ARV_IS_GV_DEVICE(m_device.get()))
        return ErrAccessDenied;
    struct Opening {
        ErrorCode error = ErrSuccess;
        std::unique_ptr<FrameStream> stream;
    };
    // A stream opened after the caller stopped waiting is closed with the call, on the I/O thread.
    auto opening = std::make_shared<Opening>();
    ArvDevice* device = m_device.get();
    if (!RunBounded([opening, device] { opening->stream = FrameStream::Open(device, opening->error); },
                    StreamOpenBound))
        return Lost() ? ErrUnplugged : ErrTimeout;
    if (!opening->stream)
        return opening->error;
    std::scoped_lock lock(m_streamMutex);
    m_stream = std::move(opening->stream);
    return ErrSuccess;
}

ErrorCode CameraConnection::EndCapture()
{
    std::shared_ptr<FrameStream> stream;
    {
        std::scoped_lock lock(m_streamMutex);
        if (!m_stream)
            return ErrBadSequence;
        for (const QueuedFrame& queued : m_stream->Stop())
            m_lent.push_back(queued);
        stream = std::move(m_stream);
    }
    // Its end tells the camera, which may not answer: not on the caller's thread.
    m_io->Post([stream]() mutable { stream.reset(); });
    return ErrSuccess;
}

bool CameraConnection::CaptureStarted()
{
    std::scoped_lock lock(m_streamMutex);
    return m_stream != nullptr;
}

ErrorCode CameraConnection::GetStreamStatistics(StreamStatistics* statistics)
{
    std::scoped_lock lock(m_streamMutex);
    if (!m_stream)
        return ErrBadSequence;
    *statistics = m_stream->Statistics();
    return ErrSuccess;
}

ErrorCode CameraConnection::QueueFrame(FrameRecord* frame, FrameDoneCallback callback)
{
    std::scoped_lock lock(m_streamMutex);
    if (!m_stream)
        return ErrBadSequence;
    return m_stream->Queue(frame, callback);
}

std::vector<QueuedFrame> CameraConnection::ClearQueue()
{
    std::scoped_lock lock(m_streamMutex);
    std::vector<QueuedFrame> cleared = std::move(m_lent);
    m_lent.clear();
    if (m_stream) {
        for (const QueuedFrame& queued : m_stream->Cancel())
            cleared.push_back(queued);
    }
    return cleared;
}

ErrorCode CameraConnection::NegotiatePacketSize(uint32_t largestPacket)
{
    if (!ARV_IS_GV_DEVICE(m_device.get()) || largestPacket == 0)
        return ErrSuccess;
    // The controlling host owns the stream's settings.
    if (!m_writable)
        return ErrAccessDenied;
    ArvDevice* device = m_device.get();
    GErrorSlot failure;
    gint64 minimum = 0, maximum = 0;
    arv_device_get_integer_feature_bounds(device, PacketSizeFeature, &minimum, &maximum, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    const gint64 increment =
        std::max<gint64>(1, arv_device_get_integer_feature_increment(device, PacketSizeFeature, nullptr));
    gint64 ceiling = std::min<gint64>(maximum, largestPacket);
    if (const uint32_t mtu = PathMtu(m_address); mtu != 0)
        ceiling = std::min<gint64>(ceiling, mtu);
    // The sizes a camera takes run from its minimum in steps of its increment.
    ceiling = minimum + (std::max<gint64>(ceiling, minimum) - minimum) / increment * increment;
    arv_device_set_integer_feature_value(device, PacketSizeFeature, ceiling, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    if (arv_device_get_feature(device, FireTestPacketFeature) == nullptr)
        return ErrSuccess;
    // Test packets sent with DoNotFragment find what the switches between carry. Aravis's
    // search goes on up to the camera's maximum, which the caller's bound may lie under.
    const guint tested = arv_gv_device_auto_packet_size(ARV_GV_DEVICE(device), failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    if (tested > ceiling)
        arv_device_set_integer_feature_value(device, PacketSizeFeature, ceiling, failure.out());
    return ErrorFromGError(failure.get());
}

ErrorCode CameraConnection::CapThroughput(double bytesPerSecond)
{
    ArvDevice* device = m_device.get();
    if (!ARV_IS_GV_DEVICE(device))
        return ErrNotFound;
    if (!m_writable)
        return ErrAccessDenied;
    GErrorSlot failure;
    if (arv_device_get_feature(device, ThroughputLimitFeature) != nullptr) {
        if (arv_device_get_feature(device, ThroughputLimitModeFeature) != nullptr)
            arv_device_set_string_feature_value(device, ThroughputLimitModeFeature, "On", failure.out());
        gint64 low = 0, high = 0;
        if (!failure)
            arv_device_get_integer_feature_bounds(device, ThroughputLimitFeature, &low, &high, failure.out());
        if (!failure)
            arv_device_set_integer_feature_value(device, ThroughputLimitFeature,
                                                 std::clamp<gint64>(gint64(bytesPerSecond), low, high),
                                                 failure.out());
        return ErrorFromGError(failure.get());
    }
    if (arv_device_get_feature(device, PacketDelayFeature) == nullptr)
        return ErrNotFound;
    // Each packet takes packet / link seconds on the wire; a gap makes it packet / rate.
    const gint64 packet = arv_device_get_integer_feature_value(device, PacketSizeFeature, failure.out());
    const double ticks =
        failure ? 0 : double(arv_gv_device_get_timestamp_tick_frequency(ARV_GV_DEVICE(device), nullptr));
    double link = double(DefaultLinkMbps) * 125000.0;
    const uint32_t local = LocalAddressFor(m_address);
    for (const HostInterface& host : ListHostInterfaces()) {
        if (host.address == local && host.speedMbps > 0)
            link = double(host.speedMbps) * 125000.0;
    }
    if (failure || packet <= 0 || ticks <= 0)
        return failure ? ErrorFromGError(failure.get()) : ErrNotFound;
    const double gap = std::max(0.0, double(packet) / bytesPerSecond - double(packet) / link);
    gint64 low = 0, high = 0;
    arv_device_get_integer_feature_bounds(device, PacketDelayFeature, &low, &high, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    arv_device_set_integer_feature_value(device, PacketDelayFeature,
                                         std::clamp<gint64>(gint64(gap * ticks), low, high), failure.out());
    return ErrorFromGError(failure.get());
}

ErrorCode CameraConnection::ReadPersistentIp(PersistentIp* settings)
{
    if (!ARV_IS_GV_DEVICE(m_device.get()))
        return ErrNotFound;
    return aravis::ReadPersistentIp(m_device.get(), settings);
}

ErrorCode CameraConnection::WritePersistentIp(const PersistentIp& settings)
{
    if (!ARV_IS_GV_DEVICE(m_device.get()))
        return ErrNotFound;
    if (!m_writable)
        return ErrAccessDenied;
    return aravis::WritePersistentIp(m_device.get(), settings);
}

ErrorCode CameraConnection::DiagnoseStream(StreamDiagnosis* diagnosis)
{
    if (diagnosis == nullptr)
        return ErrBadParameter;
    StreamDiagnosis found;
    uint16_t port = 0;
    {
        std::scoped_lock lock(m_streamMutex);
        if (!m_stream)
            return ErrBadSequence;
        m_stream->Diagnose(found);
        port = m_stream->Port();
    }
    if (m_address != 0) {
        const uint32_t local = LocalAddressFor(m_address);
        for (const HostInterface& host : ListHostInterfaces()) {
            if (host.address == local)
                found.host = host;
        }
        found.plainSocket = !CanOpenPacketSockets();
        if (const auto socket = FindUdpSocket(port)) {
            found.socketBuffer = socket->receiveBuffer;
            found.socketDrops = socket->drops;
        }
        found.socketBufferLimit = ReadReceiveBufferLimit();
    }
    // What the camera itself says; a camera that does not answer in time leaves them unknown.
    struct Read {
        uint32_t packetSize = 0;
        uint32_t payloadSize = 0;
        int64_t throughputLimit = -1;
    };
    auto read = std::make_shared<Read>();
    ArvDevice* device = m_device.get();
    if (RunBounded([read, device] {
            const auto value = [device](const char* name) -> gint64 {
                if (arv_device_get_feature(device, name) == nullptr)
                    return -1;
                GErrorSlot failure;
                const gint64 got = arv_device_get_integer_feature_value(device, name, failure.out());
                return failure ? -1 : got;
            };
            read->packetSize = uint32_t(std::max<gint64>(0, value(PacketSizeFeature)));
            read->payloadSize = uint32_t(std::max<gint64>(0, value("PayloadSize")));
            read->throughputLimit = value(ThroughputLimitFeature);
        })) {
        found.packetSize = read->packetSize;
        found.payloadSize = read->payloadSize;
        found.throughputLimit = read->throughputLimit;
    }
    *diagnosis = found;
    return ErrSuccess;
}

ErrorCode CameraConnection::ReadRegisters(uint32_t count, const uint32_t* addresses, uint32_t* values,
                                          uint32_t* done)
{
    if (count != 0 && (addresses == nullptr || values == nullptr))
        return ErrBadParameter;
    for (uint32_t i = 0; i < count; ++i) {
        GErrorSlot failure;
        guint32 value = 0;
        if (!arv_device_read_register(m_device.get(), addresses[i], &value, failure.out()))
            return failure ? ErrorFromGError(failure.get()) : ErrCameraFault;
        values[i] = value;
        if (done != nullptr)
            *done = i + 1;
    }
    return ErrSuccess;
}

ErrorCode CameraConnection::WriteRegisters(uint32_t count, const uint32_t* addresses, const uint32_t* values,
                                           uint32_t* done)
{
    if (count != 0 && (addresses == nullptr || values == nullptr))
        return ErrBadParameter;
    // A register written past the description may change what any feature shows.
    arv_device_set_register_cache_policy(m_device.get(), ARV_REGISTER_CACHE_POLICY_DISABLE);
    for (uint32_t i = 0; i < count; ++i) {
        GErrorSlot failure;
        if (!arv_device_write_register(m_device.get(), addresses[i], values[i], failure.out()))
            return failure ? ErrorFromGError(failure.get()) : ErrCameraFault;
        if (done != nullptr)
            *done = i + 1;
    }
    return ErrSuccess;
}

ErrorCode CameraConnection::AddEventListener(EventCallback callback, void* context, CameraHandle handle)
{
    if (callback == nullptr)
        return ErrBadParameter;
    {
        std::scoped_lock lock(m_listenerMutex);
        auto found = std::find_if(m_eventListeners.begin(), m_eventListeners.end(),
                                  [callback](const auto& listener) { return listener.first == callback; });
        if (found != m_eventListeners.end()) {
            found->second = context;
            return ErrSuccess;
        }
        m_eventListeners.emplace_back(callback, context);
    }
    if (!m_channel)
        OpenMessageChannel(handle);
    return ErrSuccess;
}

ErrorCode CameraConnection::RemoveEventListener(EventCallback callback)
{
    bool none = false;
    {
        std::scoped_lock lock(m_listenerMutex);
        auto found = std::find_if(m_eventListeners.begin(), m_eventListeners.end(),
                                  [callback](const auto& listener) { return listener.first == callback; });
        if (found == m_eventListeners.end())
            return ErrNotFound;
        m_eventListeners.erase(found);
        none = m_eventListeners.empty();
    }
    if (none)
        CloseMessageChannel();
    return ErrSuccess;
}

// Only the controlling host may point a camera's message channel; a camera without one
// ignores the registers or refuses them, and then simply sends nothing.
void CameraConnection::OpenMessageChannel(CameraHandle handle)
{
    if (!m_writable || Lost())
        return;
    if (m_address == 0) {
        if (ARV_IS_UV_DEVICE(m_device.get()))
            OpenUsbEvents(handle);
        return;
    }
    m_channel = MessageChannel::Open(LocalAddressFor(m_address), m_address,
                                     [this, handle](const CameraEventRecord* events, uint32_t count) {
                                         DeliverEvents(handle, events, count);
                                     });
    if (!m_channel)
        return;
    const uint32_t destination = ntohl(m_channel->LocalAddress());
    const uint32_t port = m_channel->Port();
    ArvDevice* device = m_device.get();
    RunBounded([device, destination, port] {
        arv_device_write_register(device, MessageChannelAddressRegister, destination, nullptr);
        arv_device_write_register(device, MessageChannelPortRegister, port, nullptr);
    });
}

// Aravis reads no events of a USB3 Vision camera: its event interface is ours, beside
// Aravis's claim of the control and stream interfaces, and enabled through its EIRM.
void CameraConnection::OpenUsbEvents(CameraHandle handle)
{
    m_usbEvents = UsbEventChannel::Open(m_entry.vendor, m_entry.model, m_entry.serial,
                                        [this, handle](const CameraEventRecord* events, uint32_t count) {
                                            DeliverEvents(handle, events, count);
                                        });
    if (!m_usbEvents)
        return;
    auto control = std::make_shared<uint64_t>(0);
    m_eventControl = control;
    ArvDevice* device = m_device.get();
    RunBounded([device, control] {
        guint64 sbrm = 0;
        guint64 eirm = 0;
        if (arv_device_read_memory(device, SbrmAddressRegister, sizeof sbrm, &sbrm, nullptr) &&
            arv_device_read_memory(device, GUINT64_FROM_LE(sbrm) + EirmAddressInSbrm, sizeof eirm, &eirm,
                                   nullptr) &&
            eirm != 0 &&
            arv_device_write_register(device, GUINT64_FROM_LE(eirm), EventInterfaceEnable, nullptr))
            *control = GUINT64_FROM_LE(eirm);
    });
}

void CameraConnection::CloseMessageChannel()
{
    if (!m_channel && !m_usbEvents)
        return;
    const bool usb = m_usbEvents != nullptr;
    m_channel.reset();
    m_usbEvents.reset();
    if (Lost())
        return;
    ArvDevice* device = m_device.get();
    if (usb) {
        m_io->Post([device, control = m_eventControl] {
            if (*control != 0)
                arv_device_write_register(device, *control, 0, nullptr);
        });
        return;
    }
    m_io->Post([device] { arv_device_write_register(device, MessageChannelPortRegister, 0, nullptr); });
}

void CameraConnection::DeliverEvents(CameraHandle handle, const CameraEventRecord* events, uint32_t count)
{
    std::scoped_lock lock(m_listenerMutex);
    for (const auto& [callback, context] : m_eventListeners)
        callback(context, handle, events, count);
}

} // namespace camlib::aravis
