// The registry's rules on the demo's simulated cameras, with a stand-in for the main frame:
// no main window is built.

#include "EventPump.h"
#include "FakeFrameHost.h"

#include "app/CameraRegistry.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "core/Messages.h"
#include "live/CFinderFrame.h"
#include "windows/CChildFrame.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Demo cameras: 101 streams in grey, 104 refuses full access.
constexpr uint32_t Mono = 101;
constexpr uint32_t ReadOnly = 104;

// The registry is tested without its usual owner: the fixture supplies the library, the host and
// the error callback, and passes end notices on by hand.
struct RegistryFixture {
    RegistryFixture() : library(camlib::sim::SimulatedLibrary::DemoCatalogue())
    {
        library.SetAutomaticEvents(false);
        library.StartLibrary();
        // The end notices reach the registry as the main frame would route them.
        host.recorder.answer = [this](QEvent* event) {
            // From is tested for null because the recorder sees other events as well. Of the child
            // events only Destroyed is passed on, and that is what empties the window's slot in
            // the record.
            const auto* child = msg::ChildEvent::From(event);
            if (child && child->Kind() == msg::ChildEvent::What::Destroyed)
                registry.WindowEnded(child->Frame());
        };
    }
    ~RegistryFixture()
    {
        // subWindowList returns a copy, so windows can be destroyed inside the loop without
        // upsetting it. The answer is still set here, so these end notices still reach the
        // registry.
        for (QMdiSubWindow* window : host.area.subWindowList()) {
            if (auto* child = qobject_cast<CChildFrame*>(window))
                child->DestroyWindow();
        }
        // No event loop runs around a test, so objects waiting for deleteLater are deleted by
        // asking for that event type by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The callback holds this fixture and calls the registry, which as the last member is
        // destroyed before the host. Clearing it keeps a late notice from reaching a registry that
        // is gone.
        host.recorder.answer = nullptr;
    }

    // A frame can still be listed by the area after it has been destroyed in the program's sense,
    // so IsDestroyed decides, not the length of the list.
    int OpenWindows() const
    {
        const auto windows = host.area.subWindowList();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QMdiSubWindow* window) {
            const auto* child = qobject_cast<CChildFrame*>(window);
            return child && !child->IsDestroyed();
        }));
    }
    // Counts the exact matches in the library's call log. The figure is a running total over the
    // fixture's life, so a test that repeats an operation must expect the sum.
    long Calls(const std::string& operation) const
    {
        const auto calls = library.Calls();
        return std::count(calls.begin(), calls.end(), operation);
    }
    // Opens a window of every kind, in the table's order (the histogram after the live view).
    void OpenEveryKind(uint32_t uniqueId)
    {
        // Registering a known camera gives back its record, so this may follow an earlier
        // Register. Kinds already open stay as they are, and the results of OpenWindow are
        // ignored.
        registry.Register(uniqueId);
        for (const WindowKindRow& row : WindowKinds)
            registry.OpenWindow(uniqueId, row.kind);
        PumpEvents(50);
    }

    // The order of these members matters: the registry is built last, from the library and the
    // host, and is destroyed first, while both still exist.
    camlib::sim::SimulatedLibrary library;
    FakeFrameHost host;
    // Each reported text with its code, in the order of the reports. Tests in which nothing may
    // fail end by checking that it is empty.
    std::vector<std::pair<QString, uint32_t>> errors;
    CameraRegistry registry{library, host,
                            [this](const QString& text, uint32_t code) { errors.emplace_back(text, code); }};
};

} // namespace

TEST(CameraRegistry, DescribesACameraOnceAndLeavesNoRecordWhenItCannot)
{
    RegistryFixture fixture;
    CameraRecord* record = fixture.registry.Register(Mono);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->description.serialNumber, "SIM-0101");
    // The same pointer and an unchanged call count together show that the description is kept in
    // the record and not asked for again.
    EXPECT_EQ(fixture.registry.Register(Mono), record);
    EXPECT_EQ(fixture.Calls("DescribeCamera"), 1);

    // The last argument is the number of calls that fail. Mono has been described already, so the
    // one failure falls on ReadOnly.
    fixture.library.FailOperation("DescribeCamera", camlib::ErrCameraFault, 1);
    EXPECT_EQ(fixture.registry.Register(ReadOnly), nullptr);
    EXPECT_EQ(fixture.registry.Find(ReadOnly), nullptr);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], std::make_pair(QStringLiteral("Failed to get camera's info"),
                                                uint32_t{camlib::ErrCameraFault}));
}

TEST(CameraRegistry, KeepsOneWindowOfEachKind)
{
    RegistryFixture fixture;
    CameraRecord* record = fixture.registry.Register(Mono);
    for (const WindowKindRow& row : WindowKinds) {
        SCOPED_TRACE(TitleSuffix(row.title));
        CChildFrame* window = fixture.registry.OpenWindow(Mono, row.kind);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(record->Window(row.kind), window);
        EXPECT_EQ(window->windowTitle(), CChildFrame::Title(record->description, row.title));
        // Null from OpenWindow covers two cases: the window is open already, or it could not be
        // opened. Here the unchanged slot and the empty error list show that it is the first.
        EXPECT_EQ(fixture.registry.OpenWindow(Mono, row.kind), nullptr) << "asking again activates it";
        EXPECT_EQ(record->Window(row.kind), window);
        EXPECT_EQ(fixture.host.area.activeSubWindow(), window);
    }
    EXPECT_EQ(fixture.OpenWindows(), static_cast<int>(WindowKindCount));
    // All the windows share the one handle in the record, so opening every kind opens the camera
    // once.
    EXPECT_EQ(fixture.Calls("OpenCamera"), 1);
    EXPECT_TRUE(fixture.errors.empty());
}

TEST(CameraRegistry, ClosesTheCameraWhenTheLastWindowThatUsesItEnds)
{
    RegistryFixture fixture;
    CameraRecord* record = fixture.registry.Register(Mono);
    fixture.registry.OpenWindow(Mono, WindowKind::Information);
    EXPECT_EQ(record->handle, nullptr) << "the information window needs no open camera";
    // Made active so that the check for 0 at the end shows that closing the camera reset it.
    fixture.registry.SetActiveCamera(Mono);

    fixture.OpenEveryKind(Mono);
    ASSERT_NE(record->handle, nullptr);
    // Ended one by one, the users of the camera last, the camera stays open while one is left.
    const WindowKind order[] = {WindowKind::Information, WindowKind::Histogram, WindowKind::Controls,
                                WindowKind::Live,        WindowKind::Events,    WindowKind::Serial};
    for (WindowKind kind : order) {
        SCOPED_TRACE(TitleSuffix(RowOf(kind).title));
        // The slot is emptied by the end notice, so events are pumped before it is looked at. The
        // record pointer stays good throughout because closing windows does not drop the record.
        record->Window(kind)->RequestClose();
        PumpEvents();
        EXPECT_EQ(record->Window(kind), nullptr);
        // Compared after each close, this catches a camera closed too early as well as one left
        // open after its last user.
        EXPECT_EQ(record->handle != nullptr, record->UsesCamera());
    }
    EXPECT_EQ(record->handle, nullptr);
    EXPECT_EQ(fixture.Calls("CloseCamera"), 1);
    EXPECT_EQ(fixture.registry.ActiveCamera(), 0u) << "a closed camera is no longer the active one";
    EXPECT_NE(fixture.registry.Find(Mono), nullptr) << "the record outlives its windows";
    EXPECT_TRUE(fixture.errors.empty());
}

TEST(CameraRegistry, FallsBackToReadOnlyOnlyWhenFullAccessIsRefusedWithCode7)
{
    // With a count of 0 no failure is set up. Access denied once uses up the full-access try, so
    // the read-only try succeeds; twice, and both fail. Unplugged once must come back as it is: a
    // second try would succeed and give ErrSuccess instead.
    struct Case {
        const char* what;
        uint32_t camera;
        camlib::ErrorCode failure; // of the first opens
        int failures;
        camlib::ErrorCode result;
        bool fullAccess;
    };
    const Case cases[] = {
        {"full access", Mono, camlib::ErrSuccess, 0, camlib::ErrSuccess, true},
        {"a camera that refuses full access", ReadOnly, camlib::ErrSuccess, 0, camlib::ErrSuccess, false},
        {"full access refused once", Mono, camlib::ErrAccessDenied, 1, camlib::ErrSuccess, false},
        {"both refused", Mono, camlib::ErrAccessDenied, 2, camlib::ErrAccessDenied, false},
        {"another failure", Mono, camlib::ErrUnplugged, 1, camlib::ErrUnplugged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so that neither an open handle nor an unused failure
        // carries over to the next.
        RegistryFixture fixture;
        CameraRecord* record = fixture.registry.Register(c.camera);
        if (c.failures > 0)
            fixture.library.FailOperation("OpenCamera", c.failure, c.failures);
        EXPECT_EQ(fixture.registry.EnsureCameraOpen(c.camera), c.result);
        EXPECT_EQ(record->handle != nullptr, c.result == camlib::ErrSuccess);
        // The access mode is compared only for a camera that did open.
        if (c.result == camlib::ErrSuccess) {
            EXPECT_EQ(record->fullAccess, c.fullAccess);
        }
    }

    // The controls window of a camera open read-only says so, and one that fails to open
    // gets no window.
    RegistryFixture fixture;
    fixture.registry.Register(ReadOnly);
    CChildFrame* controls = fixture.registry.OpenWindow(ReadOnly, WindowKind::Controls);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->Kind(), ChildKind::ControlsReadOnly);
    fixture.registry.Register(Mono);
    // Set after the read-only camera has been opened, so that the failure meets Mono's first open.
    fixture.library.FailOperation("OpenCamera", camlib::ErrUnplugged, 1);
    EXPECT_EQ(fixture.registry.OpenWindow(Mono, WindowKind::Events), nullptr);
    EXPECT_EQ(fixture.registry.Find(Mono)->Window(WindowKind::Events), nullptr);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0],
              std::make_pair(QStringLiteral("Failed to open the camera"), uint32_t{camlib::ErrUnplugged}));
}

TEST(CameraRegistry, RemovalEndsEveryWindowAndDropsTheRecord)
{
    RegistryFixture fixture;
    fixture.OpenEveryKind(Mono);
    ASSERT_EQ(fixture.OpenWindows(), static_cast<int>(WindowKindCount));
    fixture.registry.SetActiveCamera(Mono);

    // No events are pumped between this call and the checks, so the windows, the handle and the
    // record must all be gone when it returns.
    fixture.registry.CameraRemoved(Mono);
    EXPECT_EQ(fixture.registry.Find(Mono), nullptr);
    EXPECT_EQ(fixture.OpenWindows(), 0);
    EXPECT_EQ(fixture.Calls("CloseCamera"), 1);
    EXPECT_EQ(fixture.registry.ActiveCamera(), 0u);

    // Asked for again, the camera is described anew.
    ASSERT_NE(fixture.registry.Register(Mono), nullptr);
    // One description from OpenEveryKind and one from the Register above.
    EXPECT_EQ(fixture.Calls("DescribeCamera"), 2);
    EXPECT_TRUE(fixture.errors.empty());
}

TEST(CameraRegistry, ARemovedCamerasBusyLiveViewKeepsItsCameraUntilItEnds)
{
    RegistryFixture fixture;
    fixture.registry.Register(Mono);
    fixture.registry.OpenWindow(Mono, WindowKind::Live);
    fixture.registry.OpenWindow(Mono, WindowKind::Controls);
    // Taken before the removal, since Find gives null afterwards and the window could no longer be
    // reached through the record.
    auto* live = fixture.registry.Find(Mono)->Window<CFinderFrame>();
    PumpEvents(50);
    live->SetBusy(true); // a file dialog is open

    fixture.registry.CameraRemoved(Mono);
    EXPECT_EQ(fixture.registry.Find(Mono), nullptr);
    EXPECT_EQ(fixture.OpenWindows(), 1) << "the busy live view closes once its dialog ends";
    EXPECT_TRUE(live->IsClosePending());
    // The stream stops at once, although the window itself has to wait.
    EXPECT_FALSE(live->IsStreaming());
    EXPECT_EQ(fixture.Calls("CloseCamera"), 0) << "its camera stays open while it is there";

    // The busy mark is cleared first, then the postponed close is carried out. The camera closes
    // with this last window, although its record has already left the registry.
    live->SetBusy(false);
    live->CloseIfPending();
    EXPECT_EQ(fixture.OpenWindows(), 0);
    EXPECT_EQ(fixture.Calls("CloseCamera"), 1);
    EXPECT_TRUE(fixture.errors.empty());
}
