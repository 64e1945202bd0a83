// The backend's GigE Vision network set-up against real peers across a real link: the test's
// namespace holds the host's two interfaces on two subnets, veth pairs lead to a second
// namespace where the cameras live. A camera outside the host's subnets (the project's GVCP
// responder, which answers FORCEIP) is listed, located and given a temporary address; the
// packet size follows the link's MTU and losses leave their traces, with Aravis's fake
// camera streaming. Nothing leaves the two namespaces.

#include "FakeGigECamera.h"
#include "GvcpResponder.h"
#include "PeerNetwork.h"

#include "camlib/Ipv4.h"
#include "camlib/aravis/AravisLibrary.h"
#include "camlib/aravis/GvcpClient.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace camlib::aravis {
namespace {

using namespace std::chrono_literals;
using test::FakeGigECamera;
using test::GvcpResponder;
using test::PeerNetwork;

constexpr auto ScanInterval = 200ms;
constexpr auto ListTimeout = 10s;
constexpr auto FrameTimeout = 10s;

// For literals known to be valid: the parsed result is dereferenced without a test.
uint32_t A(const char* text)
{
    return *ipv4::Parse(text);
}

// The predicate is tried before the clock is looked at, so it runs at least once, and again after
// the last sleep. It runs on the caller's thread and may store what it finds, as StartLibrary()
// does with the camera's id.
template <typename Predicate> bool WaitFor(Predicate predicate, std::chrono::steady_clock::duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class GigENetwork : public testing::Test {
protected:
    // A skip here keeps the test's body from running, but gtest still calls TearDown().
    void SetUp() override
    {
        if (const std::string missing = m_network.Create(); !missing.empty())
            GTEST_SKIP() << missing;
    }
    void TearDown() override
    {
        // There is no library when the set-up was skipped or the test ended before StartLibrary().
        if (m_library)
            m_library->StopLibrary();
    }

    // The host on 192.168.50.1/24 (vhA) and 10.50.0.1/24 (vhB); the cameras' ends get
    // `peerAddress` on link A and 10.50.0.2/24 on link B.
    void TwoSubnets(const std::string& peerAddress, int hostMtu = 1500, int peerMtu = 1500)
    {
        // Only link A takes the MTUs under test; link B keeps the defaults.
        ASSERT_EQ(m_network.AddLink("vhA", "192.168.50.1/24", "vcA", peerAddress, hostMtu, peerMtu), "");
        ASSERT_EQ(m_network.AddLink("vhB", "10.50.0.1/24", "vcB", "10.50.0.2/24"), "");
    }

    // Call it once the links exist and the camera answers, since it waits until the camera is
    // listed.
    void StartLibrary(const char* serial)
    {
        m_library = std::make_unique<AravisLibrary>(ScanInterval);
        ASSERT_EQ(m_library->StartLibrary(), ErrSuccess);
        // The assignment is meant: it keeps the id for the calls that follow, and 0, which
        // CameraId() returns for a serial not listed, keeps the wait going.
        ASSERT_TRUE(WaitFor([&] { return (m_uid = CameraId(serial)) != 0; }, ListTimeout))
            << serial << " is never listed";
    }

    uint32_t CameraId(const char* serial)
    {
        CameraListEntry entries[8];
        uint32_t connected = 0;
        // The loop is bounded by the number of entries filled in, not by `connected`, so it stays
        // within the array of eight.
        const uint32_t filled = m_library->ListCameras(entries, 8, &connected);
        for (uint32_t i = 0; i < filled; ++i) {
            if (std::strcmp(entries[i].serialNumber, serial) == 0)
                return entries[i].uniqueId;
        }
        return 0;
    }

    // Asks the library anew at each call, so it can be polled while the camera's address changes.
    // A method that returns a value cannot use ASSERT, hence the EXPECT.
    CameraPlace Place()
    {
        CameraPlace place;
        EXPECT_EQ(m_library->LocateCamera(m_uid, &place), ErrSuccess);
        return place;
    }

    // A responder outside the host's subnets, on link A.
    std::unique_ptr<GvcpResponder> StrayCamera()
    {
        GvcpResponder::Identity identity;
        identity.serial = "NR01";
        auto camera =
            std::make_unique<GvcpResponder>(m_network, "vcA", identity, A("172.20.0.9"), A("255.255.0.0"));
        EXPECT_TRUE(camera->Running());
        return camera;
    }

    PeerNetwork m_network;
    std::unique_ptr<AravisLibrary> m_library;
    uint32_t m_uid = 0;
};

// Follows one camera from being listed to being reachable: where it is, which link it answers on,
// whether the wanted address is free, then the forced address and the list catching up with it.
// The order matters, as the first checks hold only while the camera is still outside both subnets.
TEST_F(GigENetwork, ACameraOutsideTheHostsSubnetsIsLocatedAndGivenATemporaryAddress)
{
    TwoSubnets("172.20.0.9/16");
    const auto camera = StrayCamera();
    StartLibrary("NR01");

    CameraPlace place = Place();
    EXPECT_TRUE(place.gigE);
    EXPECT_EQ(ipv4::Format(place.address), "172.20.0.9");
    EXPECT_EQ(place.mac, "02:56:49:53:00:01");
    EXPECT_FALSE(place.reachable) << "listed by the broadcast, yet on neither subnet of the host";
    EXPECT_EQ(place.host.name, "");
    std::vector<std::string> names;
    for (const HostInterface& host : place.interfaces)
        names.push_back(host.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "vhA"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "vhB"), names.end());

    CameraNetwork network;
    ASSERT_EQ(m_library->InspectNetwork(m_uid, &network), ErrSuccess);
    // Unlike the place above, this names an interface although the camera is not reachable.
    EXPECT_EQ(network.host.name, "vhA") << "the link it answered on";
    EXPECT_EQ(ipv4::Format(network.address), "172.20.0.9");
    EXPECT_EQ(ipv4::Format(network.mask), "255.255.0.0");
    EXPECT_EQ(network.configCurrent, IpConfigLinkLocal);

    // Starts as the opposite of the expected answer, so that a call that succeeds without setting
    // it fails the test. The next check does the same, as the flag is false by then.
    bool inUse = true;
    ASSERT_EQ(m_library->CheckAddressInUse(m_uid, A("192.168.50.77"), &inUse), ErrSuccess);
    EXPECT_FALSE(inUse);
    ASSERT_EQ(m_library->CheckAddressInUse(m_uid, A("192.168.50.1"), &inUse), ErrSuccess);
    EXPECT_TRUE(inUse) << "the host's own address";

    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(m_library->ForceIp(m_uid, A("192.168.50.77"), A("255.255.255.0"), 0), ErrSuccess);
    std::cout << "[ force ip ] acknowledged from the new address after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       before)
                     .count()
              << " ms" << std::endl;
    // Both sides are checked: the responder took exactly one command and now holds the new address
    // itself.
    EXPECT_EQ(camera->ForceIpCount(), 1);
    EXPECT_EQ(ipv4::Format(camera->Address()), "192.168.50.77");
    // The list learns of the new address only from a later scan, hence the wait. The id from
    // before the change still finds the camera.
    ASSERT_TRUE(WaitFor([&] { return Place().reachable; }, ListTimeout)) << "listed at its new address";
    place = Place();
    EXPECT_EQ(ipv4::Format(place.address), "192.168.50.77");
    EXPECT_EQ(place.host.name, "vhA");
}

// Checks two neighbouring addresses, of which the peer's kernel owns .30 and nobody owns .31, so
// that neither a check that says yes to everything nor one that says no to everything passes.
TEST_F(GigENetwork, AnAddressThatAnotherHostAnswersForIsInUse)
{
    TwoSubnets("172.20.0.9/16");
    const auto camera = StrayCamera();
    // Another host on the camera's link, which only the kernel's ARP request finds.
    ASSERT_EQ(m_network.RunInPeer({"ip", "addr", "add", "192.168.50.30/24", "dev", "vcA"}), "");
    StartLibrary("NR01");
    bool inUse = false;
    ASSERT_EQ(m_library->CheckAddressInUse(m_uid, A("192.168.50.30"), &inUse), ErrSuccess);
    EXPECT_TRUE(inUse);
    ASSERT_EQ(m_library->CheckAddressInUse(m_uid, A("192.168.50.31"), &inUse), ErrSuccess);
    EXPECT_FALSE(inUse);
}

TEST_F(GigENetwork, ForceIpIsRefusedWhileAHostControlsTheCamera)
{
    TwoSubnets("172.20.0.9/16");
    const auto camera = StrayCamera();
    // Set before the library starts, so the camera is under control from the first time it is
    // seen.
    camera->SetControlledBy(A("172.20.0.50"));
    StartLibrary("NR01");
    EXPECT_EQ(m_library->ForceIp(m_uid, A("192.168.50.77"), A("255.255.255.0"), 0), ErrAccessDenied);
    EXPECT_EQ(camera->ForceIpCount(), 0) << "refused before anything was sent";
    EXPECT_EQ(ipv4::Format(camera->Address()), "172.20.0.9");
}

// Aravis's fake camera on link A, in the host's subnet, for streaming.
class GigEStream : public GigENetwork {
protected:
    // As many records as go round between the library and the test; each has a buffer of its own.
    static constexpr int RingSize = 5;

    void StartCamera(int hostMtu, int peerMtu, int lostPerThousand = 0)
    {
        if (!FakeGigECamera::Installed())
            GTEST_SKIP() << FakeGigECamera::Program << " is not installed (Debian package aravis-tools)";
        TwoSubnets("192.168.50.20/24", hostMtu, peerMtu);
        ASSERT_EQ(m_camera.StartIn(m_network, "192.168.50.20", "PS01", lostPerThousand), "");
        StartLibrary("PS01");
        ASSERT_EQ(m_library->OpenCamera(m_uid, AccessFull, &m_handle), ErrSuccess);
    }

    uint32_t Uint(const char* name)
    {
        uint32_t value = 0;
        EXPECT_EQ(m_library->GetUintValue(m_handle, name, &value), ErrSuccess) << name;
        return value;
    }

    // Streams `count` frames through five records; how many came whole. The stream stays
    // open for its counters.
    int Stream(int count)
    {
        // Asked for on every call, so the buffers fit the camera's current settings.
        const uint32_t bytes = Uint("TotalBytesPerFrame");
        for (auto& buffer : m_buffers)
            buffer.assign(bytes, 0);
        EXPECT_EQ(m_library->StartCapture(m_handle), ErrSuccess);
        for (int i = 0; i < RingSize; ++i) {
            m_records[i] = FrameRecord{};
            m_records[i].imageBuffer = m_buffers[i].data();
            m_records[i].imageBufferSize = bytes;
            // The callback is static, so this is how it finds the fixture again.
            m_records[i].context[0] = this;
            // All the records are queued before AcquisitionStart, so the first frames find buffers
            // waiting.
            EXPECT_EQ(m_library->QueueFrame(m_handle, &m_records[i], &OnFrame), ErrSuccess);
        }
        EXPECT_EQ(m_library->RunCommand(m_handle, "AcquisitionStart"), ErrSuccess);
        int whole = 0;
        for (int i = 0; i < count; ++i) {
            // No frame within the timeout ends the loop early, and the count then shows the
            // shortfall instead of the test hanging.
            FrameRecord* frame = NextFrame();
            if (frame == nullptr)
                break;
            // Frames that came with an error use up `count` too: 40 frames of which 3 are damaged
            // give 37.
            whole += frame->status == ErrSuccess;
            // Given back at once, so that five records are enough for any number of frames.
            EXPECT_EQ(m_library->QueueFrame(m_handle, frame, &OnFrame), ErrSuccess);
        }
        EXPECT_EQ(m_library->RunCommand(m_handle, "AcquisitionStop"), ErrSuccess);
        return whole;
    }

    void TearDown() override
    {
        // The library may hold pointers into m_records and m_buffers until the queue is cleared,
        // so this has to happen before the fixture is destroyed, and before the base class stops
        // the library. A test that closes the camera itself sets the handle to null to skip it.
        if (m_handle) {
            m_library->EndCapture(m_handle);
            m_library->ClearFrameQueue(m_handle);
            m_library->CloseCamera(m_handle);
        }
        GigENetwork::TearDown();
    }

    // Only notes the record and wakes the waiter; looking at the frame and queueing it again are
    // left to the test's own thread. The lock is needed because the library may call this from
    // another thread.
    static void OnFrame(FrameRecord* frame)
    {
        auto* self = static_cast<GigEStream*>(frame->context[0]);
        std::scoped_lock lock(self->m_mutex);
        self->m_done.push_back(frame);
        self->m_arrived.notify_all();
    }
    // Gives the records in the order they came back, or null after the timeout. The predicate
    // covers a frame that arrived before the wait began as well as a wake-up without one. A record
    // taken from here belongs to the test until it is queued again.
    FrameRecord* NextFrame()
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, FrameTimeout, [this] { return !m_done.empty(); }))
            return nullptr;
        FrameRecord* frame = m_done.front();
        m_done.pop_front();
        return frame;
    }

    FakeGigECamera m_camera;
    CameraHandle m_handle = nullptr;
    // Fixed arrays, so the addresses handed to the library stay valid while frames are queued.
    std::array<FrameRecord, RingSize> m_records{};
    std::array<std::vector<unsigned char>, RingSize> m_buffers;
    std::mutex m_mutex; // guards the records the library handed back
    std::condition_variable m_arrived;
    std::deque<FrameRecord*> m_done;
};

class PacketSize : public GigEStream, public testing::WithParamInterface<int> {};

// Both ends of the link get the same MTU, and the size found has to equal it.
TEST_P(PacketSize, IsTheLargestTheLinkCarries)
{
    const int mtu = GetParam();
    StartCamera(mtu, mtu);
    const uint32_t before = Uint("PacketSize");
    uint32_t largest = 0, ignored = 0;
    ASSERT_EQ(m_library->GetUintRange(m_handle, "PacketSize", &ignored, &largest), ErrSuccess);
    // The camera's own maximum is the bound given, so that the link and not the request decides
    // the outcome.
    ASSERT_EQ(m_library->NegotiatePacketSize(m_handle, largest), ErrSuccess);
    const uint32_t negotiated = Uint("PacketSize");
    std::cout << "[ packet   ] MTU " << mtu << ": " << before << " bytes before, " << negotiated
              << " negotiated (the camera allows up to " << largest << ")" << std::endl;
    // A GigE Vision packet size counts the IP and UDP headers, so a packet of 1500 bytes fits an
    // MTU of 1500 exactly.
    EXPECT_EQ(negotiated, uint32_t(mtu));
    EXPECT_EQ(Stream(20), 20) << "every frame comes whole";
    StreamDiagnosis diagnosis;
    // Asked while the capture is still open; TearDown() ends it.
    ASSERT_EQ(m_library->DiagnoseStream(m_handle, &diagnosis), ErrSuccess);
    EXPECT_EQ(diagnosis.packetSize, negotiated);
    EXPECT_EQ(diagnosis.host.name, "vhA");
    EXPECT_EQ(diagnosis.host.mtu, uint32_t(mtu));
}

// The usual Ethernet MTU and a jumbo one.
INSTANTIATE_TEST_SUITE_P(Mtu, PacketSize, testing::Values(1500, 9000));

TEST_F(GigEStream, PacketsLargerThanTheHostsMtuLeaveTheirTrace)
{
    // The camera's side takes jumbo frames, the host's interface does not.
    StartCamera(1500, 9000);
    // Written straight to the feature, past the negotiation that would have found a size that
    // fits. 8000 bytes pass the camera's MTU of 9000 but not the host's 1500.
    ASSERT_EQ(m_library->SetUintValue(m_handle, "PacketSize", 8000), ErrSuccess);
    // Zero covers both outcomes: records that come back with an error, and none coming back before
    // the timeout.
    EXPECT_EQ(Stream(5), 0) << "no frame can come whole";
    StreamDiagnosis diagnosis;
    ASSERT_EQ(m_library->DiagnoseStream(m_handle, &diagnosis), ErrSuccess);
    EXPECT_EQ(diagnosis.packetSize, 8000u);
    EXPECT_EQ(diagnosis.host.mtu, 1500u);
}

TEST_F(GigEStream, PacketsLostOnTheWayAreCountedWithWhatTheCameraCanResend)
{
    StartCamera(1500, 1500, 20); // the camera drops 2 % of its packets
    // Which packets are dropped varies, so the number of whole frames is printed but not checked,
    // and the counters below are only required to be above zero.
    const int whole = Stream(40);
    StreamStatistics counted;
    ASSERT_EQ(m_library->GetStreamStatistics(m_handle, &counted), ErrSuccess);
    StreamDiagnosis diagnosis;
    ASSERT_EQ(m_library->DiagnoseStream(m_handle, &diagnosis), ErrSuccess);
    std::cout << "[ losses   ] " << whole << " of 40 whole; " << counted.incomplete << " incomplete, "
              << counted.lost << " lost; " << diagnosis.missingPackets << " packets missing, "
              << diagnosis.resendRequests << " asked for again; " << diagnosis.framesPerSecond
              << " frames a second" << std::endl;
    EXPECT_GT(counted.incomplete, 0u);
    EXPECT_GT(diagnosis.missingPackets, 0u);
    // Aravis's fake camera does not offer to resend, so nothing is asked for again.
    EXPECT_FALSE(diagnosis.resendSupported);
    EXPECT_EQ(diagnosis.resendRequests, 0u);
    EXPECT_GT(diagnosis.framesPerSecond, 10.0);
    EXPECT_GT(diagnosis.payloadSize, 0u);
}

TEST_F(GigEStream, PersistentSettingsGoToTheCamerasBootstrapRegisters)
{
    StartCamera(1500, 1500);
    // Through the program's own open of the camera, and through a short one of the library's.
    PersistentIp settings{A("192.168.50.21"), A("255.255.255.0"), A("192.168.50.254"), IpConfigPersistent};
    // This write happens while the test holds the camera open; the read below, after the close,
    // makes the library open it itself.
    ASSERT_EQ(m_library->WritePersistentIp(m_uid, settings), ErrSuccess);
    ASSERT_EQ(m_library->CloseCamera(m_handle), ErrSuccess);
    // Keeps TearDown() from closing the camera a second time.
    m_handle = nullptr;
    PersistentIp read;
    ASSERT_EQ(m_library->ReadPersistentIp(m_uid, &read), ErrSuccess);
    EXPECT_EQ(ipv4::Format(read.address), "192.168.50.21");
    EXPECT_EQ(ipv4::Format(read.mask), "255.255.255.0");
    EXPECT_EQ(ipv4::Format(read.gateway), "192.168.50.254");
    EXPECT_EQ(read.scheme, IpConfigPersistent);

    // As the standard lays them out, read by any host.
    GvcpClient registers(A("192.168.50.20"));
    // Reads the registers over GVCP without the library under test, so a mistake made alike in its
    // write and its read would still show.
    const auto value = [&](uint32_t address) { return registers.ReadRegister(address, 500ms).value; };
    // The address byte by byte: c0 is 192, a8 is 168, 32 is 50 and 15 is 21. The gateway ends in
    // fe, 254.
    EXPECT_EQ(value(0x064c), 0xc0a83215u) << "persistent address";
    EXPECT_EQ(value(0x065c), 0xffffff00u) << "persistent mask";
    EXPECT_EQ(value(0x066c), 0xc0a832feu) << "persistent gateway";
    // Bit 0 is the persistent address and bit 1 is DHCP; the mask leaves the register's other bits
    // out of the comparison.
    EXPECT_EQ(value(0x0014) & 0x3, 0x1u) << "persistent on, DHCP off";

    // The zero addresses are accepted with DHCP and not written, as the check of the address
    // register shows.
    ASSERT_EQ(m_library->WritePersistentIp(m_uid, PersistentIp{0, 0, 0, IpConfigDhcp}), ErrSuccess);
    EXPECT_EQ(value(0x0014) & 0x3, 0x2u) << "DHCP on, persistent off";
    EXPECT_EQ(value(0x064c), 0xc0a83215u) << "the address stays for a later choice";
    EXPECT_EQ(m_library->WritePersistentIp(
                  m_uid, PersistentIp{A("192.168.50.0"), A("255.255.255.0"), 0, IpConfigPersistent}),
              ErrBadParameter)
        << "a network address";
}

} // namespace
} // namespace camlib::aravis
