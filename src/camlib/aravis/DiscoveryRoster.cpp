/*
 * Turns each round of discovery entries into the list of present cameras and the ids that came or
 * went. Update drops repeated identities, refreshes the cameras already listed, passes the others
 * through Admit, then counts misses and retires the absent. A departed identity keeps its id while
 * m_departed counts the full scans since, so a camera that returns in time gets its old id back.
 */
#include "camlib/aravis/DiscoveryRoster.h"

#include <algorithm>

namespace camlib::aravis {
namespace {

// The address an entry answers for; none (empty) for a camera not on a network.
const std::string& AddressOf(const DeviceEntry& entry)
{
    static const std::string none;
    return entry.interfaceType == InterfaceGigE ? entry.address : none;
}

} // namespace

DiscoveryRoster::Change DiscoveryRoster::Update(std::vector<DeviceEntry> seen, Scanned scanned,
                                                const std::set<uint32_t>& lost)
{
    Change change;
    // One entry per identity: the same camera on two interfaces, or a peer that repeats itself.
    std::set<std::string> identities;
    seen.erase(
        std::remove_if(seen.begin(), seen.end(),
                       [&](const DeviceEntry& entry) { return !identities.insert(entry.identity).second; }),
        seen.end());

    std::map<std::string, size_t> claims;
    for (const DeviceEntry& entry : seen)
        ++claims[AddressOf(entry)];

    // Those listed first, so that no newcomer takes the place of a camera that still answers.
    std::set<uint32_t> answered;
    // These point into `seen`, which must not change from here on.
    std::vector<const DeviceEntry*> newcomers;
    for (const DeviceEntry& entry : seen) {
        const auto listed = m_present.find(m_ids.Find(entry.identity));
        if (listed == m_present.end()) {
            newcomers.push_back(&entry);
            continue;
        }
        const uint32_t id = listed->first;
        // Replacing the whole entry takes over a changed address and resets the misses. The
        // scanned entry carries no id of ours, so it is put back next.
        listed->second = Tracked{entry, 0};
        listed->second.entry.uniqueId = id;
        answered.insert(id);
    }

    // Counted after the refresh, so by current addresses, and including cameras that missed this
    // scan, which still hold their place.
    std::map<std::string, size_t> perAddress;
    for (const auto& [id, tracked] : m_present)
        ++perAddress[AddressOf(tracked.entry)];
    // 16 newcomers off USB are still calm; with 17, each one not yet confirmed has to wait.
    const bool calm = std::count_if(newcomers.begin(), newcomers.end(), [](const DeviceEntry* entry) {
                          return entry->interfaceType != InterfaceUsb3;
                      }) <= long(MaxNewPerScan);
    std::set<std::string> candidates;
    for (const DeviceEntry* entry : newcomers) {
        // A camera known only by its address answered a lookup the user asked for, which no
        // broadcast flood can fake.
        const bool confirmed = m_candidates.count(entry->identity) != 0 || entry->deviceId.empty();
        // Counts claims within this scan: with five identities on one address, its unconfirmed
        // newcomers wait; with four they do not.
        const bool crowded = !AddressOf(*entry).empty() && claims[AddressOf(*entry)] > MaxPerAddress;
        if (!Admit(*entry, confirmed, calm, crowded, perAddress)) {
            if (candidates.size() < MaxCandidates)
                candidates.insert(entry->identity);
            continue;
        }
        const uint32_t id = m_ids.IdFor(entry->identity);
        if (id == 0 || lost.count(id) != 0)
            continue;
        Tracked& tracked = m_present[id];
        tracked = Tracked{*entry, 0};
        tracked.entry.uniqueId = id;
        ++perAddress[AddressOf(*entry)];
        m_departed.erase(entry->identity);
        answered.insert(id);
        change.plugged.push_back(id);
    }
    // Newcomers were admitted above, but a replayed list says nothing about absence, so misses,
    // candidates and departed stay as they are.
    if (scanned == Scanned::Nothing)
        return change;
    const bool everything = scanned == Scanned::Everything;
    // Replaced rather than merged, so that only an identity seen in the full scan just before
    // counts as confirmed.
    if (everything)
        m_candidates = std::move(candidates);
    for (auto it = m_present.begin(); it != m_present.end();) {
        const bool usb = it->second.entry.interfaceType == InterfaceUsb3;
        const bool counted = everything || usb;
        // The miss is counted only when the tests before it hold. A GigE camera absent from two
        // full scans goes from 1 to 2 and is unplugged; a USB camera goes at its first miss.
        if (counted && answered.count(it->first) == 0 &&
            ++it->second.misses >= (usb ? UsbMissesBeforeUnplug : MissesBeforeUnplug)) {
            change.unplugged.push_back(it->first);
            Depart(it->second.entry.identity);
            it = m_present.erase(it);
        } else {
            ++it;
        }
    }
    if (everything)
        ForgetDeparted(lost);
    return change;
}

bool DiscoveryRoster::Admit(const DeviceEntry& entry, bool confirmed, bool calm, bool crowded,
                            const std::map<std::string, size_t>& perAddress) const
{
    if (m_present.size() >= MaxCameras)
        return false;
    if (entry.interfaceType == InterfaceUsb3)
        return true;
    const auto held = perAddress.find(AddressOf(entry));
    // Confirmation does not lift this cap: while four listed cameras hold an address, a fifth is
    // refused.
    if (held != perAddress.end() && held->second >= MaxPerAddress)
        return false;
    return confirmed || (calm && !crowded);
}

void DiscoveryRoster::Depart(const std::string& identity)
{
    m_departed[identity] = 0;
}

void DiscoveryRoster::ForgetDeparted(const std::set<uint32_t>& lost)
{
    for (auto it = m_departed.begin(); it != m_departed.end();) {
        // A camera retired by a full scan is counted to 1 in that same call, so its id is freed
        // four full scans later. A lost camera keeps its id past the limit, so that no other
        // camera gets it meanwhile.
        if (++it->second >= ForgetAfterScans && lost.count(m_ids.Find(it->first)) == 0) {
            m_ids.Forget(it->first);
            it = m_departed.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<DeviceEntry> DiscoveryRoster::Cameras() const
{
    std::vector<DeviceEntry> cameras;
    for (const auto& [id, tracked] : m_present)
        cameras.push_back(tracked.entry);
    return cameras;
}

std::optional<DeviceEntry> DiscoveryRoster::Find(uint32_t uniqueId) const
{
    const auto found = m_present.find(uniqueId);
    if (found == m_present.end())
        return std::nullopt;
    return found->second.entry;
}

bool DiscoveryRoster::Remove(uint32_t uniqueId)
{
    const auto found = m_present.find(uniqueId);
    if (found == m_present.end())
        return false;
    Depart(found->second.entry.identity);
    m_present.erase(found);
    return true;
}

} // namespace camlib::aravis
