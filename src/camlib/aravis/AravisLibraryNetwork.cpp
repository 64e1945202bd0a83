// AravisLibrary's network set-up for GigE Vision cameras: where a camera sits against this
// host's interfaces, its IP configuration, and what its stream knows of lost frames.

#include "camlib/aravis/AravisLibrary.h"

#include "camlib/Ipv4.h"
#include "camlib/aravis/CameraConnection.h"
#include "camlib/aravis/DeviceDirectory.h"
#include "camlib/aravis/GvcpLink.h"
#include "camlib/aravis/HostNetwork.h"

#include <future>
#include <set>

namespace camlib::aravis {
namespace {

// A discovery on a link waits this long for the cameras' answers.
constexpr std::chrono::milliseconds DiscoveryTimeout{500};
// A unicast question to one address: a camera or host there answers within milliseconds.
constexpr std::chrono::milliseconds AddressTimeout{300};
// A camera may take a moment to take its new address before it acknowledges.
constexpr std::chrono::milliseconds ForceIpTimeout{2000};
constexpr uint32_t ControlPrivilegeRegister = 0x0a00;
// More cameras than any link has; the rest of a flood of answers is left out.
constexpr size_t MaxCameras = 256;
// Addresses a suggestion asks before it gives up: each may keep it waiting a moment.
constexpr int MaxProbes = 8;
constexpr uint32_t ControlPrivilegeHeld = 0x3; // exclusive or control access

bool SameCamera(const DeviceEntry& device, const GvcpIdentity& identity)
{
    if (!device.mac.empty())
        return device.mac == FormatMac(identity.mac);
    return device.serial == identity.serial && device.model == identity.model;
}

CameraNetwork NetworkFrom(const GvcpIdentity& identity, const HostInterface& host)
{
    CameraNetwork network;
    network.mac = identity.mac;
    network.address = identity.address;
    network.mask = identity.mask;
    network.gateway = identity.gateway;
    network.configSupported = identity.configSupported;
    network.configCurrent = identity.configCurrent;
    network.host = host;
    return network;
}

bool IsLoopback(const HostInterface& host)
{
    return (ipv4::ToHost(host.address) >> 24) == 127;
}

} // namespace

std::shared_ptr<CameraConnection> AravisLibrary::FindOpen(uint32_t uniqueId)
{
    std::scoped_lock lock(m_mutex);
    for (const auto& [value, camera] : m_cameras) {
        if (camera->UniqueId() == uniqueId)
            return camera;
    }
    return nullptr;
}

ErrorCode AravisLibrary::LocateCamera(uint32_t uniqueId, CameraPlace* place)
{
    if (place == nullptr)
        return ErrBadParameter;
    const auto device = m_directory->Find(uniqueId);
    if (!device)
        return ErrNotFound;
    CameraPlace found;
    found.gigE = device->interfaceType == InterfaceGigE && device->interfaceId != 0;
    if (found.gigE) {
        found.address = device->interfaceId;
        found.mac = device->mac;
        found.interfaces = ListHostInterfaces();
        const auto host = InterfaceOnSubnet(found.interfaces, found.address);
        if (host)
            found.host = *host;
        // A camera that answered a discovery sent to its address is reached through a router.
        found.reachable = host.has_value() || device->lookedUp;
    }
    *place = std::move(found);
    return ErrSuccess;
}

std::optional<HostInterface> AravisLibrary::LinkOf(uint32_t uniqueId, const CameraPlace& place)
{
    if (!place.host.name.empty())
        return place.host;
    {
        std::scoped_lock lock(m_linkMutex);
        if (auto known = m_links.find(uniqueId); known != m_links.end())
            return known->second;
    }
    CameraNetwork network;
    if (InspectNetwork(uniqueId, &network) != ErrSuccess)
        return std::nullopt;
    return network.host;
}

ErrorCode AravisLibrary::InspectNetwork(uint32_t uniqueId, CameraNetwork* network)
{
    if (network == nullptr)
        return ErrBadParameter;
    CameraPlace place;
    if (ErrorCode code = LocateCamera(uniqueId, &place); code != ErrSuccess)
        return code;
    const auto device = m_directory->Find(uniqueId);
    if (!place.gigE || !device)
        return ErrNotFound;
    if (place.reachable && !place.host.name.empty()) {
        // On the host's subnet: asked where it is, on its link.
        GvcpLink link(place.host);
        const auto identity = link.DiscoverAt(place.address, AddressTimeout);
        if (!identity || !SameCamera(*device, *identity))
            return ErrNotFound;
        *network = NetworkFrom(*identity, place.host);
        return ErrSuccess;
    }
    if (place.reachable) {
        // Behind a router: asked by its address, through the route there.
        const auto identity = GvcpProbe::Discover(place.address, AddressTimeout);
        if (!identity || !SameCamera(*device, *identity))
            return ErrNotFound;
        HostInterface host;
        const uint32_t local = LocalAddressFor(place.address);
        for (const HostInterface& candidate : place.interfaces) {
            if (candidate.address == local)
                host = candidate;
        }
        *network = NetworkFrom(*identity, host);
        return ErrSuccess;
    }
    // Outside every subnet of this host: a broadcast on each link, all at once, finds which
    // link it is on.
    std::vector<std::future<std::optional<CameraNetwork>>> answers;
    for (const HostInterface& host : place.interfaces) {
        if (IsLoopback(host))
            continue;
        answers.push_back(
            std::async(std::launch::async, [host, camera = *device]() -> std::optional<CameraNetwork> {
                GvcpLink link(host);
                const auto answers =
                    link.Discover(DiscoveryTimeout, MaxCameras,
                                  [&](const GvcpIdentity& identity) { return SameCamera(camera, identity); });
                for (const GvcpIdentity& identity : answers) {
                    if (SameCamera(camera, identity))
                        return NetworkFrom(identity, host);
                }
                return std::nullopt;
            }));
    }
    std::optional<CameraNetwork> found;
    for (auto& answer : answers) {
        if (auto network = answer.get(); network && !found)
            found = std::move(network);
    }
    if (!found)
        return ErrNotFound;
    {
        std::scoped_lock lock(m_linkMutex);
        m_links[uniqueId] = found->host;
    }
    *network = std::move(*found);
    return ErrSuccess;
}

ErrorCode AravisLibrary::CheckAddressInUse(uint32_t uniqueId, uint32_t address, bool* inUse)
{
    if (inUse == nullptr || address == 0)
        return ErrBadParameter;
    CameraPlace place;
    if (ErrorCode code = LocateCamera(uniqueId, &place); code != ErrSuccess)
        return code;
    if (!place.gigE)
        return ErrNotFound;
    // The camera's own address is its to keep.
    if (address == place.address) {
        *inUse = false;
        return ErrSuccess;
    }
    for (const HostInterface& host : place.interfaces) {
        if (host.address == address) {
            *inUse = true;
            return ErrSuccess;
        }
    }
    for (const DeviceEntry& other : m_directory->Cameras()) {
        if (other.uniqueId != uniqueId && other.interfaceType == InterfaceGigE &&
            other.interfaceId == address) {
            *inUse = true;
            return ErrSuccess;
        }
    }
    const auto link = LinkOf(uniqueId, place);
    if (!link)
        return ErrNotFound;
    // A camera there answers the discovery; any other host answers the kernel's ARP request
    // that the discovery's datagram sets off, and its entry is complete by the time the
    // discovery gives up.
    GvcpLink probe(*link);
    if (probe.DiscoverAt(address, AddressTimeout)) {
        *inUse = true;
        return ErrSuccess;
    }
    *inUse = false;
    for (const ArpEntry& entry : ReadArpTable()) {
        if (entry.address == address && entry.complete && entry.device == link->name)
            *inUse = true;
    }
    return ErrSuccess;
}

ErrorCode AravisLibrary::SuggestAddress(uint32_t uniqueId, uint32_t* address)
{
    if (address == nullptr)
        return ErrBadParameter;
    CameraPlace place;
    if (ErrorCode code = LocateCamera(uniqueId, &place); code != ErrSuccess)
        return code;
    const auto link = place.gigE ? LinkOf(uniqueId, place) : std::nullopt;
    if (!link)
        return ErrNotFound;
    std::set<uint32_t> taken;
    for (const HostInterface& host : place.interfaces)
        taken.insert(host.address);
    for (const DeviceEntry& camera : m_directory->Cameras())
        taken.insert(camera.interfaceId);
    for (const ArpEntry& entry : ReadArpTable())
        taken.insert(entry.address);
    // From the top of the subnet down: hosts and DHCP servers mostly sit low.
    const ipv4::Subnet subnet{link->address, link->mask};
    const uint32_t lowest = ipv4::ToHost(subnet.Network());
    int probed = 0;
    for (uint32_t candidate = ipv4::ToHost(subnet.Broadcast()); candidate > lowest && probed < MaxProbes;
         --candidate) {
        const uint32_t value = ipv4::FromHost(candidate);
        if (!subnet.IsHostAddress(value) || taken.count(value) != 0)
            continue;
        ++probed;
        bool inUse = true;
        if (CheckAddressInUse(uniqueId, value, &inUse) == ErrSuccess && !inUse) {
            *address = value;
            return ErrSuccess;
        }
    }
    return ErrNotFound;
}

ErrorCode AravisLibrary::ForceIp(uint32_t uniqueId, uint32_t address, uint32_t mask, uint32_t gateway)
{
    if (address == 0 || !ipv4::IsNetmask(mask))
        return ErrBadParameter;
    CameraPlace place;
    if (ErrorCode code = LocateCamera(uniqueId, &place); code != ErrSuccess)
        return code;
    if (!place.gigE)
        return ErrNotFound;
    // The program's own open of it would lose the camera with its address.
    if (FindOpen(uniqueId))
        return ErrAccessDenied;
    const auto host = LinkOf(uniqueId, place);
    const auto mac = ParseMac(place.mac);
    if (!host || !mac)
        return ErrNotFound;
    GvcpLink link(*host);
    // Any host may read the control privilege; exclusive access elsewhere refuses even that.
    const GvcpClient::Reply privilege =
        link.ReadRegister(place.address, ControlPrivilegeRegister, AddressTimeout);
    if (privilege.outcome == GvcpClient::Outcome::Refused ||
        (privilege.outcome == GvcpClient::Outcome::Answered && (privilege.value & ControlPrivilegeHeld) != 0))
        return ErrAccessDenied;
    switch (link.ForceIp(*mac, address, mask, gateway, ForceIpTimeout)) {
    case GvcpLink::ForceOutcome::Acknowledged:
        break;
    case GvcpLink::ForceOutcome::Denied:
        return ErrAccessDenied;
    case GvcpLink::ForceOutcome::Refused:
        return ErrCameraFault;
    case GvcpLink::ForceOutcome::Silent:
        return ErrTimeout;
    }
    std::scoped_lock lock(m_linkMutex);
    m_links[uniqueId] = *host;
    return ErrSuccess;
}

ErrorCode AravisLibrary::WithControl(uint32_t uniqueId,
                                     const std::function<ErrorCode(CameraConnection&)>& operation)
{
    std::shared_ptr<CameraConnection> camera = FindOpen(uniqueId);
    CameraHandle opened = nullptr;
    if (!camera) {
        if (ErrorCode code = OpenCamera(uniqueId, AccessFull, &opened); code != ErrSuccess)
            return code;
        camera = Find(opened);
    }
    ErrorCode result = ErrAccessDenied;
    if (camera && camera->Writable()) {
        auto outcome = std::make_shared<ErrorCode>(ErrTimeout);
        CameraConnection* connection = camera.get(); // the I/O thread ends before the connection does
        if (!camera->RunBounded([outcome, connection, operation] { *outcome = operation(*connection); }))
            result = camera->Lost() ? ErrUnplugged : ErrTimeout;
        else
            result = *outcome;
    }
    if (opened != nullptr)
        CloseCamera(opened);
    return result;
}

ErrorCode AravisLibrary::ReadPersistentIp(uint32_t uniqueId, PersistentIp* settings)
{
    if (settings == nullptr)
        return ErrBadParameter;
    auto read = std::make_shared<PersistentIp>();
    const ErrorCode code = WithControl(
        uniqueId, [read](CameraConnection& camera) { return camera.ReadPersistentIp(read.get()); });
    if (code == ErrSuccess)
        *settings = *read;
    return code;
}

ErrorCode AravisLibrary::WritePersistentIp(uint32_t uniqueId, const PersistentIp& settings)
{
    if (settings.scheme == IpConfigPersistent &&
        (!ipv4::IsNetmask(settings.mask) ||
         !ipv4::Subnet{settings.address, settings.mask}.IsHostAddress(settings.address)))
        return ErrBadParameter;
    return WithControl(uniqueId,
                       [settings](CameraConnection& camera) { return camera.WritePersistentIp(settings); });
}

} // namespace camlib::aravis
