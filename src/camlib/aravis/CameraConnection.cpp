#include "camlib/aravis/CameraConnection.h"

#include "camlib/aravis/AravisErrors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace camlib::aravis {
namespace {

// The local address the host would send to `remote` from: the interface Aravis binds.
std::string LocalAddressFor(const std::string& remote)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(3956);
    if (inet_pton(AF_INET, remote.c_str(), &peer.sin_addr) != 1)
        return {};
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return {};
    sockaddr_in local{};
    socklen_t length = sizeof local;
    const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 &&
                        getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    close(probe);
    char text[INET_ADDRSTRLEN] = {};
    return routed && inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) != nullptr ? text : std::string();
}

// GigE Vision cameras are reached by address, without Aravis's shared device list, so
// that opening one never waits for a discovery scan.
ArvDevice* OpenGigE(const DeviceEntry& entry, ErrorCode& error)
{
    const std::string local = LocalAddressFor(entry.address);
    if (local.empty()) {
        error = ErrNotFound;
        return nullptr;
    }
    GObjectPtr<GInetAddress> interfaceAddress(g_inet_address_new_from_string(local.c_str()));
    GObjectPtr<GInetAddress> deviceAddress(g_inet_address_new_from_string(entry.address.c_str()));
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

// Full access needs the control channel; monitoring must leave it to others.
ErrorCode SettleControl(ArvDevice* device, uint32_t mode)
{
    if (!ARV_IS_GV_DEVICE(device))
        return ErrSuccess;
    ArvGvDevice* gigE = ARV_GV_DEVICE(device);
    if (mode == AccessFull) {
        if (arv_gv_device_is_controller(gigE) || arv_gv_device_take_control(gigE, nullptr))
            return ErrSuccess;
        return ErrAccessDenied;
    }
    if (arv_gv_device_is_controller(gigE))
        arv_gv_device_leave_control(gigE, nullptr);
    return ErrSuccess;
}

} // namespace

ErrorCode CameraConnection::Open(const DeviceEntry& entry, uint32_t mode, DeviceDirectory& directory,
                                 std::unique_ptr<CameraConnection>& opened)
{
    if (mode != AccessFull && mode != AccessReadOnly)
        return ErrBadParameter;
    ErrorCode error = ErrSuccess;
    ArvDevice* device = entry.interfaceType == InterfaceGigE && !entry.address.empty()
                            ? OpenGigE(entry, error)
                            : OpenById(entry, directory, error);
    if (device == nullptr)
        return error;
    GObjectPtr<ArvDevice> owned(device);
    if (ErrorCode control = SettleControl(device, mode); control != ErrSuccess)
        return control;
    opened.reset(new CameraConnection(entry.uniqueId, owned.release(), mode == AccessFull, directory));
    return ErrSuccess;
}

CameraConnection::CameraConnection(uint32_t uniqueId, ArvDevice* device, bool writable,
                                   DeviceDirectory& directory)
    : m_uniqueId(uniqueId), m_device(device), m_directory(directory), m_attributes(device, writable)
{
    m_controlLostHandler = g_signal_connect(device, "control-lost", G_CALLBACK(OnControlLost), this);
}

CameraConnection::~CameraConnection()
{
    if (m_stream)
        m_stream->Close();
    m_stream.reset();
    g_signal_handler_disconnect(m_device.get(), m_controlLostHandler);
    // Releasing the device joins its heartbeat thread, so a loss signal in flight ends first.
    m_device.reset();
    m_directory.ForgetLost(m_uniqueId);
}

// Runs on Aravis's heartbeat thread: only flags and wakes the directory's thread.
void CameraConnection::OnControlLost(ArvDevice*, gpointer self)
{
    auto* connection = static_cast<CameraConnection*>(self);
    connection->m_lost = true;
    connection->m_directory.ReportLost(connection->m_uniqueId);
}

bool CameraConnection::Lost() const
{
    return m_lost || !m_directory.IsPresent(m_uniqueId);
}

ErrorCode CameraConnection::StartCapture()
{
    if (m_stream)
        return ErrBadSequence;
    ErrorCode error = ErrSuccess;
    m_stream = FrameStream::Open(m_device.get(), error);
    return error;
}

ErrorCode CameraConnection::EndCapture()
{
    if (!m_stream)
        return ErrBadSequence;
    for (const QueuedFrame& queued : m_stream->Close())
        m_lent.push_back(queued);
    m_stream.reset();
    return ErrSuccess;
}

ErrorCode CameraConnection::QueueFrame(FrameRecord* frame, FrameDoneCallback callback)
{
    if (!m_stream)
        return ErrBadSequence;
    return m_stream->Queue(frame, callback);
}

std::vector<QueuedFrame> CameraConnection::ClearQueue()
{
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
    ArvGvDevice* gigE = ARV_GV_DEVICE(m_device.get());
    GErrorSlot failure;
    const guint current = arv_gv_device_get_packet_size(gigE, failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    if (current <= largestPacket)
        return ErrSuccess;
    arv_gv_device_set_packet_size(gigE, static_cast<gint>(largestPacket), failure.out());
    return ErrorFromGError(failure.get());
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
    for (uint32_t i = 0; i < count; ++i) {
        GErrorSlot failure;
        if (!arv_device_write_register(m_device.get(), addresses[i], values[i], failure.out()))
            return failure ? ErrorFromGError(failure.get()) : ErrCameraFault;
        if (done != nullptr)
            *done = i + 1;
    }
    return ErrSuccess;
}

// Aravis 0.8 delivers no GigE Vision events, so listeners are kept and never called.
ErrorCode CameraConnection::AddEventListener(EventCallback callback, void* context)
{
    if (callback == nullptr)
        return ErrBadParameter;
    for (auto& listener : m_eventListeners) {
        if (listener.first == callback) {
            listener.second = context;
            return ErrSuccess;
        }
    }
    m_eventListeners.emplace_back(callback, context);
    return ErrSuccess;
}

ErrorCode CameraConnection::RemoveEventListener(EventCallback callback)
{
    auto found = std::find_if(m_eventListeners.begin(), m_eventListeners.end(),
                              [callback](const auto& listener) { return listener.first == callback; });
    if (found == m_eventListeners.end())
        return ErrNotFound;
    m_eventListeners.erase(found);
    return ErrSuccess;
}

} // namespace camlib::aravis
