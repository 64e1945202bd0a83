// The backend against a real GigE Vision peer: Aravis's fake camera, run as a separate
// process on 127.0.0.1 inside a network namespace that has nothing but loopback.

#include "EventSender.h"
#include "FakeGigECamera.h"

#include "camlib/PixelFormats.h"
#include "camlib/aravis/AravisLibrary.h"
#include "camlib/aravis/MessageChannel.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace camlib::aravis {
namespace {

using namespace std::chrono_literals;
using test::FakeGigECamera;

constexpr auto ScanInterval = 200ms;
// The timeouts are upper bounds and not sleeps: a wait ends as soon as its condition holds, so
// generous values cost time only in a failing run.
constexpr auto ListTimeout = 10s;
constexpr auto UnplugTimeout = 20s;
constexpr auto FrameTimeout = 30s;
constexpr int RingSize = 5;

// The value is in network byte order, as inet_pton stores it, so 127 is the first byte in memory.
// The library's interface ids and camera addresses are compared in this form.
uint32_t Address(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

// The predicate is tried before the clock is read, so a condition that already holds succeeds
// whatever the timeout. It runs on the calling thread every 20 ms and must take its own locks for
// anything the library's threads write.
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

// Link notices and completed frames, collected from the library's threads.
struct Inbox {
    // Guards links and frames, which the library's threads fill while the test's thread reads
    // them.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<uint32_t, uint32_t>> links; // kind, unique id
    std::deque<FrameRecord*> frames;

    // The context is the inbox given to AddLinkListener, so the inbox must live as long as the
    // listener is registered.
    static void OnLink(void* context, uint32_t, uint32_t kind, uint32_t uniqueId)
    {
        auto* inbox = static_cast<Inbox*>(context);
        std::scoped_lock lock(inbox->mutex);
        inbox->links.emplace_back(kind, uniqueId);
    }
    // The frame callback gets nothing but the record, with no context pointer, so the inbox is
    // reached through this static. SetUp points it at the fixture's inbox before any frame can be
    // queued.
    static Inbox* current;
    static void OnFrame(FrameRecord* frame)
    {
        {
            std::scoped_lock lock(current->mutex);
            current->frames.push_back(frame);
        }
        // Notifying after the lock is released lets the woken thread take the mutex at once
        // instead of blocking on it again.
        current->arrived.notify_all();
    }
    bool HasLink(uint32_t kind, uint32_t uniqueId)
    {
        std::scoped_lock lock(mutex);
        return std::find(links.begin(), links.end(), std::make_pair(kind, uniqueId)) != links.end();
    }
    // Hands out the oldest completed record, or null when none comes in time. The wait tests the
    // queue first, so a timeout of 0ms takes what is already there without waiting, which is how
    // the tests drain the inbox.
    FrameRecord* NextFrame(std::chrono::steady_clock::duration timeout)
    {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, timeout, [this] { return !frames.empty(); }))
            return nullptr;
        FrameRecord* frame = frames.front();
        frames.pop_front();
        return frame;
    }
    size_t FrameCount()
    {
        std::scoped_lock lock(mutex);
        return frames.size();
    }
};
Inbox* Inbox::current = nullptr;

// Camera events, collected from the library's thread.
struct EventInbox {
    std::mutex mutex;
    std::vector<CameraEventRecord> events;
    // Counts every event handed over, even while keep is false and events stays as it is. That
    // lets a flood be measured without the vector's own growth showing up in the heap figures.
    size_t count = 0;
    bool keep = true;

    // Runs on the library's thread. The records are copied into the vector before it returns, so
    // the test never reads the library's own array.
    static void OnEvents(void* context, CameraHandle, const CameraEventRecord* records, uint32_t count)
    {
        auto* inbox = static_cast<EventInbox*>(context);
        std::scoped_lock lock(inbox->mutex);
        inbox->count += count;
        if (inbox->keep)
            inbox->events.insert(inbox->events.end(), records, records + count);
    }
    size_t Count()
    {
        std::scoped_lock lock(mutex);
        return count;
    }
};

// The program's side of a stream: five records with buffers the program owns.
struct FrameRing {
    // Lends each record an image buffer of the given size and 256 ancillary bytes. The ring must
    // outlive the time its records are queued, because the library holds pointers into it until
    // they are handed back.
    explicit FrameRing(uint32_t bytes)
    {
        for (auto& frame : frames) {
            buffers.push_back(std::make_unique<unsigned char[]>(bytes));
            ancillary.push_back(std::make_unique<unsigned char[]>(256));
            // Clearing comes before the buffer fields are set, since it wipes the whole record,
            // pointers included.
            std::memset(&frame, 0, sizeof frame);
            frame.imageBuffer = buffers.back().get();
            frame.imageBufferSize = bytes;
            frame.ancillaryBuffer = ancillary.back().get();
            frame.ancillaryBufferSize = 256;
        }
    }
    FrameRecord frames[RingSize];
    // Each buffer is its own allocation, so the addresses stored in the records stay valid when
    // this vector grows and moves its elements.
    std::vector<std::unique_ptr<unsigned char[]>> buffers;
    std::vector<std::unique_ptr<unsigned char[]>> ancillary;
};

class AravisPeerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves m_library null, which is harmless because GoogleTest does not run the
        // body of a test skipped in SetUp.
        if (const std::string missing = FakeGigECamera::MissingNeeds(); !missing.empty())
            GTEST_SKIP() << missing;
        Inbox::current = &m_inbox;
        m_library = std::make_unique<AravisLibrary>(ScanInterval);
    }

    // Starts the peer, then the library, and waits until the camera is listed.
    void StartPeerAndLibrary(int lostPerThousand = 0)
    {
        const std::string failure = m_peer.Start("VT01", lostPerThousand);
        ASSERT_TRUE(failure.empty()) << failure;
        ASSERT_EQ(m_library->StartLibrary(), ErrSuccess);
        ASSERT_TRUE(WaitFor([&] { return CameraId() != 0; }, ListTimeout)) << "the peer is never listed";
    }

    // Looks the peer up by the serial number it was started with. Zero means not listed, which the
    // callers poll for; only the filled entries are read, as the rest of the array is
    // uninitialised.
    uint32_t CameraId()
    {
        CameraListEntry entries[50];
        uint32_t connected = 0;
        const uint32_t filled = m_library->ListCameras(entries, 50, &connected);
        for (uint32_t i = 0; i < filled; ++i) {
            if (std::strcmp(entries[i].serialNumber, "VT01") == 0)
                return entries[i].uniqueId;
        }
        return 0;
    }

    // Looks the id up afresh, so the camera must be listed by now. A failure is recorded but does
    // not stop the test, and the handle then comes back as the call left it.
    CameraHandle Open(uint32_t mode = AccessFull)
    {
        CameraHandle handle = nullptr;
        EXPECT_EQ(m_library->OpenCamera(CameraId(), mode, &handle), ErrSuccess);
        return handle;
    }

    // A failed read is recorded under the attribute's name and the test goes on with whatever
    // value holds, initially zero.
    uint32_t Uint(CameraHandle handle, const char* name)
    {
        uint32_t value = 0;
        EXPECT_EQ(m_library->GetUintValue(handle, name, &value), ErrSuccess) << name;
        return value;
    }

    // Streams until `wanted` frames came back good (or `total` came back at all),
    // re-queuing every record; returns how many came back with each status.
    std::map<uint32_t, int> Stream(CameraHandle handle, FrameRing& ring, int wanted, int total = 1 << 30)
    {
        // All five records are queued before the camera starts, so its first frames find buffers.
        // The caller must have called StartCapture and must hold every record, since queuing one
        // twice is refused.
        for (FrameRecord& frame : ring.frames)
            EXPECT_EQ(m_library->QueueFrame(handle, &frame, &Inbox::OnFrame), ErrSuccess);
        EXPECT_EQ(m_library->RunCommand(handle, "AcquisitionStart"), ErrSuccess);
        std::map<uint32_t, int> statuses;
        const auto deadline = std::chrono::steady_clock::now() + FrameTimeout;
        int completed = 0;
        // Indexing with ErrSuccess creates that entry with a count of zero, so callers may use
        // at(ErrSuccess) even when no good frame came.
        while (statuses[ErrSuccess] < wanted && completed < total &&
               std::chrono::steady_clock::now() < deadline) {
            // Waiting in slices of two seconds lets the loop look at its deadline even when the
            // camera is silent; the whole wait can overrun FrameTimeout by about one slice.
            FrameRecord* frame = m_inbox.NextFrame(2s);
            if (frame == nullptr)
                continue;
            ++completed;
            ++statuses[frame->status];
            if (frame->status == ErrSuccess)
                CheckGoodFrame(handle, *frame);
            // The record is examined before this call and not after it: once queued it belongs to
            // the library again, which may overwrite it with the next frame.
            EXPECT_EQ(m_library->QueueFrame(handle, frame, &Inbox::OnFrame), ErrSuccess);
        }
        EXPECT_EQ(m_library->RunCommand(handle, "AcquisitionStop"), ErrSuccess);
        return statuses;
    }

    // Compares against the m_expected fields, so a test must set them before it calls Stream.
    void CheckGoodFrame(CameraHandle handle, const FrameRecord& frame)
    {
        (void)handle;
        EXPECT_EQ(frame.width, m_expectedWidth);
        EXPECT_EQ(frame.height, m_expectedHeight);
        EXPECT_EQ(frame.format, m_expectedFormat);
        // The width is widened to 64 bits before the multiplication, so the pixel count cannot
        // overflow. A BayerRG8 frame of 320 by 240 gives 76800 pixels and as many bytes.
        EXPECT_EQ(frame.imageSize, FrameBytes(m_expectedFormat, uint64_t(frame.width) * frame.height));
        EXPECT_LE(frame.imageSize, frame.imageBufferSize);
    }

    // Ends the stream and checks that every record came back exactly once.
    void EndAndAccount(CameraHandle handle, FrameRing& ring)
    {
        // Capture ends before the queue is cleared, and the inbox is drained last without waiting,
        // so every callback must have run by the time ClearFrameQueue returns. Frames that
        // completed after Stream's last look are in the inbox too; together with the cancelled
        // records they must make up all five.
        EXPECT_EQ(m_library->EndCapture(handle), ErrSuccess);
        EXPECT_EQ(m_library->ClearFrameQueue(handle), ErrSuccess);
        std::set<FrameRecord*> back;
        while (FrameRecord* frame = m_inbox.NextFrame(0ms))
            back.insert(frame);
        EXPECT_EQ(back.size(), static_cast<size_t>(RingSize)) << "every lent record is handed back";
        (void)ring;
    }

    Inbox m_inbox;
    FakeGigECamera m_peer;
    // Declared after the inbox and the peer and so destroyed before them: the library goes while
    // the inbox its callbacks write to still exists.
    std::unique_ptr<AravisLibrary> m_library;
    uint32_t m_expectedWidth = 0;
    uint32_t m_expectedHeight = 0;
    // Tests that leave PixelFormat alone expect Mono8 frames; the others overwrite this before
    // they stream.
    uint32_t m_expectedFormat = Mono8;
};

TEST_F(AravisPeerTest, ListsDescribesAndLocatesThePeer)
{
    StartPeerAndLibrary();
    const uint32_t id = CameraId();
    CameraDescription description{};
    ASSERT_EQ(m_library->DescribeCamera(id, &description, sizeof description), ErrSuccess);
    EXPECT_EQ(description.uniqueId, id);
    EXPECT_STREQ(description.serialNumber, "VT01");
    EXPECT_STREQ(description.displayName, "Aravis Fake");
    EXPECT_STREQ(description.partNumber, "Fake");
    EXPECT_EQ(description.interfaceType, InterfaceGigE);
    // On loopback the interface and the camera share one address, so the same value serves here as
    // the interface id and below as the camera's address.
    EXPECT_EQ(description.interfaceId, Address("127.0.0.1"));

    CameraListEntry entry{};
    ASSERT_EQ(m_library->DescribeCameraAt(Address("127.0.0.1"), &entry, nullptr), ErrSuccess);
    EXPECT_EQ(entry.uniqueId, id);
    EXPECT_EQ(m_library->DescribeCameraAt(Address("127.0.0.2"), &entry, nullptr), ErrNotFound);
    EXPECT_EQ(m_library->DescribeCamera(id + 1, &description, sizeof description), ErrNotFound);

    // The same camera has the same id in the next run.
    m_library.reset();
    // The old library is gone before this one is built, so an id handed out from a counter or kept
    // only in the object would not be sure to survive.
    m_library = std::make_unique<AravisLibrary>(ScanInterval);
    ASSERT_EQ(m_library->StartLibrary(), ErrSuccess);
    ASSERT_TRUE(WaitFor([&] { return CameraId() != 0; }, ListTimeout));
    EXPECT_EQ(CameraId(), id);
}

TEST_F(AravisPeerTest, ReportsPlugAndUnplugAndLosesTheOpenCamera)
{
    // The library starts before the peer, with the listeners in place, so the camera's arrival is
    // seen as a change and produces a plug notice.
    ASSERT_EQ(m_library->StartLibrary(), ErrSuccess);
    ASSERT_EQ(m_library->AddLinkListener(&Inbox::OnLink, LinkPlugged, &m_inbox), ErrSuccess);
    // The same function is registered once for each kind and every registration stands alone:
    // removing the one for LinkPlugged below leaves this one in force.
    ASSERT_EQ(m_library->AddLinkListener(&Inbox::OnLink, LinkUnplugged, &m_inbox), ErrSuccess);
    const std::string failure = m_peer.Start("VT01");
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(WaitFor([&] { return CameraId() != 0; }, ListTimeout));
    const uint32_t id = CameraId();
    // The list entry and the notice need not appear at the same moment, so the notice gets a wait
    // of its own.
    EXPECT_TRUE(WaitFor([&] { return m_inbox.HasLink(LinkPlugged, id); }, ListTimeout));

    CameraHandle handle = Open();
    m_expectedWidth = Uint(handle, "Width");
    FrameRing ring(Uint(handle, "TotalBytesPerFrame"));
    ASSERT_EQ(m_library->StartCapture(handle), ErrSuccess);
    // The records are never queued again in this test, so each is either completed in the inbox or
    // still with the library when the peer dies. The count of five at the end covers both.
    for (FrameRecord& frame : ring.frames)
        ASSERT_EQ(m_library->QueueFrame(handle, &frame, &Inbox::OnFrame), ErrSuccess);
    ASSERT_EQ(m_library->RunCommand(handle, "AcquisitionStart"), ErrSuccess);

    m_peer.Stop();
    ASSERT_TRUE(WaitFor([&] { return m_inbox.HasLink(LinkUnplugged, id); }, UnplugTimeout));
    bool started = false;
    EXPECT_EQ(m_library->QueryCapture(handle, &started), ErrUnplugged);
    const auto before = std::chrono::steady_clock::now();
    uint32_t width = 0;
    EXPECT_EQ(m_library->GetUintValue(handle, "Width", &width), ErrUnplugged);
    // The bound is far below a network timeout, so the answer has to come from the known state of
    // the link and not from another attempt to reach the camera.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms) << "a lost camera answers at once";

    // The stream's records all come back, and the camera closes cleanly.
    EXPECT_EQ(m_library->ClearFrameQueue(handle), ErrSuccess);
    std::set<FrameRecord*> back;
    while (FrameRecord* frame = m_inbox.NextFrame(0ms))
        back.insert(frame);
    EXPECT_EQ(back.size(), static_cast<size_t>(RingSize));
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
    // The first close ends the handle's life even for a lost camera; using it again is reported as
    // a bad handle.
    EXPECT_EQ(m_library->CloseCamera(handle), ErrBadHandle);
    EXPECT_EQ(m_library->RemoveLinkListener(&Inbox::OnLink, LinkPlugged), ErrSuccess);
    EXPECT_EQ(m_library->RemoveLinkListener(&Inbox::OnLink, LinkPlugged), ErrNotFound);
    // Aravis lets go of a dead camera only after seconds of retries, unless it answers again.
    ASSERT_EQ(m_peer.Start("VT01"), "");
}

TEST_F(AravisPeerTest, ASecondHostGetsOnlyReadOnlyAccess)
{
    StartPeerAndLibrary();
    CameraHandle controller = Open();
    // A second library object in the same process plays the other host. It has its own camera
    // list, so it must find the peer by itself before it can open it.
    AravisLibrary other(ScanInterval);
    ASSERT_EQ(other.StartLibrary(), ErrSuccess);
    CameraListEntry entry{};
    ASSERT_TRUE(WaitFor([&] { return other.ListCameras(&entry, 1, nullptr) == 1; }, ListTimeout));
    CameraHandle monitor = nullptr;
    // The id comes from the first library and is used with the second, which works because both
    // derive the same id for the same camera.
    EXPECT_EQ(other.OpenCamera(CameraId(), AccessFull, &monitor), ErrAccessDenied);
    ASSERT_EQ(other.OpenCamera(CameraId(), AccessReadOnly, &monitor), ErrSuccess);
    uint32_t width = 0;
    EXPECT_EQ(other.GetUintValue(monitor, "Width", &width), ErrSuccess);
    // The value written is the one just read, so the refusal can only be about the access mode and
    // not about the width.
    EXPECT_EQ(other.SetUintValue(monitor, "Width", width), ErrForbidden);
    EXPECT_EQ(other.CloseCamera(monitor), ErrSuccess);
    EXPECT_EQ(m_library->CloseCamera(controller), ErrSuccess);
}

TEST_F(AravisPeerTest, ChangesWidthAndPixelFormatAndStreamsTheProgramsBuffers)
{
    StartPeerAndLibrary();
    CameraHandle handle = Open();
    const char* const* names = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(m_library->ListAttributes(handle, &names, &count), ErrSuccess);
    EXPECT_GT(count, 20u);
    AttributeInfo info{};
    ASSERT_EQ(m_library->GetAttributeInfo(handle, "PacketSize", &info), ErrSuccess);
    EXPECT_EQ(info.flags & AttributeFlagWrite, AttributeFlagWrite);
    EXPECT_EQ(Uint(handle, "TimeStampFrequency"), 1000000000u);
    EXPECT_EQ(m_library->NegotiatePacketSize(handle, Uint(handle, "PacketSize")), ErrSuccess);

    // Size and format are settled before the ring is allocated, because TotalBytesPerFrame depends
    // on all three and the buffers are never resized.
    ASSERT_EQ(m_library->SetUintValue(handle, "Width", 320), ErrSuccess);
    ASSERT_EQ(m_library->SetUintValue(handle, "Height", 240), ErrSuccess);
    ASSERT_EQ(m_library->SetEnumValue(handle, "PixelFormat", "Mono16"), ErrSuccess);
    // The reported depth follows the pixel format, so 16 shows that the change to Mono16 took
    // effect before the format is changed again.
    EXPECT_EQ(Uint(handle, "SensorBits"), 16u);
    ASSERT_EQ(m_library->SetEnumValue(handle, "PixelFormat", "BayerRG8"), ErrSuccess);
    m_expectedWidth = Uint(handle, "Width");
    m_expectedHeight = Uint(handle, "Height");
    // The camera's name holds both layout and phase; the program's format says only Bayer8, and
    // the phase arrives separately in bayerPattern.
    m_expectedFormat = Bayer8;
    ASSERT_EQ(m_expectedWidth, 320u);
    FrameRing ring(Uint(handle, "TotalBytesPerFrame"));
    ASSERT_EQ(ring.frames[0].imageBufferSize, 320u * 240u);

    ASSERT_EQ(m_library->StartCapture(handle), ErrSuccess);
    bool started = false;
    EXPECT_EQ(m_library->QueryCapture(handle, &started), ErrSuccess);
    EXPECT_TRUE(started);
    // A hundred good frames from five records means each buffer goes round many times, which
    // exercises queuing again as much as delivery.
    const auto statuses = Stream(handle, ring, 100);
    EXPECT_GE(statuses.at(ErrSuccess), 100);

    // A delivered mosaic demosaics through the shared interpolation.
    const FrameRecord& frame = ring.frames[0];
    EXPECT_EQ(frame.bayerPattern, BayerRGGB);
    std::vector<unsigned char> rgb(frame.width * frame.height * 3);
    // Three output pointers one byte apart, into a buffer of three bytes a pixel, give interleaved
    // colour: 320 by 240 needs 230400 bytes.
    EXPECT_EQ(m_library->InterpolateBayer(&frame, rgb.data() + 2, rgb.data() + 1, rgb.data(), 2, 0),
              ErrSuccess);

    EndAndAccount(handle, ring);
    EXPECT_EQ(m_library->QueryCapture(handle, &started), ErrSuccess);
    EXPECT_FALSE(started);
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

// The fake camera's description lists none of the packed and Y U Y V formats, but it streams
// whatever its pixel format register holds, with a payload of the code's bits a pixel: each
// new format's code travels in the stream's leaders and arrives as the program's format, with
// its depth, phase and bytes.
TEST_F(AravisPeerTest, StreamsThePackedAndYuyvFormatsUnderTheirCodes)
{
    StartPeerAndLibrary();
    CameraHandle handle = Open();
    // A width of 322 makes lines end inside a byte in the 10-bit packing: 3220 bits are 402.5
    // bytes. The frame's 77280 pixels still fill whole bytes, 96600 of them in Mono10p.
    ASSERT_EQ(m_library->SetUintValue(handle, "Width", 322), ErrSuccess);
    ASSERT_EQ(m_library->SetUintValue(handle, "Height", 240), ErrSuccess);
    EXPECT_EQ(m_library->NegotiatePacketSize(handle, Uint(handle, "PacketSize")), ErrSuccess);
    const uint32_t pixelFormatRegister = 0x128;
    for (const char* name : {"Mono10p", "Mono12p", "Mono10Packed", "BayerRG10p", "BayerGB12p",
                             "BayerBG10Packed", "YUV422_8", "YCbCr422_8"}) {
        SCOPED_TRACE(name);
        const CameraPixelFormat* camera = FindCameraPixelFormat(name);
        // Stops the test before a missing table entry is dereferenced. The entry supplies both the
        // code written to the camera and the values expected in the frames.
        ASSERT_TRUE(camera);
        // The format changes only while no capture runs: each round ends its own stream before the
        // next one writes the register.
        ASSERT_EQ(m_library->WriteRegisters(handle, 1, &pixelFormatRegister, &camera->pfnc, nullptr),
                  ErrSuccess);
        m_expectedWidth = 322;
        m_expectedHeight = 240;
        m_expectedFormat = camera->format;
        const uint32_t bytes = Uint(handle, "TotalBytesPerFrame");
        EXPECT_EQ(bytes, FrameBytes(camera->format, 322 * 240));
        // Each format gets a ring of its own size, freed at the end of the round, so EndAndAccount
        // must have brought every record back by then.
        FrameRing ring(bytes);
        ASSERT_EQ(m_library->StartCapture(handle), ErrSuccess);
        const auto started = std::chrono::steady_clock::now();
        const auto statuses = Stream(handle, ring, 10);
        std::cout << name << ": 10 good frames in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                           started)
                         .count()
                  << " ms\n";
        EXPECT_GE(statuses.at(ErrSuccess), 10);
        const FrameRecord& frame = ring.frames[0];
        EXPECT_EQ(frame.bitDepth, camera->bitDepth);
        EXPECT_EQ(frame.bayerPattern, camera->bayerPattern);
        EXPECT_EQ(DeliveredPixels(frame), 322u * 240u);
        EndAndAccount(handle, ring);
    }
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

TEST_F(AravisPeerTest, ClearingTheQueueHandsEveryRecordBackAndStreamingGoesOn)
{
    StartPeerAndLibrary();
    CameraHandle handle = Open();
    m_expectedWidth = Uint(handle, "Width");
    m_expectedHeight = Uint(handle, "Height");
    FrameRing ring(Uint(handle, "TotalBytesPerFrame"));
    ASSERT_EQ(m_library->StartCapture(handle), ErrSuccess);
    // The camera is not acquiring yet, so none of these records can complete and all five are sure
    // to be waiting when the queue is cleared.
    for (FrameRecord& frame : ring.frames)
        ASSERT_EQ(m_library->QueueFrame(handle, &frame, &Inbox::OnFrame), ErrSuccess);
    EXPECT_EQ(m_library->QueueFrame(handle, &ring.frames[0], &Inbox::OnFrame), ErrBadParameter)
        << "queued twice";

    ASSERT_EQ(m_library->ClearFrameQueue(handle), ErrSuccess);
    ASSERT_EQ(m_inbox.FrameCount(), static_cast<size_t>(RingSize))
        << "all handed back before the call returns";
    // Dereferencing is fine because five records were just asserted. Taking them all also empties
    // the inbox, so Stream starts with every record in the test's hands.
    for (int i = 0; i < RingSize; ++i)
        EXPECT_EQ(m_inbox.NextFrame(0ms)->status, ErrCancelled);

    // StartCapture is not called again: clearing the queue returns the records but leaves the
    // capture running.
    const auto statuses = Stream(handle, ring, 10);
    EXPECT_GE(statuses.at(ErrSuccess), 10);
    EndAndAccount(handle, ring);
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

TEST_F(AravisPeerTest, LostPacketsGiveMissingDataAndEveryRecordComesBack)
{
    StartPeerAndLibrary(20); // the peer drops 2 % of its stream packets
    CameraHandle handle = Open();
    m_expectedWidth = Uint(handle, "Width");
    m_expectedHeight = Uint(handle, "Height");
    FrameRing ring(Uint(handle, "TotalBytesPerFrame"));
    ASSERT_EQ(m_library->StartCapture(handle), ErrSuccess);
    // The wanted count is out of reach, so the run ends after 100 records of whatever status, or
    // at the deadline.
    const auto statuses = Stream(handle, ring, 1 << 30, 100);
    // This asks whether the status occurred at all. At 2 % loss a frame of 50 packets would arrive
    // whole only about 36 times in 100 if nothing were resent, so a hundred frames leave ample
    // chance.
    EXPECT_GT(statuses.count(ErrDataMissing), 0u) << "lost packets show as missing data";
    for (const auto& [status, count] : statuses)
        EXPECT_TRUE(status == ErrSuccess || status == ErrDataMissing || status == ErrTimeout) << status;
    // The stream's own counters agree with what came back.
    StreamStatistics counted;
    ASSERT_EQ(m_library->GetStreamStatistics(handle, &counted), ErrSuccess);
    // The counters may run ahead of the tally, since frames can finish after Stream took its last
    // record; hence at least and not equal.
    EXPECT_GE(counted.completed, uint64_t(statuses.count(ErrSuccess) ? statuses.at(ErrSuccess) : 0));
    EXPECT_GE(counted.incomplete, uint64_t(statuses.at(ErrDataMissing)));
    EndAndAccount(handle, ring);
    EXPECT_EQ(m_library->GetStreamStatistics(handle, &counted), ErrBadSequence) << "no capture runs";
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

TEST_F(AravisPeerTest, FramesThatFindNoBufferAreLostOneEachAndNoneBeforeTheFirstCounts)
{
    StartPeerAndLibrary();
    CameraHandle handle = Open();
    FrameRing ring(Uint(handle, "TotalBytesPerFrame"));
    ASSERT_EQ(m_library->StartCapture(handle), ErrSuccess);
    // The camera sends before any buffer is queued, as one already acquiring does.
    ASSERT_EQ(m_library->RunCommand(handle, "AcquisitionStart"), ErrSuccess);
    // At the camera's 25 frames a second about a dozen frames pass here without a buffer, enough
    // to show up if they were wrongly counted as lost.
    std::this_thread::sleep_for(500ms);
    for (FrameRecord& frame : ring.frames)
        ASSERT_EQ(m_library->QueueFrame(handle, &frame, &Inbox::OnFrame), ErrSuccess);
    // Keeps the records circulating without judging their status. A failed assertion leaves only
    // this lambda, not the test around it.
    const auto streamFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            FrameRecord* frame = m_inbox.NextFrame(FrameTimeout);
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(m_library->QueueFrame(handle, frame, &Inbox::OnFrame), ErrSuccess);
        }
    };
    // Uses EXPECT because it returns a value, while a failing ASSERT returns with none.
    const auto lost = [&] {
        StreamStatistics counted;
        EXPECT_EQ(m_library->GetStreamStatistics(handle, &counted), ErrSuccess);
        return counted.lost;
    };
    streamFrames(10);
    EXPECT_EQ(lost(), 0u) << "frames sent before the first that came are none of the stream's";

    // Every record is held for a second: the 25 frames the camera sends meanwhile find no
    // buffer, and each counts once, not once a packet.
    std::vector<FrameRecord*> held;
    // Records are taken and not queued again until the library has none left; only then does the
    // second without buffers begin.
    while (held.size() < size_t(RingSize)) {
        FrameRecord* frame = m_inbox.NextFrame(FrameTimeout);
        ASSERT_NE(frame, nullptr);
        held.push_back(frame);
    }
    std::this_thread::sleep_for(1s);
    for (FrameRecord* frame : held)
        ASSERT_EQ(m_library->QueueFrame(handle, frame, &Inbox::OnFrame), ErrSuccess);
    // The loss is read only after frames flow again, so the gap has an end by the time it is
    // counted.
    streamFrames(10);
    const uint64_t withheld = lost();
    std::cout << "[ tally    ] " << withheld << " frames lost while no buffer was queued for a second"
              << std::endl;
    // The bounds are wide around the expected 25 because the sleep and the camera's timing are not
    // exact. Counting packets instead of frames would land far above the upper one.
    EXPECT_GE(withheld, 15u);
    EXPECT_LE(withheld, 40u);
    EXPECT_EQ(m_library->RunCommand(handle, "AcquisitionStop"), ErrSuccess);
    EndAndAccount(handle, ring);
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

TEST_F(AravisPeerTest, EventsOfTheMessageChannelArriveInOrderAndBadPacketsAreDropped)
{
    using test::EventSender;
    StartPeerAndLibrary();
    CameraHandle handle = Open();
    EventInbox inbox;
    ASSERT_EQ(m_library->AddEventListener(handle, &EventInbox::OnEvents, &inbox), ErrSuccess);
    EventSender sender(Address("127.0.0.1"));
    ASSERT_TRUE(sender.FindChannel()) << "the camera's message channel points at the library";

    const EventSender::Packet two = EventSender::Events(1, {{1, 1000}, {2, 2000}});
    const EventSender::Packet withData = EventSender::EventData(2, {3, 3000}, {0xde, 0xad, 0xbe, 0xef, 0x01});
    const EventSender::Packet extended = EventSender::Events(3, {{4, 4000, 7}}, true);
    // Each damaged copy departs from a good packet in one respect, so a dropped packet points to
    // the check that caught it.
    EventSender::Packet wrongKey = two;
    wrongKey[0] = 0x43;
    EventSender::Packet unknownCommand = two;
    unknownCommand[3] = 0x80;
    EventSender::Packet longerThanSent = two;
    longerThanSent[5] += 16;
    // Bytes are cut while the header stays as it was, so what it claims and what arrives disagree.
    EventSender::Packet truncated(two.begin(), two.end() - 4);
    EventSender::Packet partEvent = EventSender::Events(9, {{9, 9}});
    partEvent.pop_back();
    // The header is lowered along with the missing byte so that the two still agree, which leaves
    // the incomplete event itself as the only reason to refuse the packet.
    partEvent[5] -= 1;
    const EventSender::Packet shortData{0x42, 0x01, 0x00, 0xc2, 0x00, 0x08, 0x00, 0x09,
                                        0,    0,    0,    0,    0,    0,    0,    0};
    const std::vector<EventSender::Packet> malformed{
        {}, {0x42, 0x01, 0x00}, wrongKey, unknownCommand, longerThanSent, truncated, partEvent, shortData};

    // The bad packets go out before the first good one and again between good ones, so a packet
    // that upset the channel's state would cost a later event.
    for (const auto& bad : malformed)
        sender.Send(bad);
    sender.Send(two);
    for (const auto& bad : malformed)
        sender.Send(bad);
    sender.Send(withData);
    sender.Send(extended);
    // Only the camera may speak on its channel.
    EventSender stranger(Address("127.0.0.1"), Address("127.0.0.2"));
    // The stranger finds the channel as well, so its event is really sent there and has to be
    // refused for where it comes from.
    ASSERT_TRUE(stranger.FindChannel());
    stranger.Send(EventSender::Events(5, {{5, 5000}}));

    ASSERT_TRUE(WaitFor([&] { return inbox.Count() >= 4; }, 5s));
    // Four events are due: two, one with data and one extended. The extra pause gives any surplus
    // event time to arrive, without which the exact count would prove little.
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(inbox.Count(), 4u) << "malformed packets and strangers' are dropped";
    {
        std::scoped_lock lock(inbox.mutex);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(inbox.events[i].eventId, i + 1);
            EXPECT_EQ(inbox.events[i].timestampLo, (i + 1) * 1000);
            EXPECT_EQ(inbox.events[i].timestampHi, 0u);
        }
        // The five bytes de ad be ef 01 fill the first word and the top byte of the second; the
        // rest must be zero and not left over from another event.
        const uint32_t data[4] = {0xdeadbeef, 0x01000000, 0, 0};
        EXPECT_TRUE(std::equal(data, data + 4, inbox.events[2].data))
            << "an event's data as big-endian words";
        EXPECT_EQ(inbox.events[3].data[0], 7u) << "the block id of an extended event";
    }
    // The ids are those of the three good packets in order. Neither the malformed packets nor the
    // stranger's, numbered 5, may show up here.
    EXPECT_EQ(sender.AckIds(500ms), (std::vector<uint16_t>{1, 2, 3}))
        << "well-formed commands are acknowledged";

    // A flood is cut to a bounded rate, holds no memory, and the channel goes on.
    {
        // Storing stops before the heap is measured, so growth during the flood is the library's
        // and not this inbox's.
        std::scoped_lock lock(inbox.mutex);
        inbox.keep = false;
        inbox.count = 0;
    }
    const size_t heapBefore = mallinfo2().uordblks;
    const auto floodStart = std::chrono::steady_clock::now();
    constexpr uint16_t FloodPackets = 60000;
    // The counter has the packet id's 16 bits and ends at 60001. A limit of 65535 would never end
    // the loop, because the counter would wrap to zero.
    for (uint16_t i = 1; i <= FloodPackets; ++i)
        sender.Send(EventSender::Events(i, {{100, i}}));
    std::this_thread::sleep_for(500ms);
    // Measured after the pause, so the time allowed for includes the half second in which the last
    // packets are still being handled.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
    const size_t flooded = inbox.Count();
    std::cout << "[ events   ] " << FloodPackets << " event packets sent, " << flooded
              << " events handed on in " << seconds << " s, heap grew "
              << (mallinfo2().uordblks - heapBefore) / 1024 << " KiB" << std::endl;
    // The added second allows for a budget that was full when the flood began: a flood of two
    // seconds may deliver up to three seconds' worth.
    EXPECT_LE(flooded, size_t(MessageChannel::MaxEventsPerSecond * (seconds + 1.0)));
    EXPECT_LT(mallinfo2().uordblks, heapBefore + 4 * 1024 * 1024);
    sender.AckIds(0ms);
    {
        std::scoped_lock lock(inbox.mutex);
        inbox.keep = true;
        inbox.events.clear();
        inbox.count = 0;
    }
    std::this_thread::sleep_for(1s); // the budget fills again
    sender.Send(EventSender::Events(7, {{42, 4200}}));
    // The count must be exactly one, so a leftover event of the flood arriving after the reset
    // would fail this as surely as a dead channel.
    ASSERT_TRUE(WaitFor([&] { return inbox.Count() == 1; }, 5s)) << "the channel survives a flood";

    // The last listener gone, the camera sends nowhere and nothing is called.
    ASSERT_EQ(m_library->RemoveEventListener(handle, &EventInbox::OnEvents), ErrSuccess);
    // The camera's channel is polled until it no longer points at the library, which shows that
    // removing the last listener reaches the camera itself.
    EXPECT_TRUE(WaitFor([&] { return !sender.FindChannel(); }, 2s));
    EXPECT_EQ(m_library->RemoveEventListener(handle, &EventInbox::OnEvents), ErrNotFound);
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

TEST_F(AravisPeerTest, RegistersReadAndWriteTheCamera)
{
    StartPeerAndLibrary();
    CameraHandle handle = Open();
    ASSERT_EQ(m_library->SetUintValue(handle, "Width", 256), ErrSuccess);
    // The register behind Width: the value set by name must be read back here by address, and the
    // other way round below.
    const uint32_t widthRegister = 0x100;
    uint32_t value = 0;
    ASSERT_EQ(m_library->ReadRegisters(handle, 1, &widthRegister, &value, nullptr), ErrSuccess);
    EXPECT_EQ(value, 256u);
    const uint32_t narrower = 128;
    ASSERT_EQ(m_library->WriteRegisters(handle, 1, &widthRegister, &narrower, nullptr), ErrSuccess);
    // The width was last set by name to 256, so reading 128 shows that a raw write is not hidden
    // by a remembered value.
    EXPECT_EQ(Uint(handle, "Width"), 128u);
    EXPECT_EQ(m_library->ReadRegisters(handle, 1, nullptr, &value, nullptr), ErrBadParameter);
    EXPECT_EQ(m_library->CloseCamera(handle), ErrSuccess);
}

} // namespace
} // namespace camlib::aravis
