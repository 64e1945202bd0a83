#pragma once
// Which of the cameras that discovery answers name are listed. Discovery answers are outside
// input: any host on the network can answer a broadcast with as many made-up cameras as it
// likes, and Aravis hands on the address each answer claims, not the one it came from. So a
// camera listed stays listed while it answers, whatever else answers; a camera answering for
// the first time is listed at once in a scan that brings few newcomers, and otherwise only
// once it has answered two scans in a row, so that made-up cameras never flicker in the list;
// USB3 Vision cameras, which no one on the network can make up, and cameras that answered a
// lookup by address the user asked for, are listed at once;
// no address stands for more than MaxPerAddress cameras, nor the list for more than
// MaxCameras; and a camera gone for ForgetAfterScans scans gives back its place in the table
// of unique ids.
//
// Not thread-safe: the device directory guards it.

#include "camlib/aravis/DeviceEntry.h"
#include "camlib/aravis/UniqueIdTable.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace camlib::aravis {

class DiscoveryRoster {
public:
    // A camera missing from this many scans in a row is gone; one lost discovery answer on a
    // busy network must not unplug it. A USB bus lists what is plugged in, no less.
    static constexpr int MissesBeforeUnplug = 2;
    static constexpr int UsbMissesBeforeUnplug = 1;
    // More cameras than any host has, and more than one device claims an address for.
    static constexpr size_t MaxCameras = 256;
    static constexpr size_t MaxPerAddress = 4;
    // More newcomers than this in one scan wait for the next scan to confirm them.
    static constexpr size_t MaxNewPerScan = 16;
    // The newcomers of a scan kept to be confirmed by the next one.
    static constexpr size_t MaxCandidates = 1024;
    static constexpr int ForgetAfterScans = 5;

    // What a list of cameras is a fresh scan of: a camera of that kind missing from it
    // counts a miss.
    enum class Scanned { Nothing, Everything, Usb };

    struct Change {
        std::vector<uint32_t> plugged;
        std::vector<uint32_t> unplugged;
    };

    // Takes what one round of discovery saw; `scanned` says what in it is fresh. Only a scan
    // of everything confirms the newcomers of the last one and ages the departed. Cameras on
    // no network (USB3 Vision) are listed at once. Cameras in `lost` (open ones that stopped
    // answering) are not listed again until they are forgotten there.
    Change Update(std::vector<DeviceEntry> seen, Scanned scanned, const std::set<uint32_t>& lost);

    // The id of an identity found by address, listed or not; 0 when the table is full.
    uint32_t IdFor(const std::string& identity) { return m_ids.IdFor(identity); }
    std::vector<DeviceEntry> Cameras() const;
    std::optional<DeviceEntry> Find(uint32_t uniqueId) const;
    bool IsListed(uint32_t uniqueId) const { return m_present.count(uniqueId) != 0; }
    // Takes a camera off the list at once; false when it was not on it.
    bool Remove(uint32_t uniqueId);

private:
    struct Tracked {
        DeviceEntry entry;
        int misses = 0;
    };

    bool Admit(const DeviceEntry& entry, bool confirmed, bool calm, bool crowded,
               const std::map<std::string, size_t>& perAddress) const;
    void Depart(const std::string& identity);
    void ForgetDeparted(const std::set<uint32_t>& lost);

    UniqueIdTable m_ids;
    std::map<uint32_t, Tracked> m_present;
    // Newcomers of the last scan that were not listed.
    std::set<std::string> m_candidates;
    // Identities gone from the list, with the scans since.
    std::map<std::string, int> m_departed;
};

} // namespace camlib::aravis
