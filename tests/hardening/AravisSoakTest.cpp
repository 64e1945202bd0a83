// Soak tests over a real GigE Vision peer: the program's main frame on the Aravis backend with
// Aravis's fake camera, in a loopback-only network namespace. The live window is opened,
// streamed and closed over and over, and the streaming camera is pulled from the network and
// brought back. Every frame record stays accounted for and no window outlives its camera's
// record. Short counts by default; VISTREL_SOAK_SCALE multiplies them (scripts/soak).

#include "EventPump.h"
#include "FakeGigECamera.h"
#include "RegistryCheck.h"
#include "ScriptedPrompts.h"
#include "SoakCount.h"
#include "camlib/aravis/AravisLibrary.h"
#include "core/ActionCodes.h"
#include "core/Messages.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTreeWidgetItem>
#include <cstring>
#include <memory>

using namespace hardening;
using camlib::aravis::AravisLibrary;
using camlib::aravis::test::FakeGigECamera;

namespace {

// Passed to the library in place of its default interval, so the list is rescanned five times a
// second.
constexpr auto ScanInterval = std::chrono::milliseconds(200);
constexpr int ListTimeoutMs = 10000;
constexpr int UnplugTimeoutMs = 20000;
constexpr int FrameTimeoutMs = 10000;
const char* const Serial = "VS01";

class AravisSoak : public testing::Test {
protected:
    void SetUp() override
    {
        // A machine that lacks what the fake camera needs skips the test instead of failing it.
        // TearDown still runs then, with frame and library null.
        if (const std::string missing = FakeGigECamera::MissingNeeds(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_EQ(peer.Start(Serial), "");
        library = std::make_unique<AravisLibrary>(ScanInterval);
        ASSERT_EQ(library->StartLibrary(), camlib::ErrSuccess);
        frame = new CMainFrame(*library, prompts);
        frame->ShowMainWindow();
        ASSERT_TRUE(PumpEventsUntil([&] { return Listed(); }, ListTimeoutMs)) << "the peer is never listed";
        // Read only once the camera is listed, because CameraId gives 0 before that. Act and the
        // window lookups in both tests depend on this id.
        uid = CameraId();
    }

    void TearDown() override
    {
        if (frame) {
            // The frame holds references to the library and the prompts, so it is closed and
            // deleted, and its deferred deletes are flushed, before the library stops.
            frame->close();
            delete frame;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (library)
            library->StopLibrary();
        QCoreApplication::sendPostedEvents();
    }

    uint32_t CameraId()
    {
        // Room for eight cameras; the loop reads only the entries that were filled, and the serial
        // number picks out the fake one.
        camlib::CameraListEntry entries[8];
        uint32_t connected = 0;
        const uint32_t filled = library->ListCameras(entries, 8, &connected);
        for (uint32_t i = 0; i < filled; ++i) {
            if (std::strcmp(entries[i].serialNumber, Serial) == 0)
                return entries[i].uniqueId;
        }
        return 0;
    }

    // The camera shows in the program's list.
    bool Listed() { return frame->ListFrame()->Root() && frame->ListFrame()->Root()->childCount() == 1; }

    void Act(uint32_t action)
    {
        // Posted rather than called, so the action runs inside PumpEvents and its effects can be
        // checked once Act returns.
        msg::Post<msg::CameraAction>(frame, uid, action);
        PumpEvents();
    }

    // Pumps until the live window has shown a frame and the library holds records again.
    static bool ShowsFrames(CFinderFrame* live)
    {
        return PumpEventsUntil(
            [&] {
                // An image alone could be left from a stream that has since stopped, so streaming
                // and at least one queued record are required as well.
                return live->IsStreaming() && !live->View()->Image().IsEmpty() &&
                       live->RecordCensus().queued > 0;
            },
            FrameTimeoutMs);
    }

    QStringList TakeBoxes()
    {
        PumpEvents();
        QStringList texts = prompts.Texts();
        prompts.shown.clear();
        return texts;
    }

    // Declared first and therefore destroyed last, after the library that talks to it.
    FakeGigECamera peer;
    std::unique_ptr<AravisLibrary> library;
    ScriptedPrompts prompts;
    // Owned by the fixture through a plain pointer: TearDown deletes it, and null means SetUp
    // never got that far.
    CMainFrame* frame = nullptr;
    uint32_t uid = 0;
};

} // namespace

// Each round leaves the camera listed but closed, so the next one starts from the same state. The
// assertions stop at the first bad round and name it, rather than repeating one failure through a
// long soak.
TEST_F(AravisSoak, LiveWindowOpenedStreamedAndClosed)
{
    const int rounds = SoakCount(10, 200);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        Act(ID_CAMERA_LIVE);
        // The QPointer turns null when the window is destroyed, which is how the check after the
        // close can tell without touching a dead object.
        QPointer<CFinderFrame> live = LiveWindow(*frame, uid);
        ASSERT_TRUE(live) << "round " << round;
        ASSERT_TRUE(ShowsFrames(live)) << "round " << round;
        ASSERT_EQ(CensusFaults(*live), "") << "round " << round;
        live->RequestClose();
        // One pump must be enough for the window to close and be deleted; there is no longer wait
        // here.
        PumpEvents();
        ASSERT_TRUE(live.isNull()) << "round " << round << ": the window outlived its close";
        ASSERT_EQ(RegistryFaults(*frame, {uid}), "") << "round " << round;
        // The camera's record stays, since the camera is still on the network, but its handle must
        // have been given up with its last window.
        ASSERT_EQ(frame->FindRecord(uid)->handle, nullptr) << "round " << round;
    }
    // Boxes are not taken inside the loop, so this covers all the rounds at once.
    EXPECT_EQ(TakeBoxes(), QStringList{});
    Report("open, stream, close over GigE Vision", rounds, clock);
}

// Opens five windows on the camera, stops the peer while it streams, waits for the record and
// windows to go, then starts the peer again for the next round.
TEST_F(AravisSoak, StreamingCameraPulledFromTheNetworkAndBroughtBack)
{
    const int rounds = SoakCount(2, 20);
    const QString unplugged = QStringLiteral("Failed to talk to the camera : Camera was unplugged");
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        for (uint32_t action :
             {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_CONTROLS, ID_CAMERA_EVENTS, ID_CAMERA_INFO})
            Act(action);
        QPointer<CFinderFrame> live = LiveWindow(*frame, uid);
        ASSERT_TRUE(live) << "round " << round;
        ASSERT_TRUE(ShowsFrames(live)) << "round " << round;
        // Also empties the prompts, so the check after the unplug sees only what the unplug
        // caused.
        ASSERT_EQ(TakeBoxes(), QStringList{}) << "round " << round;
        // Collected before the unplug, because the windows can't be looked up through the record
        // once it is gone. The five actions above must have given five windows.
        std::vector<QPointer<CChildFrame>> windows;
        for (CChildFrame* window : OpenWindows(*frame, uid))
            windows.emplace_back(window);
        ASSERT_EQ(windows.size(), 5u) << "round " << round;

        peer.Stop();
        ASSERT_TRUE(PumpEventsUntil(
            [&] {
                // The record and the windows may go at different moments, so the wait ends only
                // when both are gone.
                return frame->FindRecord(uid) == nullptr &&
                       std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.isNull(); });
            },
            UnplugTimeoutMs))
            << "round " << round << ": a window outlived its camera's record";
        ASSERT_EQ(RegistryFaults(*frame, {uid}), "") << "round " << round;
        // One message for the camera, not one for each of its five windows.
        ASSERT_EQ(TakeBoxes(), QStringList{unplugged}) << "round " << round;

        ASSERT_EQ(peer.Start(Serial), "") << "round " << round;
        ASSERT_TRUE(PumpEventsUntil([&] { return Listed(); }, ListTimeoutMs)) << "round " << round;
        // The next round reuses uid, so the returning camera must get the same id from the same
        // serial number.
        ASSERT_EQ(CameraId(), uid) << "round " << round << ": the camera came back under another id";
    }
    Report("pull a streaming GigE Vision camera from the network", rounds, clock);
}
