/*
 * Keeps the list of present cameras current from one scan thread and tells link listeners what
 * changed. Run waits for the next scan time, a USB event or a newly located address, then hands
 * Publish a full scan, a USB scan merged with the last one, or the last one as it was. Publish
 * adds the cameras probed by address, updates the roster and dispatches the difference. m_mutex
 * guards the roster and the flags and is released before scans, probes and listener calls;
 * m_listenerMutex guards the listeners.
 */
#include "camlib/aravis/DeviceDirectory.h"

#include "camlib/aravis/GvcpProbe.h"
#include "camlib/aravis/TextField.h"
#include "camlib/aravis/UsbHotplug.h"

#include <arpa/inet.h>
#include <arv.h>

#include <algorithm>
#include <utility>

namespace camlib::aravis {
namespace {

constexpr std::chrono::milliseconds AddressProbeTimeout{300};
constexpr std::chrono::milliseconds LocateTimeout{1000};
constexpr const char* GigEProtocol = "GigEVision";
constexpr const char* Usb3Protocol = "USB3Vision";

std::string Text(const char* text)
{
    return text == nullptr ? std::string() : TextFromCamera(text);
}

// A listed and a probed camera with the same texts get the same key, such as GigEVision|V|M|7, so
// the roster takes them for one camera. Change the format for both or neither.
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

// A camera of Aravis's device list, from the texts Aravis gives of it.
DeviceEntry EntryFromList(const std::string& protocol, const char* deviceId, const char* address,
                          const char* vendor, const char* model, const char* serial)
{
    DeviceEntry entry;
    entry.deviceId = Text(deviceId);
    if (protocol == GigEProtocol)
        entry.address = Text(address);
    entry.vendor = Text(vendor);
    entry.model = Text(model);
    entry.serial = Text(serial);
    entry.interfaceType = protocol == Usb3Protocol ? InterfaceUsb3 : InterfaceGigE;
    entry.interfaceId = protocol == GigEProtocol ? ParseAddress(entry.address) : 0;
    entry.identity = Identity(protocol, entry);
    return entry;
}

// deviceId stays empty, which the roster reads as a camera confirmed by lookup. The identity is
// built last, since it is made from the fields above it.
DeviceEntry EntryFromProbe(uint32_t address, const GvcpIdentity& identity)
{
    DeviceEntry entry;
    entry.address = FormatAddress(address);
    entry.vendor = identity.vendor;
    entry.model = identity.model;
    entry.serial = identity.serial;
    entry.interfaceType = InterfaceGigE;
    entry.interfaceId = address;
    entry.mac = FormatMac(identity.mac);
    entry.lookedUp = true;
    entry.identity = Identity(GigEProtocol, entry);
    return entry;
}

} // namespace

DeviceDirectory::DeviceDirectory(std::chrono::milliseconds scanInterval) : m_scanInterval(scanInterval)
{
}

DeviceDirectory::~DeviceDirectory()
{
    Stop();
}

std::mutex& DeviceDirectory::SystemMutex()
{
    static std::mutex aravisList;
    return aravisList;
}

void DeviceDirectory::Start()
{
    if (m_thread.joinable())
        return;
    {
        // Clears what an earlier Stop left set; otherwise a restarted thread would end at its
        // first wait.
        std::scoped_lock lock(m_mutex);
        m_stopping = false;
    }
    // Made before the thread starts: an event that comes in between stays in the flag, and the
    // first wait finds it.
    m_hotplug = std::make_unique<UsbHotplug>([this] {
        {
            std::scoped_lock lock(m_mutex);
            m_usbChanged = true;
        }
        m_wakeUp.notify_all();
    });
    m_thread = std::thread([this] { Run(); });
}

// Waits for a scan or probe in progress. A listener called from the scan thread must not call
// this, as the thread would then join itself.
void DeviceDirectory::Stop()
{
    m_hotplug.reset();
    {
        std::scoped_lock lock(m_mutex);
        // Set under the mutex, so that the thread cannot test the flag, find it clear and then
        // miss the notification before it sleeps.
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DeviceDirectory::Run()
{
    // Already due, so the first wait returns at once and the first round is a full scan.
    auto nextScan = std::chrono::steady_clock::now();
    for (;;) {
        bool usbChanged = false;
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait_until(lock, nextScan, [this] { return m_stopping || m_wake || m_usbChanged; });
            if (m_stopping)
                return;
            m_wake = false;
            // Both flags are cleared before the scan, not after it, so an event or address that
            // arrives during the scan starts another round.
            usbChanged = std::exchange(m_usbChanged, false);
        }
        // A due full scan takes precedence over a USB event and covers it too, since it lists the
        // USB cameras as well.
        if (std::chrono::steady_clock::now() >= nextScan) {
            auto seen = ScanAravis();
            {
                std::scoped_lock lock(m_mutex);
                m_lastScan = seen;
            }
            Publish(std::move(seen), Scanned::Everything);
            // Counted from the end of publishing: a round that takes 1 s with an interval of 2 s
            // starts every 3 s.
            nextScan = std::chrono::steady_clock::now() + m_scanInterval;
        } else if (usbChanged) {
            // The last scan's other cameras, with the USB cameras there now.
            std::vector<DeviceEntry> seen = ScanUsb();
            {
                std::scoped_lock lock(m_mutex);
                for (const DeviceEntry& entry : m_lastScan) {
                    if (entry.interfaceType != InterfaceUsb3)
                        seen.push_back(entry);
                }
                m_lastScan = seen;
            }
            Publish(std::move(seen), Scanned::Usb);
        } else {
            // LocateAddress woke the thread. The last scan is replayed so that Publish probes the
            // new address, and Scanned::Nothing keeps this old list from counting as a miss for
            // anyone.
            std::vector<DeviceEntry> seen;
            {
                std::scoped_lock lock(m_mutex);
                seen = m_lastScan;
            }
            Publish(std::move(seen), Scanned::Nothing);
        }
    }
}

std::vector<DeviceEntry> DeviceDirectory::ScanAravis()
{
    std::vector<DeviceEntry> seen;
    {
        // Held from the update to the last read, because the indices refer to places in a list
        // that another update may change.
        std::scoped_lock lock(SystemMutex());
        arv_update_device_list();
        const unsigned count = arv_get_n_devices();
        for (unsigned i = 0; i < count; ++i) {
            DeviceEntry entry = EntryFromList(Text(arv_get_device_protocol(i)), arv_get_device_id(i),
                                              arv_get_device_address(i), arv_get_device_vendor(i),
                                              arv_get_device_model(i), arv_get_device_serial_nbr(i));
            // Only GigE Vision entries have an address, so only their physical id is taken as a
            // MAC.
            if (!entry.address.empty())
                entry.mac = Text(arv_get_device_physical_id(i));
            seen.push_back(std::move(entry));
        }
    }
    return seen;
}

std::vector<DeviceEntry> DeviceDirectory::ScanUsb()
{
    std::vector<DeviceEntry> seen;
    std::scoped_lock lock(SystemMutex());
    ArvInterface* usb = arv_uv_interface_get_instance();
    arv_interface_update_device_list(usb);
    const unsigned count = arv_interface_get_n_devices(usb);
    for (unsigned i = 0; i < count; ++i) {
        seen.push_back(EntryFromList(Usb3Protocol, arv_interface_get_device_id(usb, i), nullptr,
                                     arv_interface_get_device_vendor(usb, i),
                                     arv_interface_get_device_model(usb, i),
                                     arv_interface_get_device_serial_nbr(usb, i)));
    }
    return seen;
}

std::vector<DeviceEntry> DeviceDirectory::ProbeAddresses()
{
    std::set<uint32_t> addresses;
    {
        // Working on a copy leaves m_mutex free while the probes wait. They run one after another,
        // so ten addresses that each use up the 300 ms timeout add 3 s to the round.
        std::scoped_lock lock(m_mutex);
        addresses = m_addresses;
    }
    std::vector<DeviceEntry> seen;
    for (uint32_t address : addresses) {
        if (auto identity = GvcpProbe::Discover(address, AddressProbeTimeout))
            seen.push_back(EntryFromProbe(address, *identity));
    }
    return seen;
}

void DeviceDirectory::Publish(std::vector<DeviceEntry> seen, Scanned scanned)
{
    // Probed entries go after the scanned ones: the roster keeps the first entry of an identity,
    // so one with Aravis's device id wins over a probed one.
    for (DeviceEntry& entry : ProbeAddresses())
        seen.push_back(std::move(entry));

    DiscoveryRoster::Change change;
    {
        std::scoped_lock lock(m_mutex);
        change = m_roster.Update(std::move(seen), scanned, m_lost);
    }
    // Dispatched without m_mutex, so that a listener may call Cameras or Find. Departures are told
    // before arrivals.
    Dispatch(change.unplugged, LinkUnplugged);
    Dispatch(change.plugged, LinkPlugged);
}

void DeviceDirectory::Dispatch(const std::vector<uint32_t>& ids, uint32_t kind)
{
    if (ids.empty())
        return;
    // Held through the callbacks, so a listener must not add or remove listeners or report a
    // camera lost: that would lock this mutex again on the same thread.
    std::scoped_lock lock(m_listenerMutex);
    for (uint32_t id : ids) {
        for (const Listener& listener : m_listeners) {
            if (listener.kind == kind)
                listener.callback(listener.context, 0, kind, id);
        }
    }
}

std::vector<DeviceEntry> DeviceDirectory::Cameras() const
{
    std::scoped_lock lock(m_mutex);
    return m_roster.Cameras();
}

std::optional<DeviceEntry> DeviceDirectory::Find(uint32_t uniqueId) const
{
    std::scoped_lock lock(m_mutex);
    return m_roster.Find(uniqueId);
}

std::optional<DeviceEntry> DeviceDirectory::LocateAddress(uint32_t address)
{
    {
        std::scoped_lock lock(m_mutex);
        for (const DeviceEntry& entry : m_roster.Cameras()) {
            if (entry.interfaceType == InterfaceGigE && entry.interfaceId == address)
                return entry;
        }
    }
    auto identity = GvcpProbe::Discover(address, LocateTimeout);
    if (!identity)
        return std::nullopt;
    DeviceEntry entry = EntryFromProbe(address, *identity);
    {
        std::scoped_lock lock(m_mutex);
        // The id is assigned here, before the scan thread lists the camera, so the caller can use
        // it at once. Listing later finds the same id through the identity.
        entry.uniqueId = m_roster.IdFor(entry.identity);
        if (entry.uniqueId == 0)
            return std::nullopt;
        // Stored only after the address has answered, so a mistyped one does not slow later
        // rounds. It then stays for the life of the directory.
        m_addresses.insert(address);
        m_wake = true;
    }
    m_wakeUp.notify_all();
    return entry;
}

ErrorCode DeviceDirectory::AddListener(LinkCallback callback, uint32_t kind, void* context)
{
    if (callback == nullptr || (kind != LinkPlugged && kind != LinkUnplugged))
        return ErrBadParameter;
    std::scoped_lock lock(m_listenerMutex);
    for (Listener& listener : m_listeners) {
        // Removal names only callback and kind, so that pair must stay unique: adding it again
        // replaces the context instead of adding a second call.
        if (listener.callback == callback && listener.kind == kind) {
            listener.context = context;
            return ErrSuccess;
        }
    }
    m_listeners.push_back(Listener{callback, kind, context});
    return ErrSuccess;
}

ErrorCode DeviceDirectory::RemoveListener(LinkCallback callback, uint32_t kind)
{
    std::scoped_lock lock(m_listenerMutex);
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const Listener& listener) {
        return listener.callback == callback && listener.kind == kind;
    });
    if (found == m_listeners.end())
        return ErrNotFound;
    m_listeners.erase(found);
    return ErrSuccess;
}

void DeviceDirectory::ReportLost(uint32_t uniqueId)
{
    {
        std::scoped_lock lock(m_mutex);
        // The id goes into m_lost even when the camera is not listed, which keeps later scans from
        // listing it. A repeated report stops here, so listeners hear one departure. Both steps
        // share one lock, so no scan can list the camera again in between.
        if (!m_lost.insert(uniqueId).second || !m_roster.Remove(uniqueId))
            return;
    }
    // Not through the scan thread, which may be waiting for discovery answers.
    Dispatch({uniqueId}, LinkUnplugged);
}

// Lists nothing itself: the camera comes back as a newcomer when a later round sees it and admits
// it.
void DeviceDirectory::ForgetLost(uint32_t uniqueId)
{
    std::scoped_lock lock(m_mutex);
    m_lost.erase(uniqueId);
}

bool DeviceDirectory::IsPresent(uint32_t uniqueId) const
{
    std::scoped_lock lock(m_mutex);
    return m_lost.count(uniqueId) == 0 && m_roster.IsListed(uniqueId);
}

} // namespace camlib::aravis
