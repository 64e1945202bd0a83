/*
 * Drives a main frame through posted camera actions and library events, then checks the camera
 * records, the open windows and the prompts shown. In most tests an action goes through the
 * fixture to the frame, which registers the camera, opens or closes its handle and makes a window;
 * the test then reads the result from the camera's record. Actions, plugging and window closing
 * take effect through the event queue, so a test pumps events before it looks. Prompts are
 * scripted, and the boxes they record serve as evidence that something failed or that nothing did.
 * One test replaces the simulated library with one whose open blocks, to hold a camera between
 * closed and open.
 */
#include "AppFixture.h"
#include "DefaultLibrary.h"

#include "attributes/CCtrlFrame.h"
#include "core/ActionCodes.h"
#include "core/Messages.h"
#include "core/UserSettings.h"
#include "discovery/CListFrame.h"
#include "events/CEventsFrame.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "windows/CChildFrame.h"
#include "windows/CInfoFrame.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace apptest;

namespace {
// Counts the camera windows still in use. The cast gives null for a subwindow of another class,
// and a window already ended may still stand in the MDI area's list, so both are left out; the
// bool adds 0 or 1.
int OpenChildWindows(CMainFrame& frame)
{
    int count = 0;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        count += child && !child->IsDestroyed();
    }
    return count;
}
} // namespace

// A stored geometry larger than any screen (edited, or from a larger desk) opens cut to the
// screen; one on a screen gone since, or cut short (which Qt restores as a window of a pixel),
// opens at the usual size.
TEST(MainFrame, AStoredGeometryBeyondTheScreensIsCutToThem)
{
    // Builds the bytes that QWidget::restoreGeometry reads, with the one rectangle in each
    // rectangle's place. The stream version is fixed because the layout must not change with the
    // Qt that runs the test.
    const auto geometry = [](const QRect& rect) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << rect << rect << qint32(0) << quint8(0)
               << quint8(0) << qint32(1600) << rect;
        return bytes;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray whole = geometry(QRect(40, 30, 700, 500));
    // The cut at 40 bytes falls after the header of 4 + 2 + 2 bytes and two rectangles of 16 each,
    // so the start reads well and the rest is absent.
    for (const QByteArray& stored : {geometry(QRect(0, 0, 1000000000, 1000000000)),
                                     geometry(QRect(50000, 50000, 900, 700)), whole.left(40)}) {
        // Stored before the fixture makes its frame, as nothing later in the loop hands the
        // geometry over.
        UserSettings::SetMainWindowGeometry(stored);
        AppFixture app;
        EXPECT_TRUE(screen.contains(app.frame->geometry()))
            << app.frame->width() << " x " << app.frame->height();
        // Being inside the screen is not enough: a window of one pixel would pass that check, so
        // the width must also exceed half the screen's.
        EXPECT_GT(app.frame->width(), screen.width() / 2);
    }
}

TEST(MainFrame, InformationWindowIsOnePerCameraAndNeedsNoOpenCamera)
{
    AppFixture app;
    app.Act(MonoId, ID_CAMERA_INFO);
    CameraRecord* record = app.frame->FindRecord(MonoId);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->Window<CInfoFrame>(), nullptr);
    // The information row has usesCamera false, so its window opens from the description alone and
    // no handle is taken.
    EXPECT_EQ(record->handle, nullptr);
    EXPECT_EQ(record->Window<CInfoFrame>()->windowTitle(), "S-101 (Bench mono) - Information");

    CChildFrame* first = record->Window<CInfoFrame>();
    app.Act(MonoId, ID_CAMERA_INFO);
    // The same pointer and a count of one together show that a repeated action makes no second
    // window.
    EXPECT_EQ(record->Window<CInfoFrame>(), first);
    EXPECT_EQ(OpenChildWindows(*app.frame), 1);
    EXPECT_TRUE(app.prompts.shown.empty());
}

TEST(MainFrame, UnknownActionRegistersTheCameraAndOpensNothing)
{
    AppFixture app;
    // No row of WindowKinds has this action, so the camera gets its record and nothing more. Other
    // tests use it to register a camera without a window.
    app.Act(MonoId, 99);
    const CameraRecord* record = app.frame->FindRecord(MonoId);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->HasWindows());
    EXPECT_EQ(record->handle, nullptr);
    EXPECT_TRUE(app.prompts.shown.empty());
}

TEST(MainFrame, DescriptionFailureLeavesNoRecord)
{
    AppFixture app;
    app.library.FailOperation("DescribeCamera", camlib::ErrCameraFault, 1);
    app.Act(MonoId, ID_CAMERA_INFO);
    // The record depends on the description: when that fails, none is left behind, and a later
    // lookup gives null instead of a half-filled record.
    EXPECT_EQ(app.frame->FindRecord(MonoId), nullptr);
    ASSERT_EQ(app.prompts.shown.size(), 1u);
    EXPECT_EQ(app.prompts.shown[0].title, "Error ...");
    EXPECT_EQ(app.prompts.shown[0].text, "Failed to get camera's info : Unexpected camera fault");
}

TEST(MainFrame, OpensFullThenFallsBackToReadOnlyOnlyOnRefusal)
{
    AppFixture app;
    // EnsureCameraOpen is called directly below, so the records it works on are made first.
    app.Act(MonoId, 99);
    app.Act(ReadOnlyId, 99);
    ASSERT_EQ(app.frame->EnsureCameraOpen(MonoId), camlib::ErrSuccess);
    EXPECT_TRUE(app.frame->FindRecord(MonoId)->fullAccess);
    // Read-only access also counts as success, so a caller that needs to write must look at
    // fullAccess and not at the returned code.
    ASSERT_EQ(app.frame->EnsureCameraOpen(ReadOnlyId), camlib::ErrSuccess);
    EXPECT_FALSE(app.frame->FindRecord(ReadOnlyId)->fullAccess);
    EXPECT_NE(app.frame->FindRecord(ReadOnlyId)->handle, nullptr);

    // Any other refusal is returned as it is, and the camera stays closed.
    app.Act(FireWireId, 99);
    app.library.FailOperation("OpenCamera", camlib::ErrUnplugged, 1);
    EXPECT_EQ(app.frame->EnsureCameraOpen(FireWireId), camlib::ErrUnplugged);
    EXPECT_EQ(app.frame->FindRecord(FireWireId)->handle, nullptr);

    EXPECT_EQ(app.frame->ReleaseCamera(MonoId), camlib::ErrSuccess);
    EXPECT_EQ(app.frame->FindRecord(MonoId)->handle, nullptr);
    // Releasing a camera that is already closed succeeds, so callers need not check the handle
    // first.
    EXPECT_EQ(app.frame->ReleaseCamera(MonoId), camlib::ErrSuccess) << "nothing to close";
}

namespace {
// A camera that answers the open only when the test lets it, as one that another program
// controls takes seconds.
class SlowOpenLibrary : public DefaultLibrary {
public:
    // Leaves the description as the caller made it; success alone is enough for the camera to be
    // registered.
    ErrorCode DescribeCamera(uint32_t, camlib::CameraDescription*, uint32_t) override
    {
        return camlib::ErrSuccess;
    }
    // Blocks the calling thread until Answer or the time limit, and hands out the handle in both
    // cases. The flag is tested before waiting, so an Answer that comes before the open is not
    // lost.
    ErrorCode OpenCamera(uint32_t, uint32_t, Handle* handle) override
    {
        std::unique_lock lock(m_mutex);
        // Answers anyway after a while, so that an open on the window thread fails the test.
        m_released.wait_for(lock, std::chrono::seconds(2), [&] { return m_answer; });
        *handle = OpenedHandle;
        return camlib::ErrSuccess;
    }
    ErrorCode CloseCamera(Handle handle) override
    {
        closed.push_back(handle);
        return camlib::ErrSuccess;
    }
    void Answer()
    {
        std::scoped_lock lock(m_mutex);
        m_answer = true;
        m_released.notify_all();
    }

    // An invented value that is not null, so the camera counts as open; this library only hands it
    // out and records it again on closing.
    static inline const Handle OpenedHandle = reinterpret_cast<Handle>(0x40);
    std::vector<Handle> closed;

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_answer = false;
};
} // namespace

TEST(MainFrame, WhileACameraOpensTheWindowsGoOnAndItsUnplugIsHandled)
{
    constexpr uint32_t CameraId = 7;
    SlowOpenLibrary library;
    ScriptedPrompts prompts;
    auto* frame = new CMainFrame(library, prompts);
    frame->ShowMainWindow();

    // The window thread's timer goes on during the open, and the camera is unplugged then.
    // An action for it meanwhile waits for the open, then runs (this camera still answers).
    int ticks = 0;
    QTimer timer;
    // Ticks come every 10 ms: at the second, about 20 ms in, the removal is posted and then the
    // events action; at the fourth the open may end. Both messages thus reach the frame while the
    // open is pending, in that order.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 2) {
            msg::Post<msg::CameraRemoval>(frame, CameraId);
            msg::Post<msg::CameraAction>(frame, CameraId, ID_CAMERA_EVENTS);
        }
        if (ticks == 4)
            library.Answer();
    });
    timer.start(10);
    msg::Post<msg::CameraAction>(frame, CameraId, ID_CAMERA_CONTROLS);
    // Looks the record up on each call, because the removal may drop it and a later action make a
    // new one; a pointer kept from before could dangle.
    auto eventsWindow = [&] {
        const CameraRecord* record = frame->FindRecord(CameraId);
        return record != nullptr && record->Window<CEventsFrame>() != nullptr;
    };
    // The limit is longer than the library's own 2 seconds, so a blocked window thread still gets
    // as far as the checks below.
    ASSERT_TRUE(PumpEventsUntil(eventsWindow, 5000)) << prompts.Texts().join('|').toStdString();
    EXPECT_GE(ticks, 4);
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("Failed to open the camera : Camera was unplugged")});
    // Both opens yield the same handle value, so one entry means that the first was closed and
    // that the events window's is still held.
    EXPECT_EQ(library.closed, std::vector<camlib::CameraHandle>{SlowOpenLibrary::OpenedHandle})
        << "the handle that came after the unplug is closed";
    EXPECT_EQ(frame->FindRecord(CameraId)->Window<CCtrlFrame>(), nullptr);
    EXPECT_EQ(OpenChildWindows(*frame), 1);

    // The frame holds on to the library and the prompts, which are locals here, so it must be gone
    // before they are.
    frame->close();
    delete frame;
}

TEST(MainFrame, HistogramNeedsALiveView)
{
    AppFixture app;
    app.Act(MonoId, ID_CAMERA_HISTOGRAM);
    ASSERT_EQ(app.prompts.shown.size(), 1u);
    EXPECT_EQ(app.prompts.shown[0].text,
              "You must be streaming from this camera before opening the histogram");
    EXPECT_EQ(app.frame->FindRecord(MonoId)->Window<CHistFrame>(), nullptr);
}

TEST(MainFrame, UnplugClosesTheWindowsAndDropsTheRecord)
{
    AppFixture app;
    app.Act(MonoId, ID_CAMERA_INFO);
    ASSERT_EQ(OpenChildWindows(*app.frame), 1);
    app.library.Unplug(MonoId);
    ASSERT_TRUE(app.PumpUntil([&] { return app.frame->FindRecord(MonoId) == nullptr; }));
    EXPECT_EQ(OpenChildWindows(*app.frame), 0);

    // Plugged again, the camera is described anew on the next action.
    app.library.Plug(MonoId);
    // Three of the catalogue's cameras are connected at the start, the late one not, so three
    // entries mean the camera is back in the list.
    ASSERT_TRUE(app.PumpUntil([&] { return app.frame->ListFrame()->Root()->childCount() == 3; }));
    app.Act(MonoId, ID_CAMERA_INFO);
    ASSERT_NE(app.frame->FindRecord(MonoId), nullptr);
    EXPECT_NE(app.frame->FindRecord(MonoId)->Window<CInfoFrame>(), nullptr);
}

TEST(MainFrame, ActivationSelectsTheCameraInTheList)
{
    AppFixture app;
    app.Act(FireWireId, ID_CAMERA_INFO);
    // Opening the window makes it the active one; the active camera and the list's current row
    // both follow from that, with no click in the list.
    EXPECT_EQ(app.frame->ActiveCamera(), FireWireId);
    QTreeWidgetItem* current = app.frame->ListFrame()->Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "S-103 (Old bus camera)");
}

TEST(MainFrame, ReportsBecomeBoxes)
{
    AppFixture app;
    const QString error = QStringLiteral("You must select a camera first.");
    // A text built on the spot travels as well: the report carries its own copy.
    msg::Post<msg::ErrorReport>(app.frame, error, 0);
    msg::Post<msg::WarningReport>(
        app.frame,
        QStringLiteral("Some side effects have made %1 invalid.").arg(QStringLiteral("this attribute")));
    app.Pump();
    ASSERT_EQ(app.prompts.shown.size(), 2u);
    EXPECT_EQ(app.prompts.shown[0].text, error);
    EXPECT_EQ(app.prompts.shown[0].icon, Prompts::Icon::Warning);
    EXPECT_EQ(app.prompts.shown[1].title, "Warning ...");
    EXPECT_EQ(app.prompts.shown[1].text, "Some side effects have made this attribute invalid.");
    EXPECT_EQ(app.prompts.shown[1].icon, Prompts::Icon::Information);
}

TEST(MainFrame, NoticesForUnknownWindowsAndCamerasChangeNothing)
{
    AppFixture app;
    app.Act(MonoId, ID_CAMERA_INFO);
    const camlib::CameraDescription nobody{};
    // Has the same kind as the camera's open information window but was never registered, so the
    // notice must be matched by the window itself; matching by kind would clear the wrong slot.
    CChildFrame stranger(*app.frame, nobody, ChildKind::Information);
    msg::Send(app.frame, msg::ChildEvent::Destroyed(&stranger));
    EXPECT_NE(app.frame->FindRecord(MonoId)->Window<CInfoFrame>(), nullptr);

    // No record has this number, so the query comes back with its handle still null and the
    // forwarded notice finds no window.
    msg::CommandGetHandle query(4242);
    msg::Send(app.frame, query);
    EXPECT_EQ(query.Handle(), nullptr);
    CommandNotice notice{4242, CommandNoticeCommandRun, "AcquisitionStart"};
    msg::Send<msg::CommandForwarding>(app.frame, msg::ForwardTo::Controls, notice);
    EXPECT_TRUE(app.prompts.shown.empty());
}

TEST(MainFrame, ClosingTheMainWindowEndsEveryCameraWindow)
{
    AppFixture app;
    app.Act(MonoId, ID_CAMERA_INFO);
    app.Act(FireWireId, ID_CAMERA_INFO);
    // Sets the two cameras apart: this one now has a handle, the other has none. After the close
    // the first has lost its window from its record, while the other's record still holds one.
    app.frame->EnsureCameraOpen(MonoId);
    app.frame->close();
    app.Pump();
    EXPECT_EQ(app.frame->FindRecord(MonoId)->Window<CInfoFrame>(), nullptr);
    EXPECT_NE(app.frame->FindRecord(FireWireId)->Window<CInfoFrame>(), nullptr)
        << "a closed camera's windows go with the frame";
}

namespace {
// The demo's cameras, which stream: 101 mono, 104 refuses full access.
constexpr uint32_t DemoMono = 101;
// The same number as LateId in the small catalogue, but another camera: it has this meaning only
// with the demo catalogue.
constexpr uint32_t DemoReadOnly = 104;
} // namespace

TEST(MainFrame, CameraStaysOpenWhileAnyWindowUsesIt)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    app.Act(DemoMono, ID_CAMERA_CONTROLS);
    app.Act(DemoMono, ID_CAMERA_EVENTS);
    CameraRecord* record = app.frame->FindRecord(DemoMono);
    ASSERT_TRUE(record->Window<CCtrlFrame>() && record->Window<CEventsFrame>());
    EXPECT_EQ(record->Window<CCtrlFrame>()->windowTitle(), "SIM-0101 (SimCam GigE Mono) - Controls");
    ASSERT_NE(record->handle, nullptr);

    // The close is only asked for here; the pump after it lets the window end and the frame update
    // the record.
    record->Window<CCtrlFrame>()->RequestClose();
    app.Pump();
    EXPECT_EQ(record->Window<CCtrlFrame>(), nullptr);
    EXPECT_NE(record->handle, nullptr) << "the events window still uses the camera";
    EXPECT_EQ(app.frame->ActiveCamera(), DemoMono);

    record->Window<CEventsFrame>()->RequestClose();
    app.Pump();
    EXPECT_EQ(record->handle, nullptr);
    // Zero stands for no active camera, once the last window is gone.
    EXPECT_EQ(app.frame->ActiveCamera(), 0u);
    EXPECT_TRUE(app.prompts.shown.empty()) << app.prompts.Texts().join('\n').toStdString();
}

TEST(MainFrame, ReadOnlyCameraGetsAReadOnlyControlsWindow)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    app.Act(DemoReadOnly, ID_CAMERA_CONTROLS);
    const CameraRecord* record = app.frame->FindRecord(DemoReadOnly);
    ASSERT_NE(record->Window<CCtrlFrame>(), nullptr);
    EXPECT_FALSE(record->fullAccess);
    // The title follows from the access obtained: without full access the window takes
    // ControlsReadOnly's suffix.
    EXPECT_TRUE(record->Window<CCtrlFrame>()->windowTitle().endsWith(" - Controls (RO)"));
}

TEST(MainFrame, ClosingTheLiveViewTakesTheHistogramWithIt)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    // The live view comes first, because the histogram action is refused without one.
    app.Act(DemoMono, ID_CAMERA_LIVE);
    app.Act(DemoMono, ID_CAMERA_HISTOGRAM);
    app.Act(DemoMono, ID_CAMERA_CONTROLS);
    CameraRecord* record = app.frame->FindRecord(DemoMono);
    ASSERT_TRUE(record->Window<CFinderFrame>() && record->Window<CHistFrame>() &&
                record->Window<CCtrlFrame>());
    app.Pump(100);

    record->Window<CFinderFrame>()->RequestClose();
    app.Pump();
    EXPECT_EQ(record->Window<CFinderFrame>(), nullptr);
    EXPECT_EQ(record->Window<CHistFrame>(), nullptr);
    EXPECT_NE(record->handle, nullptr) << "the controls window keeps the camera open";
    EXPECT_TRUE(app.prompts.shown.empty()) << app.prompts.Texts().join('\n').toStdString();
}

TEST(MainFrame, LiveViewNeedsTheImageSize)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    // The camera is opened before its image size is read, so this failure comes after the open: no
    // window is made, yet the handle stays.
    app.library.FailAttribute("GetUintValue", "Height", camlib::ErrUnavailable, 1);
    app.Act(DemoMono, ID_CAMERA_LIVE);
    const CameraRecord* record = app.frame->FindRecord(DemoMono);
    EXPECT_EQ(record->Window<CFinderFrame>(), nullptr);
    EXPECT_NE(record->handle, nullptr) << "the camera stays open";
    ASSERT_EQ(app.prompts.shown.size(), 1u);
    EXPECT_EQ(app.prompts.shown[0].text,
              "Failed to open the camera : Attribute is not available at this time");
}

TEST(MainFrame, UnplugClosesEveryWindowOfAStreamingCamera)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    // The live view stands before the histogram, which needs it. The list has one action for each
    // row of WindowKinds, hence the six windows counted below.
    for (uint32_t action : {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_CONTROLS, ID_CAMERA_EVENTS,
                            ID_CAMERA_SERIAL, ID_CAMERA_INFO})
        app.Act(DemoMono, action);
    app.Pump(100);
    EXPECT_EQ(OpenChildWindows(*app.frame), 6);
    app.library.Unplug(DemoMono);
    ASSERT_TRUE(app.PumpUntil([&] { return app.frame->FindRecord(DemoMono) == nullptr; }));
    EXPECT_EQ(OpenChildWindows(*app.frame), 0);
}

TEST(MainFrame, ExportClosesTheCameraUnlessAWindowUsesIt)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    const QString path = QDir::temp().filePath(QStringLiteral("vistrel-export-test.txt"));
    // One answer for each of the two exports, both naming the same file.
    app.prompts.saveAnswers = {path, path};
    app.Act(DemoMono, ID_CAMERA_EXPORT);
    EXPECT_EQ(app.frame->FindRecord(DemoMono)->handle, nullptr);
    EXPECT_TRUE(QFile::exists(path));

    app.Act(DemoMono, ID_CAMERA_EVENTS);
    app.Act(DemoMono, ID_CAMERA_EXPORT);
    // The events window opened in between uses the handle, so the export must leave it open; in
    // the first export no window did, and the camera ended closed.
    EXPECT_NE(app.frame->FindRecord(DemoMono)->handle, nullptr);
    QFile::remove(path);
}
