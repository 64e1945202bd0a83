// Discovery against hostile peers on the network, with Aravis's fake camera as the real
// camera and a test-side responder as the other host, inside a loopback-only namespace: a
// flood of made-up cameras answering every broadcast, and junk sent just before the answer to
// an address lookup.
#include "DiscoveryResponder.h"
#include "FakeGigECamera.h"
#include "LoopbackNetwork.h"

#include "camlib/aravis/AravisLibrary.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace camlib::aravis {
namespace {

using namespace std::chrono_literals;
using test::DiscoveryResponder;
using test::FakeGigECamera;

constexpr auto ScanInterval = 200ms;

struct LinkLog {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, uint32_t>> links; // kind, unique id

    static void OnLink(void* context, uint32_t, uint32_t kind, uint32_t uniqueId)
    {
        auto* log = static_cast<LinkLog*>(context);
        std::scoped_lock lock(log->mutex);
        log->links.emplace_back(kind, uniqueId);
    }
    size_t Count(uint32_t kind)
    {
        std::scoped_lock lock(mutex);
        return size_t(
            std::count_if(links.begin(), links.end(), [&](const auto& link) { return link.first == kind; }));
    }
};

std::set<std::string> ListedSerials(AravisLibrary& library)
{
    CameraListEntry entries[300];
    uint32_t connected = 0;
    const uint32_t filled = library.ListCameras(entries, 300, &connected);
    std::set<std::string> serials;
    for (uint32_t i = 0; i < filled; ++i)
        serials.insert(entries[i].serialNumber);
    return serials;
}

class DiscoveryFlood : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = FakeGigECamera::MissingNeeds(); !missing.empty())
            GTEST_SKIP() << missing;
    }
};

// 300 made-up cameras, new ones at every broadcast, each claiming an address of its own.
TEST_F(DiscoveryFlood, MadeUpCamerasAnsweringEveryScanNeitherShowNorPushOutTheRealCamera)
{
    FakeGigECamera camera;
    ASSERT_EQ(camera.Start("VT01"), "");
    std::mt19937 random(27);
    DiscoveryResponder flood(INADDR_BROADCAST, [&](uint16_t requestId) {
        std::vector<DiscoveryResponder::Packet> answers;
        for (int i = 0; i < 300; ++i) {
            const uint32_t n = random();
            answers.push_back(DiscoveryResponder::Ack(requestId, {"Bogus", "Flood", "B" + std::to_string(n),
                                                                  htonl(0x0a000000 | (n & 0xffffff)), n}));
        }
        return answers;
    });
    ASSERT_EQ(flood.Start(), "");

    AravisLibrary library(ScanInterval);
    LinkLog log;
    ASSERT_EQ(library.AddLinkListener(&LinkLog::OnLink, LinkPlugged, &log), ErrSuccess);
    ASSERT_EQ(library.AddLinkListener(&LinkLog::OnLink, LinkUnplugged, &log), ErrSuccess);
    ASSERT_EQ(library.StartLibrary(), ErrSuccess);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (flood.Commands() < 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_GE(flood.Commands(), 8) << "the scans never reached the responder";
    const std::set<std::string> listed = ListedSerials(library);
    std::cout << flood.Commands() << " scans, each answered by 300 made-up cameras: " << listed.size()
              << " camera listed, " << log.Count(LinkPlugged) << " plugged and " << log.Count(LinkUnplugged)
              << " unplugged notices\n";
    EXPECT_EQ(listed, std::set<std::string>{"VT01"});
    EXPECT_EQ(log.Count(LinkPlugged), 1u);
    EXPECT_EQ(log.Count(LinkUnplugged), 0u);
    library.StopLibrary();
}

// The lookup by address takes the answer to its own request from the address it asked,
// however many errors and how much junk come first; it never takes junk for an answer.
TEST_F(DiscoveryFlood, TheAddressLookupWaitsForTheAnswerToItsOwnRequest)
{
    AravisLibrary library(ScanInterval);
    ASSERT_EQ(library.StartLibrary(), ErrSuccess);
    // A peer of its own for each run, so that every run asks anew.
    for (int run = 0; run < 5; ++run) {
        const bool answers = run < 4;
        const uint32_t asked = htonl(0x7f000005 + uint32_t(run));
        DiscoveryResponder peer(
            asked,
            [&](uint16_t requestId) {
                std::vector<DiscoveryResponder::Packet> sent = DiscoveryResponder::Junk(requestId, 100);
                if (answers)
                    sent.push_back(
                        DiscoveryResponder::Ack(requestId, {"Vendor", "Model", "ASKED" + std::to_string(run),
                                                            asked, 0x0242ac110005}));
                return sent;
            },
            3);
        ASSERT_EQ(peer.Start(), "");
        CameraListEntry entry{};
        const auto before = std::chrono::steady_clock::now();
        const ErrorCode code = library.DescribeCameraAt(asked, &entry, nullptr);
        const auto took = std::chrono::steady_clock::now() - before;
        EXPECT_EQ(peer.Commands(), 1) << run;
        if (answers) {
            EXPECT_EQ(code, ErrSuccess) << run;
            EXPECT_EQ(std::string(entry.serialNumber), "ASKED" + std::to_string(run));
            EXPECT_LT(took, 500ms) << run;
        } else {
            EXPECT_EQ(code, ErrNotFound) << "junk is no answer";
            EXPECT_GE(took, 900ms) << "it waited for an answer until its time limit";
        }
    }
    library.StopLibrary();
}

} // namespace
} // namespace camlib::aravis
