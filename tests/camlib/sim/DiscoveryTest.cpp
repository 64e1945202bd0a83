/*
 * Exercises how the simulated library lists, describes, opens and closes cameras, reports their
 * coming and going, and fails on request. Most tests run on the fixture's started library; the
 * lifecycle tests build their own because they need to see it before its first start. Link notices
 * arrive on a library thread, so LinkLog gathers them in a Mailbox, and a test waits for a count
 * or for an idle library before it takes the mailbox lock to read them.
 */
#include "SimFixture.h"

#include <string>
#include <thread>
#include <vector>

namespace simtest {
namespace {

using namespace camlib;

struct LinkNotice {
    uint32_t kind;
    uint32_t uniqueId;
    std::thread::id thread;
};

// Listens to the given link kinds for its lifetime.
struct LinkLog {
    // The members are complete before the body runs, so a notice may arrive as soon as the first
    // listener is added. The loop reads this->kinds because the parameter of the same name has
    // been moved from. EXPECT is used since the return inside ASSERT does not compile in a
    // constructor.
    LinkLog(sim::SimulatedLibrary& library, std::vector<uint32_t> kinds)
        : library(library), kinds(std::move(kinds))
    {
        for (uint32_t kind : this->kinds) {
            EXPECT_EQ(library.AddLinkListener(&LinkLog::OnLink, kind, this), ErrSuccess);
        }
    }
    // The listeners go before the members are destroyed; otherwise a library thread could call
    // OnLink with a pointer to a dead log. Removal names just the function and the kind, so it has
    // to use the same pairs as the constructor.
    ~LinkLog()
    {
        for (uint32_t kind : kinds) {
            library.RemoveLinkListener(&LinkLog::OnLink, kind);
        }
    }

    sim::SimulatedLibrary& library;
    std::vector<uint32_t> kinds;
    Mailbox mailbox;
    std::vector<LinkNotice> notices;

    static void OnLink(void* context, uint32_t, uint32_t kind, uint32_t uniqueId)
    {
        auto* log = static_cast<LinkLog*>(context);
        log->mailbox.Update([&] { log->notices.push_back({kind, uniqueId, std::this_thread::get_id()}); });
    }
    // Returns false when the count is not reached within Patience. The lock is released on return,
    // so callers take the mailbox mutex again before they read notices.
    bool WaitForCount(size_t count)
    {
        return mailbox.WaitFor([&] { return notices.size() >= count; });
    }
};

using Discovery = SimFixture;

TEST_F(Discovery, ListsTheConnectedCamerasUpToTheCapacity)
{
    CameraListEntry entries[50]{};
    uint32_t connected = 0;
    ASSERT_EQ(library.ListCameras(entries, 50, &connected), 6u);
    EXPECT_EQ(connected, 6u);
    EXPECT_EQ(entries[0].uniqueId, MonoGigE);
    EXPECT_STREQ(entries[0].serialNumber, "SIM-0101");
    EXPECT_STREQ(entries[0].displayName, "SimCam GigE Mono");
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NE(entries[i].uniqueId, Remote) << "not connected at start";
    }

    CameraListEntry two[2]{};
    // The return value is the number of entries filled, while connected reports the full number of
    // cameras, so a caller can tell that its array was too short: 2 of 6 here.
    EXPECT_EQ(library.ListCameras(two, 2, &connected), 2u);
    EXPECT_EQ(connected, 6u);
}

TEST_F(Discovery, DescribesConnectedCamerasOnly)
{
    CameraDescription description{};
    ASSERT_EQ(library.DescribeCamera(FireWire, &description, sizeof description), ErrSuccess);
    EXPECT_EQ(description.uniqueId, FireWire);
    EXPECT_STREQ(description.displayName, "SimCam FireWire");
    EXPECT_STREQ(description.partNumber, "SC-F1024C");
    EXPECT_STREQ(description.serialNumber, "SIM-0103");
    EXPECT_EQ(description.interfaceType, InterfaceFireWire);

    EXPECT_EQ(library.DescribeCamera(Remote, &description, sizeof description), ErrNotFound);
    EXPECT_EQ(library.DescribeCamera(999, &description, sizeof description), ErrNotFound);
    EXPECT_EQ(library.DescribeCamera(MonoGigE, &description, 100), ErrBadParameter);
}

TEST_F(Discovery, PlugAndUnplugReachLinkListenersFromALibraryThread)
{
    LinkLog log(library, {LinkPlugged, LinkUnplugged});

    library.Unplug(MonoGigE);
    library.Plug(MonoGigE);
    ASSERT_TRUE(log.WaitForCount(2));
    std::scoped_lock lock(log.mailbox.Mutex());
    EXPECT_EQ(log.notices[0].kind, LinkUnplugged);
    EXPECT_EQ(log.notices[1].kind, LinkPlugged);
    for (const auto& notice : log.notices) {
        EXPECT_EQ(notice.uniqueId, MonoGigE);
        EXPECT_NE(notice.thread, std::this_thread::get_id());
    }
}

TEST_F(Discovery, RemovedLinkListenerHearsNothingMore)
{
    // An empty kind list keeps the log from registering by itself, so the test can add and remove
    // the listener by hand.
    LinkLog log(library, {});
    ASSERT_EQ(library.AddLinkListener(&LinkLog::OnLink, LinkUnplugged, &log), ErrSuccess);
    ASSERT_EQ(library.RemoveLinkListener(&LinkLog::OnLink, LinkUnplugged), ErrSuccess);
    library.Unplug(ColourGigE);
    // An empty log proves something only once the library has delivered what was pending, so the
    // test waits for idle before it looks.
    ASSERT_TRUE(library.WaitIdle());
    std::scoped_lock lock(log.mailbox.Mutex());
    EXPECT_TRUE(log.notices.empty());
}

TEST_F(Discovery, LookupByAddressDescribesTheCameraAndPlugsIt)
{
    LinkLog log(library, {LinkPlugged});

    CameraListEntry entry{};
    EXPECT_EQ(library.DescribeCameraAt(sim::Ipv4(10, 0, 0, 1), &entry, nullptr), ErrNotFound);
    // The lookup itself connects the camera: the fixture starts with 6 cameras and the count below
    // is 7, with a LinkPlugged notice for Remote in between.
    ASSERT_EQ(library.DescribeCameraAt(sim::Ipv4(192, 168, 1, 60), &entry, nullptr), ErrSuccess);
    EXPECT_EQ(entry.uniqueId, Remote);
    EXPECT_STREQ(entry.displayName, "SimCam Remote");

    ASSERT_TRUE(log.WaitForCount(1));
    {
        std::scoped_lock lock(log.mailbox.Mutex());
        EXPECT_EQ(log.notices[0].uniqueId, Remote);
        EXPECT_NE(log.notices[0].thread, std::this_thread::get_id());
    }
    uint32_t connected = 0;
    library.ListCameras(nullptr, 0, &connected);
    EXPECT_EQ(connected, 7u);
}

TEST_F(Discovery, OpenModesAndRefusals)
{
    // Kept open with full access during the loop, because the first two cases depend on it: a
    // second full access is refused while a read-only one is granted.
    const CameraHandle first = Open(MonoGigE);
    const struct {
        const char* what;
        uint32_t uniqueId;
        uint32_t mode;
        ErrorCode expected;
    } cases[] = {
        {"second full access", MonoGigE, AccessFull, ErrAccessDenied},
        {"read-only beside full access", MonoGigE, AccessReadOnly, ErrSuccess},
        {"camera that refuses full access", MonitorOnly, AccessFull, ErrAccessDenied},
        {"the same read-only", MonitorOnly, AccessReadOnly, ErrSuccess},
        {"unknown mode", ColourGigE, 3, ErrBadParameter},
        {"not connected", Remote, AccessFull, ErrNotFound},
        {"unknown camera", 999, AccessReadOnly, ErrNotFound},
    };
    for (const auto& c : cases) {
        CameraHandle handle = nullptr;
        EXPECT_EQ(library.OpenCamera(c.uniqueId, c.mode, &handle), c.expected) << c.what;
        EXPECT_EQ(handle != nullptr, c.expected == ErrSuccess) << c.what;
        if (handle != nullptr) {
            EXPECT_NE(handle, first);
            EXPECT_EQ(library.CloseCamera(handle), ErrSuccess);
        }
    }
    EXPECT_EQ(library.CloseCamera(first), ErrSuccess);
    EXPECT_EQ(library.CloseCamera(first), ErrBadHandle) << "a handle is never valid twice";
}

TEST_F(Discovery, ReadOnlyAccessRefusesWritesAndCommands)
{
    const CameraHandle handle = Open(MonitorOnly, AccessReadOnly);
    uint32_t width = 0;
    EXPECT_EQ(library.GetUintValue(handle, "Width", &width), ErrSuccess);
    EXPECT_EQ(library.SetUintValue(handle, "Width", 320), ErrAccessDenied);
    EXPECT_EQ(library.SetEnumValue(handle, "PixelFormat", "Mono16"), ErrAccessDenied);
    EXPECT_EQ(library.RunCommand(handle, "AcquisitionStart"), ErrAccessDenied);
}

TEST_F(Discovery, UnpluggedHandlesAreDeadUntilClosed)
{
    const CameraHandle handle = Open(ColourGigE);
    library.Unplug(ColourGigE);
    // Starts as true so that the EXPECT_FALSE at the end shows that QueryCapture wrote the value.
    bool started = true;
    uint32_t value = 0;
    EXPECT_EQ(library.QueryCapture(handle, &started), ErrUnplugged);
    EXPECT_EQ(library.GetUintValue(handle, "Width", &value), ErrUnplugged);
    EXPECT_EQ(library.StartCapture(handle), ErrUnplugged);
    // Clearing the queue and closing still succeed on an unplugged handle, so a client can release
    // its records and the handle. After the close the answer changes from ErrUnplugged to
    // ErrBadHandle.
    EXPECT_EQ(library.ClearFrameQueue(handle), ErrSuccess);
    EXPECT_EQ(library.CloseCamera(handle), ErrSuccess);
    EXPECT_EQ(library.QueryCapture(handle, &started), ErrBadHandle);

    library.Plug(ColourGigE);
    const CameraHandle again = Open(ColourGigE);
    EXPECT_EQ(library.QueryCapture(again, &started), ErrSuccess);
    EXPECT_FALSE(started);
}

TEST_F(Discovery, InjectedFailuresAnswerTheirCodeAsOftenAsAsked)
{
    library.FailOperation("OpenCamera", ErrAccessDenied, 1);
    CameraHandle handle = nullptr;
    EXPECT_EQ(library.OpenCamera(MonoGigE, AccessFull, &handle), ErrAccessDenied);
    EXPECT_EQ(handle, nullptr);
    handle = Open(MonoGigE);

    library.FailAttribute("GetUintValue", "Width", ErrUnavailable);
    // The attribute failure has no count and lasts until ClearFailures, while this one covers two
    // calls. The two Width reads do not use it up: the next two Height reads still fail and the
    // third succeeds.
    library.FailOperation("GetUintValue", ErrCameraFault, 2);
    uint32_t value = 0;
    EXPECT_EQ(library.GetUintValue(handle, "Width", &value), ErrUnavailable)
        << "the attribute's failure wins";
    EXPECT_EQ(library.GetUintValue(handle, "Width", &value), ErrUnavailable) << "until cleared";
    EXPECT_EQ(library.GetUintValue(handle, "Height", &value), ErrCameraFault);
    EXPECT_EQ(library.GetUintValue(handle, "Height", &value), ErrCameraFault);
    EXPECT_EQ(library.GetUintValue(handle, "Height", &value), ErrSuccess) << "used up";
    EXPECT_EQ(value, 1024u);

    library.ClearFailures();
    EXPECT_EQ(library.GetUintValue(handle, "Width", &value), ErrSuccess);

    const auto calls = library.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back(), "GetUintValue");
}

TEST(DiscoveryLifecycle, NothingAnswersBeforeStartOrAfterStop)
{
    sim::SimulatedLibrary library;
    CameraHandle handle = nullptr;
    // A nonzero start value shows that ListCameras writes 0 even when the library is not started.
    uint32_t connected = 9;
    EXPECT_EQ(library.OpenCamera(MonoGigE, AccessFull, &handle), ErrBadSequence);
    EXPECT_EQ(library.ListCameras(nullptr, 0, &connected), 0u);
    EXPECT_EQ(connected, 0u);

    ASSERT_EQ(library.StartLibrary(), ErrSuccess);
    ASSERT_EQ(library.OpenCamera(MonoGigE, AccessFull, &handle), ErrSuccess);
    ASSERT_EQ(library.StopLibrary(), ErrSuccess);
    // Started again so that the error below concerns the old handle and not a stopped library.
    ASSERT_EQ(library.StartLibrary(), ErrSuccess);
    bool started = false;
    EXPECT_EQ(library.QueryCapture(handle, &started), ErrBadHandle) << "stopping closed every camera";
}

TEST(DiscoveryLifecycle, AFailingStartIsReported)
{
    sim::SimulatedLibrary library;
    library.FailOperation("StartLibrary", ErrInternalFault, 1);
    EXPECT_EQ(library.StartLibrary(), ErrInternalFault);
    EXPECT_EQ(library.StartLibrary(), ErrSuccess);
}

} // namespace
} // namespace simtest
