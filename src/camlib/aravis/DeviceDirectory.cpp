#include "camlib/aravis/DeviceDirectory.h"

#include "camlib/aravis/GvcpProbe.h"

#include <arpa/inet.h>
#include <arv.h>

#include <algorithm>

namespace camlib::aravis {
namespace {

// A camera missing from this many scans in a row is gone; one lost discovery answer on a
// busy network must not unplug it.
constexpr int MissesBeforeUnplug = 2;
constexpr std::chrono::milliseconds AddressProbeTimeout{300};
constexpr std::chrono::milliseconds LocateTimeout{1000};
constexpr const char* GigEProtocol = "GigEVision";
constexpr const char* Usb3Protocol = "USB3Vision";

std::string Text(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

std::string Identity(const std::string& protocol, const DeviceEntry& entry)
{
    return protocol + '|' + entry.vendor + '|' + entry.model + '|' + entry.serial;
}

uint32_t ParseAddress(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 ? address.s_addr : 0;
}

std::string FormatAddress(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr value{};
    value.s_addr = address;
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}

DeviceEntry EntryFromProbe(uint32_t address, const GvcpIdentity& identity)
{
    DeviceEntry entry;
    entry.address = FormatAddress(address);
    entry.vendor = identity.vendor;
    entry.model = identity.model;
    entry.serial = identity.serial;
    entry.interfaceType = InterfaceGigE;
    entry.interfaceId = address;
    entry.identity = Identity(GigEProtocol, entry);
    return entry;
}

} // namespace

DeviceDirectory::DeviceDirectory(std::chrono::milliseconds scanInterval) : scanInterval_(scanInterval)
{
}

DeviceDirectory::~DeviceDirectory()
{
    Stop();
}

void DeviceDirectory::Start()
{
    if (thread_.joinable())
        return;
    {
        std::scoped_lock lock(mutex_);
        stopping_ = false;
    }
    auto seen = ScanAravis();
    {
        std::scoped_lock lock(mutex_);
        lastScan_ = seen;
    }
    Publish(std::move(seen), false, true);
    thread_ = std::thread([this] { Run(); });
}

void DeviceDirectory::Stop()
{
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wakeUp_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void DeviceDirectory::Run()
{
    auto nextScan = std::chrono::steady_clock::now() + scanInterval_;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wakeUp_.wait_until(lock, nextScan, [this] { return stopping_ || wake_; });
            if (stopping_)
                return;
            wake_ = false;
        }
        if (std::chrono::steady_clock::now() >= nextScan) {
            auto seen = ScanAravis();
            {
                std::scoped_lock lock(mutex_);
                lastScan_ = seen;
            }
            Publish(std::move(seen), true, true);
            nextScan = std::chrono::steady_clock::now() + scanInterval_;
        } else {
            std::vector<DeviceEntry> seen;
            {
                std::scoped_lock lock(mutex_);
                seen = lastScan_;
            }
            Publish(std::move(seen), true, false);
        }
    }
}

std::vector<DeviceEntry> DeviceDirectory::ScanAravis()
{
    std::vector<DeviceEntry> seen;
    {
        std::scoped_lock lock(systemMutex_);
        arv_update_device_list();
        const unsigned count = arv_get_n_devices();
        for (unsigned i = 0; i < count; ++i) {
            DeviceEntry entry;
            const std::string protocol = Text(arv_get_device_protocol(i));
            entry.deviceId = Text(arv_get_device_id(i));
            entry.address = Text(arv_get_device_address(i));
            entry.vendor = Text(arv_get_device_vendor(i));
            entry.model = Text(arv_get_device_model(i));
            entry.serial = Text(arv_get_device_serial_nbr(i));
            entry.interfaceType = protocol == Usb3Protocol ? InterfaceUsb3 : InterfaceGigE;
            entry.interfaceId = protocol == GigEProtocol ? ParseAddress(entry.address) : 0;
            entry.identity = Identity(protocol, entry);
            seen.push_back(std::move(entry));
        }
    }
    return seen;
}

std::vector<DeviceEntry> DeviceDirectory::ProbeAddresses()
{
    std::set<uint32_t> addresses;
    {
        std::scoped_lock lock(mutex_);
        addresses = addresses_;
    }
    std::vector<DeviceEntry> seen;
    for (uint32_t address : addresses) {
        if (auto identity = GvcpProbe::Discover(address, AddressProbeTimeout))
            seen.push_back(EntryFromProbe(address, *identity));
    }
    return seen;
}

void DeviceDirectory::Publish(std::vector<DeviceEntry> seen, bool notify, bool scanned)
{
    for (DeviceEntry& entry : ProbeAddresses())
        seen.push_back(std::move(entry));

    std::vector<uint32_t> plugged;
    std::vector<uint32_t> unplugged;
    {
        std::scoped_lock lock(mutex_);
        std::set<uint32_t> seenIds;
        for (DeviceEntry& entry : seen) {
            entry.uniqueId = ids_.IdFor(entry.identity);
            if (lost_.count(entry.uniqueId) != 0 || !seenIds.insert(entry.uniqueId).second)
                continue;
            auto [place, added] = present_.try_emplace(entry.uniqueId, Tracked{entry, 0});
            if (added)
                plugged.push_back(entry.uniqueId);
            else
                place->second = Tracked{entry, 0};
        }
        for (auto it = present_.begin(); it != present_.end();) {
            const bool lost = lost_.count(it->first) != 0;
            if (!lost && seenIds.count(it->first) != 0) {
                ++it;
                continue;
            }
            if (lost || (scanned && ++it->second.misses >= MissesBeforeUnplug)) {
                unplugged.push_back(it->first);
                it = present_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (notify) {
        Dispatch(unplugged, LinkUnplugged);
        Dispatch(plugged, LinkPlugged);
    }
}

void DeviceDirectory::Dispatch(const std::vector<uint32_t>& ids, uint32_t kind)
{
    if (ids.empty())
        return;
    std::scoped_lock lock(listenerMutex_);
    for (uint32_t id : ids) {
        for (const Listener& listener : listeners_) {
            if (listener.kind == kind)
                listener.callback(listener.context, 0, kind, id);
        }
    }
}

std::vector<DeviceEntry> DeviceDirectory::Cameras() const
{
    std::scoped_lock lock(mutex_);
    std::vector<DeviceEntry> cameras;
    for (const auto& [id, tracked] : present_)
        cameras.push_back(tracked.entry);
    return cameras;
}

std::optional<DeviceEntry> DeviceDirectory::Find(uint32_t uniqueId) const
{
    std::scoped_lock lock(mutex_);
    auto found = present_.find(uniqueId);
    if (found == present_.end())
        return std::nullopt;
    return found->second.entry;
}

std::optional<DeviceEntry> DeviceDirectory::LocateAddress(uint32_t address)
{
    {
        std::scoped_lock lock(mutex_);
        for (const auto& [id, tracked] : present_) {
            if (tracked.entry.interfaceType == InterfaceGigE && tracked.entry.interfaceId == address)
                return tracked.entry;
        }
    }
    auto identity = GvcpProbe::Discover(address, LocateTimeout);
    if (!identity)
        return std::nullopt;
    DeviceEntry entry = EntryFromProbe(address, *identity);
    {
        std::scoped_lock lock(mutex_);
        entry.uniqueId = ids_.IdFor(entry.identity);
        addresses_.insert(address);
        wake_ = true;
    }
    wakeUp_.notify_all();
    return entry;
}

ErrorCode DeviceDirectory::AddListener(LinkCallback callback, uint32_t kind, void* context)
{
    if (callback == nullptr || (kind != LinkPlugged && kind != LinkUnplugged))
        return ErrBadParameter;
    std::scoped_lock lock(listenerMutex_);
    for (Listener& listener : listeners_) {
        if (listener.callback == callback && listener.kind == kind) {
            listener.context = context;
            return ErrSuccess;
        }
    }
    listeners_.push_back(Listener{callback, kind, context});
    return ErrSuccess;
}

ErrorCode DeviceDirectory::RemoveListener(LinkCallback callback, uint32_t kind)
{
    std::scoped_lock lock(listenerMutex_);
    auto found = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.callback == callback && listener.kind == kind;
    });
    if (found == listeners_.end())
        return ErrNotFound;
    listeners_.erase(found);
    return ErrSuccess;
}

void DeviceDirectory::ReportLost(uint32_t uniqueId)
{
    {
        std::scoped_lock lock(mutex_);
        if (!lost_.insert(uniqueId).second)
            return;
        wake_ = true;
    }
    wakeUp_.notify_all();
}

void DeviceDirectory::ForgetLost(uint32_t uniqueId)
{
    std::scoped_lock lock(mutex_);
    lost_.erase(uniqueId);
}

bool DeviceDirectory::IsPresent(uint32_t uniqueId) const
{
    std::scoped_lock lock(mutex_);
    return lost_.count(uniqueId) == 0 && present_.count(uniqueId) != 0;
}

} // namespace camlib::aravis
