// The program over our emulated USB3 Vision camera on a real USB stack: listed with its
// identity, its features in the controls window, its stream at the camera's rate, the image
// format written from the controls window, unplugged with windows open and plugged again,
// held by another program, its events, and a camera that stops answering or answers wrongly.
// Each scenario reports the window thread's longest stall. With VISTREL_SCREENSHOT_DIR set,
// the live view is pictured there.

#include "EventPump.h"
#include "RegistryCheck.h"
#include "Usb3Program.h"
#include "attributes/AttributeTree.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CEnumValueView.h"
#include "attributes/CIntValueView.h"
#include "core/ActionCodes.h"
#include "discovery/CListFrame.h"
#include "events/CEventsFrame.h"
#include "events/CEventsView.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"
#include "windows/CInfoView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidgetItem>
#include <fcntl.h>
#include <iostream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

using namespace usb3;
using namespace std::chrono_literals;

namespace {

// The emulated camera's default stream: 640 x 480 Mono8 at 30 frames a second.
constexpr double DeviceRate = 30.0;
// A loss must be noticed within this, and the camera listed again within that.
constexpr int LossNoticedMs = 1500 * TimingScale;
constexpr int ListedAgainMs = 2000 * TimingScale;
constexpr int RestartMs = 1000 * TimingScale;
const QString Unplugged = QStringLiteral("Failed to talk to the camera : Camera was unplugged");
// Opening windows and streaming read the camera on the window thread by design, as for GigE
// Vision cameras, and are held to the same limit; losses, refusals and faults to 300 ms.
constexpr auto OpeningLimit = std::chrono::milliseconds(1000);

class Usb3Camera : public Usb3Program {
protected:
    Usb3Camera() : Usb3Program("U3V0025") {}

    CFinderFrame* StartLive()
    {
        StartProgram();
        Act(ID_CAMERA_LIVE);
        CFinderFrame* live = Live();
        return live && ShowsFrames(live) ? live : nullptr;
    }

    CCtrlFrame* Controls() { return m_frame->FindRecord(m_uid)->Window<CCtrlFrame>(); }

    // Frames the stream completed, and those it lost or failed, over `seconds`.
    struct Rate {
        double perSecond;
        uint64_t incomplete;
        uint64_t lost;
    };
    Rate MeasureRate(CFinderFrame& live, int seconds)
    {
        camlib::StreamStatistics before{}, after{};
        m_library->GetStreamStatistics(live.Handle(), &before);
        PumpEvents(seconds * 1000);
        m_library->GetStreamStatistics(live.Handle(), &after);
        return {static_cast<double>(after.completed - before.completed) / seconds,
                after.incomplete - before.incomplete, after.lost - before.lost};
    }
};

bool TreeHolds(const QTreeWidgetItem* item, const QString& name)
{
    if (item->text(0).section(QLatin1Char('\t'), 0, 0) == name) // a leaf reads "name<tab>value"
        return true;
    for (int i = 0; i < item->childCount(); ++i) {
        if (TreeHolds(item->child(i), name))
            return true;
    }
    return false;
}

struct FormatWrite {
    const char* name;
    std::variant<uint32_t, std::string> value;
    uint32_t width;
};

void Apply(CCtrlFrame& controls, const FormatWrite& write)
{
    controls.OnAttributeSelected(write.name);
    ASSERT_NE(controls.Editor(), nullptr) << write.name;
    if (const auto* number = std::get_if<uint32_t>(&write.value)) {
        ASSERT_TRUE(dynamic_cast<CUintValueView&>(*controls.Editor()).SetValue(*number));
    } else {
        ASSERT_TRUE(
            dynamic_cast<CEnumValueView&>(*controls.Editor()).SetValue(std::get<std::string>(write.value)));
    }
    controls.OnValueAction(true);
}

} // namespace

TEST_F(Usb3Camera, IsListedWithItsIdentityAndStreamsAtItsRate)
{
    m_monitor.Restart();
    StartProgram();
    // The main window's first show is in it, as with GigE Vision cameras.
    Report("start-up with the USB3 Vision camera present", OpeningLimit);

    camlib::CameraDescription description{};
    ASSERT_EQ(m_library->DescribeCamera(m_uid, &description, sizeof description), camlib::ErrSuccess);
    EXPECT_STREQ(description.displayName, "Vistrel Test U3V Emulator");
    EXPECT_STREQ(description.serialNumber, m_serial);
    EXPECT_STREQ(description.partNumber, "U3V Emulator");
    EXPECT_EQ(CInfoView::InterfaceText(description.interfaceType), QStringLiteral("USB3 Vision"));
    QTreeWidgetItem* item = m_frame->ListFrame()->Root()->child(0);
    EXPECT_TRUE(m_frame->ListFrame()->ToolTipFor(item).contains(QStringLiteral("USB3 Vision")))
        << m_frame->ListFrame()->ToolTipFor(item).toStdString();

    m_monitor.Restart();
    Act(ID_CAMERA_CONTROLS);
    ASSERT_TRUE(PumpEventsUntil([&] { return Controls() != nullptr; }, 10000));
    Report("opening the controls of the USB3 Vision camera", OpeningLimit);
    for (const char* feature :
         {"Width", "PixelFormat", "ExposureTime", "Gain", "TriggerSoftware", "DeviceVendorName"}) {
        EXPECT_TRUE(TreeHolds(Controls()->Tree()->Root(), QString::fromLatin1(feature))) << feature;
    }

    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    CFinderFrame* live = Live();
    ASSERT_NE(live, nullptr) << Quoted(TakeBoxes());
    ASSERT_TRUE(ShowsFrames(live)) << Quoted(TakeBoxes());
    const Rate rate = MeasureRate(*live, 5);
    std::cout << "[ stream   ] " << rate.perSecond << " frames a second of 640 x 480 Mono8, "
              << rate.incomplete << " incomplete, " << rate.lost << " lost" << std::endl;
    Report("streaming from the USB3 Vision camera", OpeningLimit);
    RecordProperty("frames per second", static_cast<int>(rate.perSecond * 100));
    EXPECT_GE(rate.perSecond, DeviceRate * 0.9 / TimingScale);
    EXPECT_EQ(rate.incomplete, 0u);
    EXPECT_EQ(rate.lost, 0u);
    EXPECT_EQ(hardening::CensusFaults(*live), "");

    const QString directory = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
    if (!directory.isEmpty()) {
        EXPECT_TRUE(live->grab().toImage().save(QDir(directory).filePath(QStringLiteral("usb3-live.png"))));
    }
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

TEST_F(Usb3Camera, FormatWritesFromTheControlsRestartTheStreamWithinASecond)
{
    CFinderFrame* live = StartLive();
    ASSERT_NE(live, nullptr) << Quoted(TakeBoxes());
    Act(ID_CAMERA_CONTROLS);
    ASSERT_TRUE(PumpEventsUntil([&] { return Controls() != nullptr; }, 10000));
    PumpEvents(300);
    for (const FormatWrite& write :
         {FormatWrite{"Width", uint32_t{320}, 320}, FormatWrite{"Height", uint32_t{240}, 320},
          FormatWrite{"PixelFormat", std::string("RGB8"), 320}, FormatWrite{"Width", uint32_t{800}, 800}}) {
        const uint64_t shownBefore = live->View()->Image().Height();
        m_monitor.Restart();
        QElapsedTimer clock;
        clock.start();
        Apply(*Controls(), write);
        // A frame of the new shape: the width, and for the height and format writes a new
        // frame counted by the stream after the write.
        camlib::StreamStatistics written{};
        m_library->GetStreamStatistics(live->Handle(), &written);
        const bool shown = PumpEventsUntil(
            [&] {
                camlib::StreamStatistics now{};
                m_library->GetStreamStatistics(live->Handle(), &now);
                return live->View()->Image().Width() == write.width && now.completed > written.completed &&
                       live->IsStreaming();
            },
            RestartMs);
        const auto restart = clock.elapsed();
        std::cout << "[ format   ] " << write.name << ": frames of the new shape after " << restart << " ms"
                  << std::endl;
        EXPECT_TRUE(shown) << write.name << " (height before " << shownBefore << ")";
        // The controls window stops and restarts the stream around the write on the window
        // thread, as it does for GigE Vision cameras.
        Report(write.name, OpeningLimit);
        EXPECT_EQ(hardening::CensusFaults(*live), "") << write.name;
    }
    EXPECT_EQ(live->View()->Image().Height(), 240u);
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

TEST_F(Usb3Camera, UnpluggedWithWindowsOpenAndPluggedAgain)
{
    ASSERT_NE(StartLive(), nullptr) << Quoted(TakeBoxes());
    Act(ID_CAMERA_CONTROLS);
    Act(ID_CAMERA_HISTOGRAM);
    const auto windows = CameraWindows();
    ASSERT_EQ(windows.size(), 3u);
    ASSERT_EQ(TakeBoxes(), QStringList{});

    m_monitor.Restart();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(m_peer.Command("unplug"), "");
    ASSERT_TRUE(PumpEventsUntil([&] { return m_frame->FindRecord(m_uid) == nullptr; }, 10000));
    const auto noticed = clock.elapsed();
    ASSERT_TRUE(PumpEventsUntil([&] { return AllGone(windows); }, 10000));
    std::cout << "[ unplug   ] noticed after " << noticed << " ms, windows closed after " << clock.elapsed()
              << " ms" << std::endl;
    EXPECT_LE(noticed, LossNoticedMs);
    Report("unplugging the camera with live, controls and histogram open");
    EXPECT_EQ(TakeBoxes(), QStringList{Unplugged});
    EXPECT_FALSE(Listed());

    m_monitor.Restart();
    clock.restart();
    ASSERT_EQ(m_peer.Command("plug"), "");
    ASSERT_TRUE(PumpEventsUntil([&] { return Listed(); }, 10000));
    const auto listed = clock.elapsed();
    std::cout << "[ plug     ] listed again after " << listed << " ms" << std::endl;
    EXPECT_LE(listed, ListedAgainMs);
    Report("plugging the camera in again");

    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    ASSERT_NE(Live(), nullptr) << Quoted(TakeBoxes());
    EXPECT_TRUE(ShowsFrames(Live())) << Quoted(TakeBoxes());
    Report("opening the live view again after plugging in", OpeningLimit);
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

TEST_F(Usb3Camera, HeldByAnotherProgram)
{
    camlib::aravis::AravisLibrary other;
    ASSERT_EQ(other.StartLibrary(), camlib::ErrSuccess);
    camlib::CameraListEntry entry{};
    ASSERT_TRUE(PumpEventsUntil([&] { return FindEntry(other, entry); }, ListTimeoutMs));
    camlib::CameraHandle holder = nullptr;
    ASSERT_EQ(other.OpenCamera(entry.uniqueId, camlib::AccessFull, &holder), camlib::ErrSuccess);
    StartProgram();

    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_prompts.shown.empty(); }, 5000));
    Report("asking for the live view of a camera another program holds");
    EXPECT_EQ(TakeBoxes(), QStringList{QStringLiteral(
                               "Another application holds this camera, so it cannot be opened here")});
    EXPECT_EQ(Live(), nullptr);

    EXPECT_EQ(other.CloseCamera(holder), camlib::ErrSuccess);
    other.StopLibrary();
    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    ASSERT_NE(Live(), nullptr) << Quoted(TakeBoxes());
    EXPECT_TRUE(ShowsFrames(Live())) << Quoted(TakeBoxes());
    Report("opening the live view once the other program let go", OpeningLimit);
}

// Aravis's own stream test holding the camera from another process, as a second program
// on the bench would.
TEST_F(Usb3Camera, HeldByAravisStreamTestInAnotherProcess)
{
    const char* program = "/usr/bin/arv-camera-test-0.8";
    if (access(program, X_OK) != 0)
        GTEST_SKIP() << program << " is not installed";
    StartProgram();
    const std::string name = std::string("Vistrel Test-") + m_serial;
    const pid_t other = fork();
    if (other == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(program, program, "-n", name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(other, 0);
    PumpEvents(3000); // it opens the camera and streams

    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_prompts.shown.empty(); }, 5000));
    Report("asking for the live view of a camera arv-camera-test-0.8 streams from");
    EXPECT_EQ(TakeBoxes(), QStringList{QStringLiteral(
                               "Another application holds this camera, so it cannot be opened here")});
    kill(other, SIGINT);
    waitpid(other, nullptr, 0);

    Act(ID_CAMERA_LIVE);
    ASSERT_NE(Live(), nullptr) << Quoted(TakeBoxes());
    EXPECT_TRUE(ShowsFrames(Live())) << Quoted(TakeBoxes());
}

TEST_F(Usb3Camera, EventsFromTheEventEndpointReachTheEventsWindow)
{
    StartProgram();
    Act(ID_CAMERA_EVENTS);
    auto* events = m_frame->FindRecord(m_uid)->Window<CEventsFrame>();
    ASSERT_NE(events, nullptr) << Quoted(TakeBoxes());
    const camlib::CameraHandle handle = m_frame->FindRecord(m_uid)->handle;
    ASSERT_EQ(m_library->SetEnumValue(handle, "EventNotification", "On"), camlib::ErrSuccess);

    m_monitor.Restart();
    Act(ID_CAMERA_LIVE);
    ASSERT_NE(Live(), nullptr) << Quoted(TakeBoxes());
    const QListWidget& list = *events->View()->List();
    // One ExposureEnd (36865) a frame, its data the frame's block id.
    ASSERT_TRUE(PumpEventsUntil([&] { return list.count() >= 10; }, 5000)) << list.count() << " lines";
    Report("events of every frame reaching the events window", OpeningLimit);
    const QString first = list.item(0)->text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("      0.00 : 36865 [0x"))) << first.toStdString();
    const QString later = list.item(list.count() - 1)->text();
    EXPECT_TRUE(later.contains(QStringLiteral(" : 36865 [0x"))) << later.toStdString();

    // The device's test event, on request.
    ASSERT_EQ(m_peer.Command("event"), "");
    EXPECT_TRUE(PumpEventsUntil(
        [&] {
            for (int i = 0; i < list.count(); ++i) {
                if (list.item(i)->text().contains(QStringLiteral(" : 20479 [")))
                    return true;
            }
            return false;
        },
        2000));
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

namespace {

struct Fault {
    const char* name;
    // The camera answers nothing it was asked, and is to be taken for lost; else it answers,
    // wrongly in ways Aravis does not check, and the windows go on.
    bool lost;
};

// The camera turns faulty while the live view, the controls and the histogram are open.
class Usb3FaultyCamera : public Usb3Camera, public testing::WithParamInterface<Fault> {};

} // namespace

TEST_P(Usb3FaultyCamera, ClearErrorsAndNoFreeze)
{
    const Fault fault = GetParam();
    ASSERT_NE(StartLive(), nullptr) << Quoted(TakeBoxes());
    Act(ID_CAMERA_CONTROLS);
    Act(ID_CAMERA_HISTOGRAM);
    const auto windows = CameraWindows();
    ASSERT_EQ(TakeBoxes(), QStringList{});

    m_monitor.Restart();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(m_peer.Command(std::string("fault ") + fault.name), "");
    const std::string scenario = std::string("a camera whose control channel turns ") + fault.name;
    if (fault.lost) {
        // A camera silent for a second counts as unplugged, as a GigE Vision camera does.
        ASSERT_TRUE(PumpEventsUntil([&] { return AllGone(windows); }, 5000)) << fault.name;
        std::cout << "[ fault    ] " << fault.name << ": taken for lost, windows closed after "
                  << clock.elapsed() << " ms" << std::endl;
        EXPECT_LE(clock.elapsed(), 2 * LossNoticedMs) << fault.name;
        Report(scenario.c_str());
        EXPECT_EQ(TakeBoxes(), QStringList{Unplugged}) << fault.name;
        return;
    }
    // The windows go on reading the controls and streaming: five seconds of it.
    PumpEvents(5000);
    Report(scenario.c_str());
    EXPECT_EQ(TakeBoxes(), QStringList{}) << fault.name;
    EXPECT_FALSE(AllGone(windows)) << fault.name;

    // Closing them never waits for the camera.
    m_monitor.Restart();
    for (const auto& window : windows) {
        if (window)
            window->RequestClose();
    }
    ASSERT_TRUE(PumpEventsUntil([&] { return AllGone(windows); }, 10000));
    Report((scenario + ", its windows closed").c_str());
}

INSTANTIATE_TEST_SUITE_P(Faults, Usb3FaultyCamera,
                         testing::Values(Fault{"silent", true}, Fault{"stall", true}, Fault{"wrong-id", true},
                                         Fault{"long-ack", true}, Fault{"short-ack", false},
                                         Fault{"bad-magic", false}, Fault{"bad-length", false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

namespace {

// A manifest that claims a description of a terabyte.
class Usb3HugeManifest : public Usb3Program {
protected:
    Usb3HugeManifest() : Usb3Program("U3V0026", {"--manifest-size", "1099511627776"}) {}
};

} // namespace

TEST_F(Usb3HugeManifest, OpeningFailsClearlyWithoutExhaustingMemory)
{
    StartProgram();
    m_monitor.Restart();
    Act(ID_CAMERA_CONTROLS);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_prompts.shown.empty(); }, 10000));
    Report("opening a camera whose manifest claims a terabyte");
    EXPECT_EQ(TakeBoxes(),
              QStringList{QStringLiteral(
                  "Failed to open the camera : System/network resources or memory not available")});
}
