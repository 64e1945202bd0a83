// The fault sweep: each window's path runs once cleanly to learn which library operations
// it calls (narrowed to the attribute, where there is one), then once for every such
// operation failing with every code 1 to 22 and two unknown codes. Each run must show
// exactly the boxes the program promises for that failure, leave the camera registry
// consistent, keep going, and close cleanly once the failure has passed.

#include "HardeningApp.h"

#include "attributes/AttributeTree.h"
#include "attributes/CAttrTreeView.h"
#include "attributes/CCmdValueView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CValueView.h"
#include "camlib/ErrorCode.h"
#include "core/ActionCodes.h"
#include "core/Messages.h"
#include "discovery/CListFrame.h"
#include "events/CEventsFrame.h"
#include "events/CEventsView.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"
#include "live/LiveMenu.h"
#include "serial/CSerialFrame.h"
#include "serial/CSerialView.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <cctype>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>

using namespace hardening;

namespace {

// Every code the library defines as a failure, then two it does not.
const std::vector<uint32_t>& Codes()
{
    static const std::vector<uint32_t> codes = [] {
        std::vector<uint32_t> all;
        for (uint32_t code = 1; code < camlib::ErrorCodeCount; ++code)
            all.push_back(code);
        all.push_back(camlib::ErrorCodeCount);
        all.push_back(0xFFFFFFFFu);
        return all;
    }();
    return codes;
}

QString Box(const char* text, uint32_t code)
{
    QString box = QString::fromLatin1(text);
    if (code != 0)
        box += QStringLiteral(" : ") + QString::fromLatin1(camlib::ErrorCodeText(code));
    return box;
}

const char* const SideEffectWarning = "Some side effects have made this attribute invalid.";

// What a failure must lead to.
struct Outcome {
    QStringList boxes;
    // The camera may stay open without a window that uses it (a live window whose image
    // size could not be read, a close the camera refused).
    bool openWithoutWindow = false;
};

struct SweepPath {
    std::vector<uint32_t> cameras;
    // Reaches the state the path starts from; runs without failures.
    std::function<void(HardeningApp&)> setup;
    std::function<void(HardeningApp&)> action;
    std::function<Outcome(const CallKey&, uint32_t)> expect;
    // Further checks of the path's own state, made while the failure is still in force.
    std::function<void(HardeningApp&, const CallKey&, uint32_t, std::ostream&)> check;
    // Attributes whose failures are swept one by one; the operation's other attributes fail
    // together (the operation fails for every attribute, these included).
    std::set<std::string> significant;
    // Failures then meet the main frame's start (the camera list's creation), in a new
    // program for every pair.
    bool injectBeforeShow = false;
};

void Inject(camlib::sim::SimulatedLibrary& sim, const CallKey& key, uint32_t code)
{
    const auto error = static_cast<camlib::ErrorCode>(code);
    if (key.attribute.empty())
        sim.FailOperation(key.operation, error);
    else
        sim.FailAttribute(key.operation, key.attribute, error);
}

void CloseWindows(HardeningApp& app, const std::vector<uint32_t>& cameras)
{
    for (uint32_t uid : cameras) {
        for (CChildFrame* window : app.OpenWindows(uid)) {
            if (!window->IsDestroyed())
                window->RequestClose();
        }
    }
    app.Pump();
}

std::string Quoted(const QStringList& boxes)
{
    return "[" + boxes.join(QStringLiteral(" | ")).toStdString() + "]";
}

int TotalPairs = 0;

// Runs the path once without failures and returns the failure points it meets: each
// operation it calls, narrowed to the path's significant attributes.
std::set<CallKey> LearnKeys(const std::string& name, const SweepPath& path)
{
    HardeningApp app;
    path.setup(app);
    EXPECT_EQ(Quoted(app.TakeBoxes()), "[]") << name << ": setup";
    // A path that injects before the main frame shows learns from the program's start on.
    if (!path.injectBeforeShow)
        app.library.Clear();
    path.action(app);
    EXPECT_EQ(Quoted(app.TakeBoxes()), "[]") << name << ": without failures";
    EXPECT_EQ(RegistryFaults(*app.frame, path.cameras), "") << name << ": without failures";
    std::set<CallKey> keys;
    for (const CallKey& key : app.library.Keys()) {
        if (key.operation != "StartLibrary")
            keys.insert(path.significant.count(key.attribute) ? key : CallKey{key.operation, ""});
    }
    return keys;
}

// Runs the path with the key failing with the code; returns what went wrong, or nothing.
std::string TryFailure(HardeningApp& app, const SweepPath& path, const CallKey& key, uint32_t code)
{
    std::ostringstream trouble;
    if (!path.injectBeforeShow) {
        path.setup(app);
        if (const QStringList boxes = app.TakeBoxes(); !boxes.isEmpty())
            trouble << "setup showed " << Quoted(boxes) << "; ";
        app.library.Clear();
        Inject(app.sim, key, code);
    }
    path.action(app);
    // The listing answers a count rather than a code: being called is all it shows.
    const bool met =
        key.operation == "ListCameras" ? app.library.Keys().count(key) > 0 : app.library.Answered(key, code);
    if (!met)
        trouble << "the failure was never met; ";
    const Outcome expected = path.expect(key, code);
    if (const QStringList boxes = app.TakeBoxes(); boxes != expected.boxes)
        trouble << "showed " << Quoted(boxes) << ", expected " << Quoted(expected.boxes) << "; ";
    trouble << RegistryFaults(*app.frame, path.cameras, expected.openWithoutWindow);
    if (path.check)
        path.check(app, key, code, trouble);
    // Once the failure has passed, the path's windows close cleanly.
    app.sim.ClearFailures();
    if (!path.injectBeforeShow) {
        CloseWindows(app, path.cameras);
        if (const QStringList boxes = app.TakeBoxes(); !boxes.isEmpty())
            trouble << "closing showed " << Quoted(boxes) << "; ";
        trouble << RegistryFaults(*app.frame, path.cameras, expected.openWithoutWindow);
    }
    return trouble.str();
}

// Sweeps the path through every failure point and code, reporting each mismatch as a test
// failure and the number of (operation, code) pairs tried on the output.
void Sweep(const std::string& name, const SweepPath& path)
{
    QElapsedTimer clock;
    clock.start();
    const std::set<CallKey> keys = LearnKeys(name, path);
    EXPECT_FALSE(keys.empty()) << name;
    int pairs = 0;
    for (const CallKey& key : keys) {
        // One program per failure point; a refused close leaves the camera taken in the
        // library, so that one gets a new program for every code.
        std::unique_ptr<HardeningApp> app;
        for (uint32_t code : Codes()) {
            if (path.injectBeforeShow)
                app = std::make_unique<HardeningApp>([&](HardeningApp& a) { Inject(a.sim, key, code); });
            else if (!app || key.operation == "CloseCamera")
                app = std::make_unique<HardeningApp>();
            if (const std::string trouble = TryFailure(*app, path, key, code); !trouble.empty())
                ADD_FAILURE() << name << ": " << key.Text() << " failing with " << code << ": " << trouble;
            ++pairs;
        }
    }
    TotalPairs += pairs;
    std::cout << "[ sweep    ] " << name << ": " << keys.size() << " operations, " << pairs
              << " (operation, code) pairs tried in " << clock.elapsed() << " ms; " << TotalPairs
              << " in this run so far" << std::endl;
    ::testing::Test::RecordProperty("pairs", pairs);
}

// Sends the window a tick of each of its timers, as the timers themselves would.
void Tick(QObject* window)
{
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(window);
    for (const auto& timer : timers) {
        QTimerEvent tick(timer.timerId);
        QCoreApplication::sendEvent(window, &tick);
    }
}

CFinderFrame* Live(HardeningApp& app, uint32_t uid)
{
    return LiveWindow(*app.frame, uid);
}

// Runs the program until each operation has been called since the last Clear, or a while.
void PumpUntilCalled(HardeningApp& app, const std::vector<const char*>& operations, int milliseconds = 3000)
{
    app.PumpUntil(
        [&] {
            const std::set<CallKey> called = app.library.Keys();
            return std::all_of(operations.begin(), operations.end(), [&](const char* operation) {
                return std::any_of(called.begin(), called.end(),
                                   [&](const CallKey& key) { return key.operation == operation; });
            });
        },
        milliseconds);
}

// Opens the live window; with `untilShown`, waits until it has shown a frame.
void StartLive(HardeningApp& app, uint32_t uid, bool untilShown = true)
{
    app.Act(uid, ID_CAMERA_LIVE);
    app.PumpUntil([&] {
        CFinderFrame* live = Live(app, uid);
        return live && live->IsStreaming() && (!untilShown || !live->View()->Image().IsEmpty());
    });
}

// Whether failing the key makes this call fail: a key without an attribute stands for the
// operation with every attribute.
bool Is(const CallKey& key, const char* operation, const char* attribute = "")
{
    return key.operation == operation && (key.attribute.empty() || key.attribute == attribute);
}

// The start sequence of a live stream.
Outcome ExpectStreamStart(const CallKey& key, uint32_t code)
{
    if (Is(key, "QueryCapture") || Is(key, "GetUintValue", "TotalBytesPerFrame"))
        return {{Box("Failed to talk to the camera", code)}};
    if (Is(key, "StartCapture") && code == camlib::ErrAccessDenied)
        return {{Box("Another application controls this camera, so it cannot stream here", 0)}};
    if (Is(key, "StartCapture"))
        return {{Box("Failed to start continuous capture", code)}};
    if (Is(key, "QueueFrame"))
        return {{Box("Some error occured when enqueuing frames", code)}};
    if (Is(key, "RunCommand", "AcquisitionStart") && code != camlib::ErrForbidden)
        return {{Box("Some error occured when starting acquisition", code)}};
    return {};
}

// A camera action from the list, for a camera the registry does not know yet.
Outcome ExpectAction(uint32_t action, const CallKey& key, uint32_t code)
{
    if (Is(key, "DescribeCamera"))
        return {{Box("Failed to get camera's info", code)}};
    // Refused in the read-only mode too: held by another program (the export keeps its own text).
    if (Is(key, "OpenCamera") && code == camlib::ErrAccessDenied && action != ID_CAMERA_EXPORT)
        return {{Box("Another application holds this camera, so it cannot be opened here", 0)}};
    if (Is(key, "OpenCamera"))
        return {{Box("Failed to open the camera", code)}};
    if (action == ID_CAMERA_LIVE) {
        if (Is(key, "GetUintValue", "Width") || Is(key, "GetUintValue", "Height"))
            return {{Box("Failed to open the camera", code)}, true};
        return ExpectStreamStart(key, code);
    }
    if (action == ID_CAMERA_EXPORT && Is(key, "CloseCamera"))
        return {{}, true};
    return {};
}

SweepPath ActionPath(uint32_t uid, uint32_t action, std::function<void(HardeningApp&)> setup = {})
{
    SweepPath path;
    path.cameras = {uid};
    path.setup = setup ? setup : [](HardeningApp&) {};
    auto exportFile = std::make_shared<QTemporaryDir>();
    path.action = [uid, action, exportFile](HardeningApp& app) {
        app.prompts.saveAnswers = {exportFile->filePath(QStringLiteral("setup.txt"))};
        app.Act(uid, action);
        app.Pump();
        // The histogram sees frames only as the live window hands them back.
        if (action == ID_CAMERA_HISTOGRAM)
            PumpUntilCalled(app, {"QueueFrame"});
    };
    path.expect = [action](const CallKey& key, uint32_t code) { return ExpectAction(action, key, code); };
    path.significant = {"Width", "Height", "TotalBytesPerFrame", "AcquisitionStart"};
    return path;
}

} // namespace

TEST(FaultSweep, CameraList)
{
    SweepPath path;
    path.injectBeforeShow = true;
    path.setup = [](HardeningApp&) {};
    path.action = [](HardeningApp& app) {
        app.sim.Plug(LateId);
        app.sim.WaitIdle();
        app.Pump();
        app.prompts.addressAnswers = {LateAddress};
        for (QAction* button : app.frame->ListFrame()->ToolBar()->actions()) {
            if (button->data().toUInt() == ID_CAMERA_BY_ADDRESS)
                button->trigger();
        }
        app.sim.WaitIdle();
        app.Pump();
    };
    path.expect = [](const CallKey& key, uint32_t) -> Outcome {
        if (Is(key, "DescribeCameraAt"))
            return {{QStringLiteral("Sorry, no such camera was detected.")}};
        return {};
    };
    path.check = [](HardeningApp& app, const CallKey& key, uint32_t, std::ostream& trouble) {
        const int initial = Is(key, "ListCameras") ? 0 : 6;
        const int late = Is(key, "AddLinkListener") || Is(key, "DescribeCamera") ? 0 : 1;
        if (app.frame->ListFrame()->Root()->childCount() != initial + late)
            trouble << "the list shows " << app.frame->ListFrame()->Root()->childCount() << " cameras; ";
    };
    Sweep("camera list", path);
}

struct WindowActionCase {
    const char* name;
    uint32_t camera;
    uint32_t action;
};

// Names the case in test listings.
void PrintTo(const WindowActionCase& kind, std::ostream* out)
{
    *out << kind.name;
}

class WindowAction : public ::testing::TestWithParam<WindowActionCase> {};

TEST_P(WindowAction, ShowsItsFailuresAndKeepsTheRegistry)
{
    const WindowActionCase& kind = GetParam();
    std::function<void(HardeningApp&)> setup;
    if (kind.action == ID_CAMERA_HISTOGRAM)
        setup = [](HardeningApp& app) { StartLive(app, MonoId); };
    Sweep(std::string("open ") + kind.name, ActionPath(kind.camera, kind.action, setup));
}

INSTANTIATE_TEST_SUITE_P(
    FaultSweep, WindowAction,
    ::testing::Values(WindowActionCase{"information", MonoId, ID_CAMERA_INFO},
                      WindowActionCase{"controls", MonoId, ID_CAMERA_CONTROLS},
                      WindowActionCase{"read-only controls", ReadOnlyId, ID_CAMERA_CONTROLS},
                      WindowActionCase{"live view", MonoId, ID_CAMERA_LIVE},
                      WindowActionCase{"histogram", MonoId, ID_CAMERA_HISTOGRAM},
                      WindowActionCase{"events", MonoId, ID_CAMERA_EVENTS},
                      WindowActionCase{"serial", MonoId, ID_CAMERA_SERIAL},
                      WindowActionCase{"export", MonoId, ID_CAMERA_EXPORT}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

namespace {

CCtrlFrame* Controls(HardeningApp& app, uint32_t uid)
{
    CameraRecord* record = app.frame->FindRecord(uid);
    return record ? record->Window<CCtrlFrame>() : nullptr;
}

void CollectLeaves(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& leaves)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (child->childCount() == 0)
            leaves.push_back(child);
        else
            CollectLeaves(child, leaves);
    }
}

std::vector<QTreeWidgetItem*> Leaves(QTreeWidgetItem* root)
{
    std::vector<QTreeWidgetItem*> leaves;
    CollectLeaves(root, leaves);
    return leaves;
}

// The operation that reads a value of the type.
std::string ValueRead(uint32_t type)
{
    switch (type) {
    case camlib::AttributeTypeString:
        return "GetStringValue";
    case camlib::AttributeTypeEnum:
        return "GetEnumValue";
    case camlib::AttributeTypeUint32:
        return "GetUintValue";
    case camlib::AttributeTypeFloat32:
        return "GetFloatValue";
    case camlib::AttributeTypeInt64:
        return "GetInt64Value";
    case camlib::AttributeTypeBoolean:
        return "GetBoolValue";
    default:
        return "";
    }
}

bool IsValueRead(const CallKey& key)
{
    return key.operation.starts_with("Get") && key.operation.ends_with("Value");
}

} // namespace

TEST(FaultSweep, ControlsRefresh)
{
    // A read-only window re-reads every attribute on each tick; a failing read shows as
    // "unavailable" and is never reported.
    SweepPath path;
    path.cameras = {ReadOnlyId};
    path.setup = [](HardeningApp& app) { app.Act(ReadOnlyId, ID_CAMERA_CONTROLS); };
    path.action = [](HardeningApp& app) {
        CCtrlFrame* controls = Controls(app, ReadOnlyId);
        Tick(controls);
        controls->PostCtrlRefresh(nullptr);
        CommandNotice notice{ReadOnlyId, CommandNoticeCommandRun, "AcquisitionStart"};
        msg::Send<msg::CommandForwarding>(app.frame, msg::ForwardTo::Controls, notice);
        app.Pump();
    };
    path.expect = [](const CallKey&, uint32_t) { return Outcome{}; };
    path.check = [](HardeningApp& app, const CallKey& key, uint32_t, std::ostream& trouble) {
        // Every readable attribute that the failing operation reads shows "unavailable".
        if (!IsValueRead(key))
            return;
        const camlib::CameraHandle handle = app.frame->FindRecord(ReadOnlyId)->handle;
        int unavailable = 0;
        for (QTreeWidgetItem* leaf : Leaves(Controls(app, ReadOnlyId)->Tree()->Root())) {
            const std::string name = AttributeTree::ItemName(leaf).toStdString();
            camlib::AttributeInfo info{};
            if (app.sim.GetAttributeInfo(handle, name.c_str(), &info) != camlib::ErrSuccess ||
                !(info.flags & camlib::AttributeFlagRead) || ValueRead(info.type) != key.operation)
                continue;
            ++unavailable;
            if (!leaf->text(0).endsWith(QStringLiteral("\tunavailable")))
                trouble << "the leaf reads " << leaf->text(0).toStdString() << "; ";
        }
        if (unavailable == 0)
            trouble << "no attribute is read by the failing operation; ";
    };
    Sweep("controls refresh", path);
}

namespace {

struct EditedAttribute {
    const char* path;
    // The reads that fill its editor, and the write (or run) that applies it.
    std::vector<std::string> reads;
    const char* write;
    // A live window streams, so that a write that reaches the image pauses it.
    bool streaming = false;

    std::string Name() const { return std::string(path).substr(std::string(path).rfind('/') + 1); }
};

void PrintTo(const EditedAttribute& attribute, std::ostream* out)
{
    *out << attribute.path;
}

// Stopping and restarting the live stream around a write of "PixelFormat", which the camera
// refuses with code 20 while it acquires.
Outcome ExpectStreamPause(const CallKey& key, uint32_t code)
{
    const QString talk = Box("Failed to talk to the camera", code);
    const QString forbidden = Box("Failed to write value", camlib::ErrForbidden);
    if (Is(key, "QueryCapture"))
        return {code == camlib::ErrUnplugged ? QStringList{talk, forbidden, talk}
                                             : QStringList{forbidden, talk}};
    if (Is(key, "RunCommand", "AcquisitionStop"))
        return {{forbidden}};
    if (Is(key, "EndCapture"))
        return {{QStringLiteral("Camera is not in IDLE mode")}};
    return ExpectStreamStart(key, code);
}

Outcome ExpectEdit(const EditedAttribute& edited, const CallKey& key, uint32_t code)
{
    const std::string name = edited.Name();
    if (Is(key, "GetAttributeInfo", name.c_str()))
        return {{Box("Failed to get info on the attribute", code)}};
    if (Is(key, "CheckAttributeAvailable", name.c_str()))
        return {};
    for (const std::string& read : edited.reads) {
        if (Is(key, read.c_str(), name.c_str()))
            return {{Box("Failed to create attribute edition field", 0)}};
    }
    if (Is(key, edited.write, name.c_str()))
        return {{Box(key.operation == "RunCommand" ? "Failed to run the command" : "Failed to write value",
                     code)}};
    if (Is(key, "CheckAttributeValue", name.c_str()))
        return {code == camlib::ErrOutOfRange ? QStringList{SideEffectWarning} : QStringList{}};
    return edited.streaming ? ExpectStreamPause(key, code) : Outcome{};
}

QPushButton* Button(CValueView* editor, int id)
{
    return editor->findChild<QPushButton*>(QString::number(id));
}

void Click(QPushButton* button)
{
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

} // namespace

class EditorSweep : public ::testing::TestWithParam<EditedAttribute> {};

TEST_P(EditorSweep, ApplyAndReload)
{
    const EditedAttribute& attribute = GetParam();
    SweepPath path;
    path.cameras = {MonoId};
    path.significant = {attribute.Name(), "AcquisitionStart", "AcquisitionStop", "TotalBytesPerFrame"};
    path.setup = [attribute](HardeningApp& app) {
        if (attribute.streaming)
            StartLive(app, MonoId, false);
        app.Act(MonoId, ID_CAMERA_CONTROLS);
        CCtrlFrame* controls = Controls(app, MonoId);
        controls->TreeView()->Tree()->setCurrentItem(controls->Tree()->Root());
        app.Pump();
    };
    path.action = [attribute](HardeningApp& app) {
        CCtrlFrame* controls = Controls(app, MonoId);
        controls->TreeView()->Tree()->setCurrentItem(controls->Tree()->FindPath(attribute.path, true));
        app.Pump();
        if (CValueView* editor = controls->Editor())
            Click(Button(editor, Button(editor, CCmdValueView::ButtonId) ? CCmdValueView::ButtonId
                                                                         : CValueView::ApplyId));
        app.Pump();
        if (CValueView* editor = controls->Editor())
            Click(Button(editor, CValueView::ReloadId));
        app.Pump();
    };
    path.expect = [attribute](const CallKey& key, uint32_t code) { return ExpectEdit(attribute, key, code); };
    Sweep("apply and reload " + attribute.Name(), path);
}

INSTANTIATE_TEST_SUITE_P(
    FaultSweep, EditorSweep,
    ::testing::Values(
        EditedAttribute{"/ImageFormat/PixelFormat", {"GetEnumChoices", "GetEnumValue"}, "SetEnumValue", true},
        EditedAttribute{"/Controls/Gain/GainValue", {"GetUintRange", "GetUintValue"}, "SetUintValue"},
        EditedAttribute{"/Acquisition/FrameRate", {"GetFloatRange", "GetFloatValue"}, "SetFloatValue"},
        EditedAttribute{
            "/Stream/TimeStamp/TimeStampOffset", {"GetInt64Range", "GetInt64Value"}, "SetInt64Value"},
        EditedAttribute{"/Info/CameraName", {"GetStringValue"}, "SetStringValue"},
        EditedAttribute{"/ImageFormat/ReverseX", {"GetBoolValue"}, "SetBoolValue"},
        EditedAttribute{"/Stream/TimeStamp/TimeStampReset", {}, "RunCommand"}),
    [](const auto& info) { return info.param.Name(); });

TEST(FaultSweep, LiveStop)
{
    // Alone, the live window takes its camera's close with it; with the controls open the
    // camera closes later, and what a refused clear left with the library must go then.
    for (const bool controlsOpen : {false, true}) {
        SweepPath path;
        path.cameras = {MonoId};
        path.setup = [controlsOpen](HardeningApp& app) {
            if (controlsOpen)
                app.Act(MonoId, ID_CAMERA_CONTROLS);
            StartLive(app, MonoId);
        };
        auto closed = std::make_shared<QPointer<CFinderFrame>>();
        path.action = [closed](HardeningApp& app) {
            *closed = Live(app, MonoId);
            (*closed)->RequestClose();
            app.Pump();
        };
        path.expect = [](const CallKey& key, uint32_t code) -> Outcome {
            if (Is(key, "QueryCapture") && code == camlib::ErrUnplugged)
                return {{Box("Failed to talk to the camera", code)}};
            return {};
        };
        path.check = [closed](HardeningApp&, const CallKey&, uint32_t, std::ostream& trouble) {
            if (!closed->isNull())
                trouble << "the live window outlived its close; ";
        };
        Sweep(controlsOpen ? "live stop, camera kept open" : "live stop", path);
    }
}

TEST(FaultSweep, LiveDisplayAndSaves)
{
    // The display tick, the histogram, and both saves of a colour-mosaic stream.
    QTemporaryDir files;
    SweepPath path;
    path.cameras = {BayerId};
    path.setup = [](HardeningApp& app) {
        StartLive(app, BayerId);
        app.Act(BayerId, ID_CAMERA_HISTOGRAM);
    };
    path.action = [&files](HardeningApp& app) {
        CFinderFrame* live = Live(app, BayerId);
        const size_t asked = app.prompts.saveRequests.size();
        app.prompts.saveAnswers = {files.filePath(QStringLiteral("frame.tif"))};
        live->ContextMenu()->Action(LiveMenu::SaveTiff)->trigger();
        app.PumpUntil([&] { return app.prompts.saveRequests.size() > asked; }, 200);
        app.prompts.saveAnswers = {files.filePath(QStringLiteral("picture.bmp"))};
        live->ContextMenu()->Action(LiveMenu::SaveBmp)->trigger();
        // A stream starved by a failing queue may show no further frame: wait only a while.
        PumpUntilCalled(app, {"QueueFrame", "InterpolateBayer"}, 300);
    };
    path.expect = [](const CallKey&, uint32_t) { return Outcome{}; };
    Sweep("live display and saves", path);
}

TEST(FaultSweep, FrameStatuses)
{
    // Frames the library completes with each status: only a bandwidth error stops the
    // stream, with one report; every other status is given back and streaming goes on.
    HardeningApp app;
    std::vector<std::string> mismatches;
    int pairs = 0;
    for (uint32_t status : Codes()) {
        StartLive(app, MonoId);
        app.TakeBoxes();
        app.sim.QueueFrameStatus(MonoId, static_cast<camlib::ErrorCode>(status));
        const bool bandwidth = status == camlib::ErrBandwidth;
        // A bandwidth error stops the stream; any other status shows in the next ticks, or not at all.
        app.PumpUntil([&] { return bandwidth && !Live(app, MonoId)->IsStreaming(); }, bandwidth ? 3000 : 80);
        const QStringList expected =
            bandwidth ? QStringList{Box("Streaming error detected", status)} : QStringList{};
        std::ostringstream trouble;
        if (const QStringList boxes = app.TakeBoxes(); boxes != expected)
            trouble << "showed " << Quoted(boxes) << ", expected " << Quoted(expected) << "; ";
        CFinderFrame* live = Live(app, MonoId);
        if (!live || live->IsStreaming() == bandwidth)
            trouble << "streaming is " << (live && live->IsStreaming()) << "; ";
        trouble << RegistryFaults(*app.frame, {MonoId});
        CloseWindows(app, {MonoId});
        trouble << RegistryFaults(*app.frame, {MonoId});
        if (!trouble.str().empty())
            mismatches.push_back("status " + std::to_string(status) + ": " + trouble.str());
        ++pairs;
    }
    for (const std::string& mismatch : mismatches)
        ADD_FAILURE() << mismatch;
    TotalPairs += pairs;
    std::cout << "[ sweep    ] frame statuses: " << pairs << " (completion, status) pairs tried; "
              << TotalPairs << " in this run so far" << std::endl;
}

TEST(FaultSweep, EventsWhileAnotherWindowKeepsTheCameraOpen)
{
    // The controls window keeps the camera open, so the events window's subscription ends
    // only by its own removal, and a batch after its close must reach nothing.
    SweepPath path;
    path.cameras = {MonoId};
    path.setup = [](HardeningApp& app) { app.Act(MonoId, ID_CAMERA_CONTROLS); };
    auto lines = std::make_shared<int>(0);
    path.action = [lines](HardeningApp& app) {
        app.Act(MonoId, ID_CAMERA_EVENTS);
        auto* events = app.frame->FindRecord(MonoId)->Window<CEventsFrame>();
        camlib::CameraEventRecord event{};
        event.eventId = 7;
        app.sim.QueueEvents(MonoId, {event, event, event});
        app.sim.WaitIdle();
        app.Pump();
        *lines = events->View()->List()->count();
        events->RequestClose();
        app.Pump();
        app.sim.QueueEvents(MonoId, {event});
        app.sim.WaitIdle();
        app.Pump();
    };
    path.expect = [](const CallKey& key, uint32_t code) { return ExpectAction(ID_CAMERA_EVENTS, key, code); };
    path.check = [lines](HardeningApp&, const CallKey& key, uint32_t, std::ostream& trouble) {
        const int expected = Is(key, "AddEventListener") ? 0 : 3;
        if (*lines != expected)
            trouble << "the log showed " << *lines << " lines; ";
    };
    Sweep("events", path);
}

TEST(FaultSweep, SerialPort)
{
    SweepPath path;
    path.cameras = {MonoId};
    path.setup = [](HardeningApp&) {};
    path.action = [](HardeningApp& app) {
        app.Act(MonoId, ID_CAMERA_SERIAL);
        const CameraRecord* record = app.frame->FindRecord(MonoId);
        auto* serial = record ? record->Window<CSerialFrame>() : nullptr;
        if (!serial)
            return;
        CSerialView* view = serial->View();
        if (QComboBox* parity = view->SettingBox(SerialSetting::Parity); parity->count() > 1)
            parity->setCurrentIndex((parity->currentIndex() + 1) % parity->count());
        view->ConnectButton()->click();
        view->Edit()->setText(QStringLiteral("hello"));
        view->SendButton()->click();
        for (int poll = 0; poll < 3 && serial->IsPolling(); ++poll)
            Tick(serial);
        view->DisconnectButton()->click();
        app.Pump();
    };
    path.expect = [](const CallKey& key, uint32_t code) { return ExpectAction(ID_CAMERA_SERIAL, key, code); };
    path.check = [](HardeningApp& app, const CallKey& key, uint32_t, std::ostream& trouble) {
        const CameraRecord* record = app.frame->FindRecord(MonoId);
        auto* serial = record ? record->Window<CSerialFrame>() : nullptr;
        if (!serial)
            return;
        const CSerialFrame::State expected =
            Is(key, "ReadRegisters") ? CSerialFrame::State::NoPort : CSerialFrame::State::Disconnected;
        if (serial->GetState() != expected || serial->IsPolling())
            trouble << "the window is in state " << int(serial->GetState()) << "; ";
    };
    Sweep("serial", path);
}
