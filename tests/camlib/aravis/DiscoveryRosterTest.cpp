// Which cameras the discovery answers list, against floods of made-up answers: a camera that
// answers stays listed, made-up cameras never flicker in, no address holds more than its share,
// and the table of unique ids never fills for good.
#include "camlib/aravis/DiscoveryRoster.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace camlib::aravis {
namespace {

using Roster = DiscoveryRoster;

DeviceEntry Camera(const std::string& serial, const std::string& address)
{
    DeviceEntry entry;
    entry.deviceId = "Vendor-" + serial; // as Aravis's discovery names it
    entry.serial = serial;
    entry.address = address;
    entry.identity = "GigEVision|Vendor|Model|" + serial;
    return entry;
}

std::set<std::string> Listed(const Roster& roster)
{
    std::set<std::string> serials;
    for (const DeviceEntry& entry : roster.Cameras())
        serials.insert(entry.serial);
    return serials;
}

// Made-up cameras, new every scan: from one address, or each from an address of its own.
std::vector<DeviceEntry> Flood(std::mt19937& random, size_t count, bool ownAddresses)
{
    std::vector<DeviceEntry> flood;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t n = random();
        flood.push_back(Camera("bogus-" + std::to_string(n),
                               ownAddresses
                                   ? "10." + std::to_string(n % 250) + "." + std::to_string(i % 250) + ".9"
                                   : "10.0.0.66"));
    }
    return flood;
}

TEST(DiscoveryRoster, ListsNewcomersOfACalmScanAtOnceAndUnplugsAfterTwoMisses)
{
    Roster roster;
    Roster::Change change =
        roster.Update({Camera("A", "10.0.0.1"), Camera("B", "10.0.0.2")}, Roster::Scanned::Everything, {});
    EXPECT_EQ(change.plugged.size(), 2u);
    EXPECT_EQ(Listed(roster), (std::set<std::string>{"A", "B"}));
    const uint32_t a = roster.Cameras().front().uniqueId;
    change = roster.Update({Camera("B", "10.0.0.2")}, Roster::Scanned::Everything, {});
    EXPECT_TRUE(change.unplugged.empty()) << "one lost answer";
    change = roster.Update({Camera("B", "10.0.0.2")}, Roster::Scanned::Everything, {});
    EXPECT_EQ(change.unplugged, std::vector<uint32_t>{a});
    // Forgotten after a few scans, it comes back under the same id, its identity's.
    for (int i = 0; i < Roster::ForgetAfterScans; ++i)
        roster.Update({Camera("B", "10.0.0.2")}, Roster::Scanned::Everything, {});
    change =
        roster.Update({Camera("A", "10.0.0.1"), Camera("B", "10.0.0.2")}, Roster::Scanned::Everything, {});
    EXPECT_EQ(change.plugged, std::vector<uint32_t>{a});
}

// The flood the issue saw: hundreds of made-up cameras answering every scan, new each time.
// No made-up camera is listed, so none is plugged and unplugged; the real camera stays; one
// plugged during the flood is listed at its second scan; and after thousands of made-up
// identities the table still has room.
TEST(DiscoveryRoster, AFloodOfNewMadeUpCamerasNeverShowsAndNeverPushesARealOneOut)
{
    for (const bool ownAddresses : {false, true}) {
        std::mt19937 random(ownAddresses ? 7 : 8);
        Roster roster;
        roster.Update({Camera("REAL", "10.0.0.1")}, Roster::Scanned::Everything, {});
        for (int scan = 0; scan < 40; ++scan) {
            auto seen = Flood(random, 300, ownAddresses);
            seen.push_back(Camera("REAL", "10.0.0.1"));
            if (scan >= 30)
                seen.push_back(Camera("LATE", "10.0.0.2"));
            if (scan == 35) { // found by a lookup by address: listed at once
                seen.push_back(Camera("ASKED", "10.0.0.3"));
                seen.back().deviceId.clear();
            }
            const Roster::Change change = roster.Update(std::move(seen), Roster::Scanned::Everything, {});
            // Only the camera found by address, which answered once, goes.
            EXPECT_EQ(change.unplugged.size(), scan == 37 ? 1u : 0u) << scan;
            EXPECT_EQ(change.plugged.size(), scan == 31 || scan == 35 ? 1u : 0u) << scan;
        }
        EXPECT_EQ(Listed(roster), (std::set<std::string>{"LATE", "REAL"})) << ownAddresses;
    }
}

// A fixed set of made-up cameras repeated every scan looks like real ones: they are listed, but
// no more than an address's share, and never at the cost of a camera already listed.
TEST(DiscoveryRoster, MadeUpCamerasRepeatedEveryScanTakeNoMoreThanTheirShare)
{
    std::mt19937 random(9);
    const std::vector<DeviceEntry> sameAddress = Flood(random, 300, false);
    const std::vector<DeviceEntry> ownAddresses = Flood(random, 300, true);
    Roster roster;
    roster.Update({Camera("REAL", "10.0.0.1")}, Roster::Scanned::Everything, {});
    std::set<std::string> first;
    for (int scan = 0; scan < 10; ++scan) {
        std::vector<DeviceEntry> seen = sameAddress;
        seen.insert(seen.end(), ownAddresses.begin(), ownAddresses.end());
        seen.push_back(Camera("REAL", "10.0.0.1"));
        const Roster::Change change = roster.Update(std::move(seen), Roster::Scanned::Everything, {});
        EXPECT_TRUE(change.unplugged.empty()) << scan;
        if (scan == 2)
            first = Listed(roster);
        if (scan > 2) {
            EXPECT_TRUE(change.plugged.empty()) << "the list holds still: " << scan;
        }
    }
    const std::set<std::string> listed = Listed(roster);
    EXPECT_EQ(listed, first);
    EXPECT_EQ(listed.size(), Roster::MaxCameras);
    EXPECT_EQ(listed.count("REAL"), 1u);
    size_t atSharedAddress = 0;
    for (const DeviceEntry& entry : roster.Cameras())
        atSharedAddress += entry.address == "10.0.0.66";
    EXPECT_EQ(atSharedAddress, Roster::MaxPerAddress);
}

// Cameras that come, stay long enough to be listed and go, thousands of them: their ids are
// given back, so a camera that comes after them still gets one.
TEST(DiscoveryRoster, IdentitiesGoneLongEnoughGiveBackTheirPlace)
{
    Roster roster;
    const size_t rounds = UniqueIdTable::MaxIdentities / 8 + 10;
    for (size_t round = 0; round < rounds; ++round) {
        std::vector<DeviceEntry> batch;
        for (size_t i = 0; i < 10; ++i)
            batch.push_back(
                Camera("passing-" + std::to_string(round * 10 + i), "10.1." + std::to_string(i) + ".1"));
        ASSERT_EQ(roster.Update(batch, Roster::Scanned::Everything, {}).plugged.size(), 10u) << round;
        for (int i = 0; i < Roster::MissesBeforeUnplug + Roster::ForgetAfterScans; ++i)
            roster.Update({}, Roster::Scanned::Everything, {});
    }
    EXPECT_EQ(roster.Update({Camera("REAL", "10.0.0.1")}, Roster::Scanned::Everything, {}).plugged.size(),
              1u);
}

// A camera open when it stopped answering is not listed again until it has been closed.
TEST(DiscoveryRoster, ALostCameraIsNotListedAgainWhileItIsLost)
{
    Roster roster;
    roster.Update({Camera("A", "10.0.0.1")}, Roster::Scanned::Everything, {});
    const uint32_t id = roster.Cameras().front().uniqueId;
    EXPECT_TRUE(roster.Remove(id));
    EXPECT_FALSE(roster.Remove(id));
    for (int scan = 0; scan < Roster::ForgetAfterScans + 2; ++scan)
        EXPECT_TRUE(
            roster.Update({Camera("A", "10.0.0.1")}, Roster::Scanned::Everything, {id}).plugged.empty());
    EXPECT_EQ(roster.Update({Camera("A", "10.0.0.1")}, Roster::Scanned::Everything, {}).plugged,
              std::vector<uint32_t>{id});
}

// A USB3 Vision camera, which nobody on the network can make up, is listed at once even in a
// flood, and a rescan of the USB bus alone counts misses of USB cameras only.
TEST(DiscoveryRoster, UsbCamerasAreListedAtOnceAndMissedOnlyByTheirOwnScans)
{
    std::mt19937 random(10);
    Roster roster;
    DeviceEntry usb = Camera("USB", "");
    usb.interfaceType = InterfaceUsb3;
    auto seen = Flood(random, 300, true);
    seen.push_back(usb);
    seen.push_back(Camera("GIGE", "10.0.0.1"));
    EXPECT_EQ(roster.Update(seen, Roster::Scanned::Everything, {}).plugged.size(), 1u)
        << "the USB camera only";
    roster.Update({Camera("GIGE", "10.0.0.1"), usb}, Roster::Scanned::Everything, {});
    EXPECT_EQ(Listed(roster), (std::set<std::string>{"GIGE", "USB"}));
    const Roster::Change change = roster.Update({}, Roster::Scanned::Usb, {});
    EXPECT_EQ(change.unplugged.size(), 1u);
    EXPECT_EQ(Listed(roster), std::set<std::string>{"GIGE"});
}

} // namespace
} // namespace camlib::aravis
