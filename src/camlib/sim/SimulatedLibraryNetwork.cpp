// The simulated cameras' network: one host interface, the cameras' addresses against it, the
// temporary and persistent IP configuration, as GigE Vision cameras have them.

#include "camlib/Ipv4.h"
#include "camlib/sim/SimulatedLibraryState.h"

#include <algorithm>

namespace camlib::sim {
namespace {

// Stored in the byte order Ipv4() gives; SuggestAddress converts with ToHost before it counts
// through addresses.
constexpr uint32_t HostAddress = Ipv4(192, 168, 1, 10);
constexpr uint32_t HostMask = Ipv4(255, 255, 255, 0);
constexpr uint32_t HostMtu = 9000;
constexpr int64_t HostSpeedMbps = 1000;
constexpr const char* ThroughputAttribute = "StreamBytesPerSecond";

// A locally administered MAC made of the unique id.
std::array<uint8_t, 6> MacOf(uint32_t uniqueId)
{
    // The id follows highest byte first, so distinct ids give distinct MACs: 0x01020304 becomes
    // 02:53:01:02:03:04.
    return {0x02,
            0x53,
            uint8_t(uniqueId >> 24),
            uint8_t(uniqueId >> 16),
            uint8_t(uniqueId >> 8),
            uint8_t(uniqueId)};
}

} // namespace

bool SimulatedLibrary::OnNetwork(const CameraSlot& slot)
{
    // An address of 0 stands for no network settings, and a FireWire camera stays off the network
    // even if its slot holds an address.
    return slot.address != 0 && slot.camera->Spec().interfaceType != InterfaceFireWire;
}

HostInterface SimulatedLibrary::HostSide()
{
    return {"sim0", 2, HostAddress, HostMask, HostMtu, HostSpeedMbps};
}

bool SimulatedLibrary::Reachable(const CameraSlot& slot)
{
    return !OnNetwork(slot) || ipv4::Subnet{HostAddress, HostMask}.Contains(slot.address);
}

bool SimulatedLibrary::AddressTaken(uint32_t uniqueId, uint32_t address) const
{
    // The asking camera is left out by its id, so its own current address counts as free to it.
    // Connection is not looked at: an unplugged camera still in m_cameras keeps its address taken.
    return address == HostAddress || std::any_of(m_cameras.begin(), m_cameras.end(), [&](const auto& other) {
               return other->camera->Spec().uniqueId != uniqueId && other->address == address;
           });
}

ErrorCode SimulatedLibrary::FindGigE(const char* operation, uint32_t uniqueId, CameraSlot** slot)
{
    // The callers here take m_mutex first. They may use *slot only after ErrSuccess: on
    // ErrNotFound it can be null or point to an unplugged or FireWire camera, and if Enter fails
    // it is not written.
    if (const ErrorCode code = Enter(operation)) {
        return code;
    }
    *slot = FindSlot(uniqueId);
    // The null test has to come first, as the other two go through the slot.
    if (*slot == nullptr || !(*slot)->camera->IsConnected() || !OnNetwork(**slot)) {
        return ErrNotFound;
    }
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::LocateCamera(uint32_t uniqueId, CameraPlace* place)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("LocateCamera")) {
        return code;
    }
    const CameraSlot* slot = FindSlot(uniqueId);
    // A null place wins over a missing camera here; the calls built on FindGigE look for the
    // camera first and check their pointers afterwards.
    if (place == nullptr || slot == nullptr || !slot->camera->IsConnected()) {
        return place == nullptr ? ErrBadParameter : ErrNotFound;
    }
    *place = CameraPlace{};
    place->interfaces = {HostSide()};
    // Success with just the interface list filled in: for a camera off the network the other
    // fields keep their defaults.
    if (!OnNetwork(*slot)) {
        return ErrSuccess;
    }
    place->gigE = true;
    place->address = slot->address;
    const auto mac = MacOf(uniqueId);
    // Six pairs of hex digits, five colons and the closing null make 18.
    char text[18] = {};
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    place->mac = text;
    place->reachable = Reachable(*slot);
    // When the camera is outside the host's subnet, host keeps its default, since no interface
    // leads to it.
    if (place->reachable) {
        place->host = HostSide();
    }
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::InspectNetwork(uint32_t uniqueId, CameraNetwork* network)
{
    Lock lock(m_mutex);
    CameraSlot* slot = nullptr;
    if (const ErrorCode code = FindGigE("InspectNetwork", uniqueId, &slot)) {
        return code;
    }
    if (network == nullptr) {
        return ErrBadParameter;
    }
    *network = CameraNetwork{};
    network->mac = MacOf(uniqueId);
    network->address = slot->address;
    network->mask = slot->mask;
    network->gateway = slot->gateway;
    network->configSupported = IpConfigPersistent | IpConfigDhcp | IpConfigLinkLocal;
    // Link-local is reported as on under every scheme: a persistent scheme gives link-local and
    // persistent together, a link-local scheme gives link-local alone.
    network->configCurrent =
        IpConfigLinkLocal | (slot->persistent.scheme == IpConfigLinkLocal ? 0 : slot->persistent.scheme);
    network->host = HostSide();
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::CheckAddressInUse(uint32_t uniqueId, uint32_t address, bool* inUse)
{
    Lock lock(m_mutex);
    CameraSlot* slot = nullptr;
    if (const ErrorCode code = FindGigE("CheckAddressInUse", uniqueId, &slot)) {
        return code;
    }
    // Address 0 is refused because in a slot it means that there is no address.
    if (inUse == nullptr || address == 0) {
        return ErrBadParameter;
    }
    *inUse = AddressTaken(uniqueId, address);
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::SuggestAddress(uint32_t uniqueId, uint32_t* address)
{
    Lock lock(m_mutex);
    CameraSlot* slot = nullptr;
    if (const ErrorCode code = FindGigE("SuggestAddress", uniqueId, &slot)) {
        return code;
    }
    if (address == nullptr) {
        return ErrBadParameter;
    }
    const ipv4::Subnet subnet{HostAddress, HostMask};
    for (uint32_t candidate = ipv4::ToHost(subnet.Broadcast()) - 1;
         candidate > ipv4::ToHost(subnet.Network()); --candidate) {
        if (!AddressTaken(uniqueId, ipv4::FromHost(candidate))) {
            *address = ipv4::FromHost(candidate);
            return ErrSuccess;
        }
    }
    return ErrNotFound;
}

ErrorCode SimulatedLibrary::ForceIp(uint32_t uniqueId, uint32_t address, uint32_t mask, uint32_t gateway)
{
    Lock lock(m_mutex);
    CameraSlot* slot = nullptr;
    if (const ErrorCode code = FindGigE("ForceIp", uniqueId, &slot)) {
        return code;
    }
    if (address == 0 || !ipv4::IsNetmask(mask)) {
        return ErrBadParameter;
    }
    // One open session on this camera is enough to refuse, whatever its access mode, so the
    // address does not change under a session.
    const bool open = std::any_of(m_sessions.begin(), m_sessions.end(),
                                  [&](const auto& entry) { return entry.second->slot == slot; });
    if (open || slot->camera->Spec().refusesFullAccess) {
        return ErrAccessDenied;
    }
    // Changes the current settings and leaves slot->persistent alone. An address outside the
    // host's subnet is accepted; while the camera stays there, ReadPersistentIp and
    // WritePersistentIp return ErrTimeout.
    slot->address = address;
    slot->mask = mask;
    slot->gateway = gateway;
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::ReadPersistentIp(uint32_t uniqueId, PersistentIp* settings)
{
    Lock lock(m_mutex);
    CameraSlot* slot = nullptr;
    if (const ErrorCode code = FindGigE("ReadPersistentIp", uniqueId, &slot)) {
        return code;
    }
    if (settings == nullptr) {
        return ErrBadParameter;
    }
    // Reachability comes before access, so a camera that fails both reports the timeout.
    if (!Reachable(*slot)) {
        return ErrTimeout;
    }
    if (slot->camera->Spec().refusesFullAccess) {
        return ErrAccessDenied;
    }
    *settings = slot->persistent;
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::WritePersistentIp(uint32_t uniqueId, const PersistentIp& settings)
{
    Lock lock(m_mutex);
    CameraSlot* slot = nullptr;
    if (const ErrorCode code = FindGigE("WritePersistentIp", uniqueId, &slot)) {
        return code;
    }
    if (!Reachable(*slot)) {
        return ErrTimeout;
    }
    if (slot->camera->Spec().refusesFullAccess) {
        return ErrAccessDenied;
    }
    if (settings.scheme == IpConfigPersistent) {
        // The address is tested within the subnet of its own mask, not the host's, so settings for
        // another network can be stored.
        if (!ipv4::IsNetmask(settings.mask) ||
            !ipv4::Subnet{settings.address, settings.mask}.IsHostAddress(settings.address)) {
            return ErrBadParameter;
        }
        // The current slot->address is untouched, so the camera is as reachable after the write as
        // before.
        slot->persistent = settings;
    } else {
        // The stored address, mask and gateway survive a change to another scheme.
        slot->persistent.scheme = settings.scheme;
    }
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::DiagnoseStream(CameraHandle handle, StreamDiagnosis*)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("DiagnoseStream", handle, &session)) {
        return code;
    }
    return ErrNotFound;
}

ErrorCode SimulatedLibrary::CapThroughput(CameraHandle handle, double bytesPerSecond)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("CapThroughput", handle, &session)) {
        return code;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(bytesPerSecond > 0)) {
        return ErrBadParameter;
    }
    if (session->mode != AccessFull) {
        return ErrAccessDenied;
    }
    SimCamera& camera = *session->slot->camera;
    int64_t low = 0, high = 0;
    if (const ErrorCode code =
            camera.GetIntegerRange(ThroughputAttribute, AttributeTypeUint32, &low, &high)) {
        return code;
    }
    // Fractions are cut off and the rate is pulled into the camera's own range, so a request above
    // high sets high instead of failing.
    return camera.SetInteger(ThroughputAttribute, AttributeTypeUint32,
                             std::clamp<int64_t>(int64_t(bytesPerSecond), low, high));
}

} // namespace camlib::sim
