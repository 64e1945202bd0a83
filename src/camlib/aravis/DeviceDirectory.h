#pragma once
// The cameras that are there now: Aravis's device list (GigE Vision broadcast discovery
// and USB3 Vision), plus GigE Vision cameras asked for by address. Aravis tells nobody
// when a camera comes or goes, so a thread of this class scans again and again and calls
// the link listeners with the difference. A scan waits about a second for discovery
// answers; the first one too runs on that thread, and tells its cameras as plugged. A USB3
// Vision camera's arrival or departure, told by libusb's hotplug events, makes the thread
// scan the USB cameras alone at once, which takes no wait.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "camlib/aravis/DeviceEntry.h"
#include "camlib/aravis/DiscoveryRoster.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace camlib::aravis {

class UsbHotplug;

class DeviceDirectory {
public:
    explicit DeviceDirectory(std::chrono::milliseconds scanInterval);
    ~DeviceDirectory();
    DeviceDirectory(const DeviceDirectory&) = delete;
    DeviceDirectory& operator=(const DeviceDirectory&) = delete;

    void Start();
    void Stop();

    std::vector<DeviceEntry> Cameras() const;
    std::optional<DeviceEntry> Find(uint32_t uniqueId) const;
    // A listed camera at `address` (network byte order), or else the one that answers a
    // discovery sent there; the address is then scanned from now on.
    std::optional<DeviceEntry> LocateAddress(uint32_t address);

    ErrorCode AddListener(LinkCallback callback, uint32_t kind, void* context);
    ErrorCode RemoveListener(LinkCallback callback, uint32_t kind);

    // An open camera lost its control channel or stopped answering: it counts as unplugged
    // until it is closed, and the listeners hear so at once. Safe from any thread.
    void ReportLost(uint32_t uniqueId);
    void ForgetLost(uint32_t uniqueId);
    bool IsPresent(uint32_t uniqueId) const;

    // Held around every use of Aravis's global device list, and around opening devices. One
    // for the process: every directory (a test may run two libraries) scans the same list.
    static std::mutex& SystemMutex();

private:
    struct Listener {
        LinkCallback callback;
        uint32_t kind;
        void* context;
    };
    using Scanned = DiscoveryRoster::Scanned;

    void Run();
    std::vector<DeviceEntry> ScanAravis();
    std::vector<DeviceEntry> ScanUsb();
    std::vector<DeviceEntry> ProbeAddresses();
    void Publish(std::vector<DeviceEntry> seen, Scanned scanned);
    void Dispatch(const std::vector<uint32_t>& ids, uint32_t kind);

    const std::chrono::milliseconds m_scanInterval;

    mutable std::mutex m_mutex; // guards everything below up to the thread
    DiscoveryRoster m_roster;
    std::set<uint32_t> m_lost;
    std::set<uint32_t> m_addresses;
    std::vector<DeviceEntry> m_lastScan;
    bool m_stopping = false;
    bool m_wake = false;
    bool m_usbChanged = false;
    std::condition_variable m_wakeUp;
    std::unique_ptr<UsbHotplug> m_hotplug;
    std::thread m_thread;

    std::mutex m_listenerMutex; // held while listeners are called, so removal waits for them
    std::vector<Listener> m_listeners;
};

} // namespace camlib::aravis
