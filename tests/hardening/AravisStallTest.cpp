// How long the window thread stalls while real cameras misbehave: a camera killed mid-stream,
// one that another program controls, one closed after it died, a lookup at an address where
// nothing answers, the program's start with a camera present, and cameras with large
// descriptions. Each scenario reports the longest gap between the window thread's ticks;
// none may freeze the windows.

#include "AravisProgram.h"
#include "EventPump.h"
#include "GeneratedDescription.h"
#include "RegistryCheck.h"
#include "StallMonitor.h"
#include "attributes/CCtrlFrame.h"
#include "core/ActionCodes.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QToolBar>
#include <algorithm>
#include <arpa/inet.h>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

using namespace hardening;
using namespace std::chrono_literals;
using camlib::aravis::AravisLibrary;

namespace {

// Longer than any wait the program should put the windows through, shorter than every
// freeze a camera used to cause.
constexpr auto FreezeLimit = 1000ms;
// What the window thread does for a large description in one go, every step of it on the
// camera: the tree reads every value as it is built, and every refresh reads every volatile
// value. (The open, which downloads the description 512 bytes a request, waits on a thread
// of its own.)
constexpr auto LargeDescription = 5000ms;
// Lets the windows settle, so that a stall at the very end is seen too.
constexpr int SettleMs = 100;

class AravisStall : public AravisProgram {
protected:
    AravisStall() : AravisProgram("VS02") {}
    AravisStall(const char* serial, std::string description) : AravisProgram(serial, std::move(description))
    {
    }

    void Report(const char* scenario, std::chrono::milliseconds limit = FreezeLimit)
    {
        PumpEvents(SettleMs);
        const auto stall = m_monitor.Longest();
        std::cout << "[ stall    ] " << scenario << ": longest window-thread gap " << stall.count() << " ms"
                  << std::endl;
        RecordProperty(scenario, static_cast<int>(stall.count()));
        EXPECT_LT(stall, limit) << scenario;
    }

    static bool AllGone(const std::vector<QPointer<CChildFrame>>& windows)
    {
        return std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.isNull(); });
    }

    std::vector<QPointer<CChildFrame>> CameraWindows()
    {
        std::vector<QPointer<CChildFrame>> windows;
        for (CChildFrame* window : OpenWindows(*m_frame, m_uid))
            windows.emplace_back(window);
        return windows;
    }

    // Aravis lets go of a dead camera only after seconds of retries, unless it answers again.
    void BringBack() { ASSERT_EQ(m_peer.Start(m_serial), ""); }

    StallMonitor m_monitor;
};

// A camera serving a generated description, which the controls window lists whole.
class AravisLargeDescription : public AravisStall {
protected:
    explicit AravisLargeDescription(const std::string& description)
        : AravisStall("VS05", camlib::aravis::test::WriteDescriptionFile(description, "vistrel-stall.xml"))
    {
    }

    CCtrlFrame* OpenControls()
    {
        StartProgram();
        Act(ID_CAMERA_CONTROLS);
        PumpEventsUntil([&] { return WindowOf<CCtrlFrame>() != nullptr; }, 20000);
        return WindowOf<CCtrlFrame>();
    }
};

class AravisSharedRegisters : public AravisLargeDescription {
protected:
    AravisSharedRegisters()
        : AravisLargeDescription(camlib::aravis::test::SharedRegisterDescription(4000, 100))
    {
    }
};

class AravisVolatileFeatures : public AravisLargeDescription {
protected:
    AravisVolatileFeatures() : AravisLargeDescription(camlib::aravis::test::VolatileDescription(1000)) {}
};

} // namespace

TEST_F(AravisStall, StartingWithACameraPresent)
{
    m_monitor.Restart();
    StartProgram();
    Report("start-up with the camera present");
}

TEST_F(AravisStall, CameraKilledMidStream)
{
    StartProgram();
    for (uint32_t action : {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_CONTROLS})
        Act(action);
    QPointer<CFinderFrame> live = LiveWindow(*m_frame, m_uid);
    ASSERT_TRUE(live);
    ASSERT_TRUE(ShowsFrames(live)) << Quoted(TakeBoxes());
    ASSERT_EQ(TakeBoxes(), QStringList{});
    const auto windows = CameraWindows();
    ASSERT_EQ(windows.size(), 3u);

    m_monitor.Restart();
    QElapsedTimer clock;
    clock.start();
    m_peer.Stop();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_frame->FindRecord(m_uid) == nullptr; }, UnplugTimeoutMs));
    std::cout << "[ stall    ] the killed camera was noticed after " << clock.elapsed() << " ms" << std::endl;
    ASSERT_TRUE(PumpEventsUntil([&] { return AllGone(windows); }, UnplugTimeoutMs));
    Report("camera killed mid-stream with live, controls and histogram open");
    EXPECT_EQ(TakeBoxes(),
              QStringList{QStringLiteral("Failed to talk to the camera : Camera was unplugged")});
    BringBack();
}

TEST_F(AravisStall, CameraControlledByAnotherProgram)
{
    AravisLibrary other;
    ASSERT_EQ(other.StartLibrary(), camlib::ErrSuccess);
    ASSERT_TRUE(PumpEventsUntil([&] { return CameraId(other) != 0; }, ListTimeoutMs));
    camlib::CameraHandle controller = nullptr;
    ASSERT_EQ(other.OpenCamera(CameraId(other), camlib::AccessFull, &controller), camlib::ErrSuccess);
    StartProgram();

    m_monitor.Restart();
    Act(ID_CAMERA_CONTROLS);
    ASSERT_TRUE(PumpEventsUntil([&] { return WindowOf<CCtrlFrame>() != nullptr; }, 20000))
        << Quoted(TakeBoxes());
    // Aravis asks a GigE Vision camera for control whenever it opens one, and the fake camera
    // ignores that request from a second host where GigE Vision has it refused: Aravis retries
    // for 5 x 500 ms. The open waits that long on a thread of its own.
    Report("opening the controls of a camera another program controls");
    QPointer<CCtrlFrame> controls = WindowOf<CCtrlFrame>();
    EXPECT_EQ(controls->Kind(), ChildKind::ControlsReadOnly);

    // Its stream belongs to the other program, which the user is told in plain words.
    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_prompts.shown.empty(); }, 5000));
    Report("asking for the live view of a camera another program controls");
    EXPECT_EQ(TakeBoxes(), QStringList{QStringLiteral(
                               "Another application controls this camera, so it cannot stream here")});
    LiveWindow(*m_frame, m_uid)->RequestClose();

    m_monitor.Restart();
    controls->RequestClose();
    ASSERT_TRUE(PumpEventsUntil(
        [&] { return controls.isNull() && m_frame->FindRecord(m_uid)->handle == nullptr; }, 20000));
    Report("closing the controls of a camera another program controls");
    EXPECT_EQ(other.CloseCamera(controller), camlib::ErrSuccess);
    other.StopLibrary();
}

TEST_F(AravisStall, ClosingADeadCamera)
{
    StartProgram();
    for (uint32_t action : {ID_CAMERA_LIVE, ID_CAMERA_CONTROLS})
        Act(action);
    QPointer<CFinderFrame> live = LiveWindow(*m_frame, m_uid);
    ASSERT_TRUE(live);
    ASSERT_TRUE(ShowsFrames(live)) << Quoted(TakeBoxes());
    const auto windows = CameraWindows();

    m_peer.Stop();
    m_monitor.Restart();
    for (const auto& window : windows)
        window->RequestClose();
    ASSERT_TRUE(PumpEventsUntil([&] { return AllGone(windows); }, UnplugTimeoutMs));
    Report("closing the windows of a camera that just died");
    BringBack();
}

TEST_F(AravisStall, SeekingASilentAddress)
{
    StartProgram();
    // Something holds the GigE Vision port there and never answers, as a host that drops the
    // packets would; a closed port would refuse at once.
    sockaddr_in silent{};
    silent.sin_family = AF_INET;
    silent.sin_port = htons(3956);
    inet_pton(AF_INET, "127.0.0.2", &silent.sin_addr);
    const int deaf = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(deaf, 0);
    ASSERT_EQ(bind(deaf, reinterpret_cast<const sockaddr*>(&silent), sizeof silent), 0);
    m_prompts.addressAnswers.push_back(silent.sin_addr.s_addr);
    QAction* seek = nullptr;
    for (QAction* action : m_frame->ListFrame()->ToolBar()->actions()) {
        if (action->data().toUInt() == ID_CAMERA_BY_ADDRESS)
            seek = action;
    }
    ASSERT_NE(seek, nullptr);

    m_monitor.Restart();
    QMetaObject::invokeMethod(seek, &QAction::trigger, Qt::QueuedConnection);
    const QString none = QStringLiteral("Sorry, no such camera was detected.");
    ASSERT_TRUE(PumpEventsUntil([&] { return m_prompts.Texts().contains(none); }, 10000));
    Report("seeking a camera at an address where nothing answers");
    close(deaf);
}

// The tree reads every value once as it is built, on the window thread as its refreshes do.
TEST_F(AravisSharedRegisters, OpeningTheControlsOfFourThousandFeatures)
{
    m_monitor.Restart();
    ASSERT_NE(OpenControls(), nullptr);
    Report("opening the controls of 4,000 features, 40 on a register", LargeDescription);
}

// Every tick of the controls window reads every volatile value.
TEST_F(AravisVolatileFeatures, RefreshingAThousandVolatileFeatures)
{
    ASSERT_NE(OpenControls(), nullptr);
    m_monitor.Restart();
    PumpEvents(2000);
    Report("refreshing the controls of 1,000 volatile features", LargeDescription);
}
