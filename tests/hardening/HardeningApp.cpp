#include "HardeningApp.h"

#include "EventPump.h"

#include "app/Messages.h"
#include "windows/CChildFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QThread>
#include <algorithm>
#include <sstream>

namespace hardening {

using camlib::sim::SimCameraSpec;

namespace {
constexpr uint32_t SmallWidth = 64;
constexpr uint32_t SmallHeight = 48;
// Fast, yet with a frame period longer than the demo's exposure, so that no attribute is invalid.
constexpr float FastFrameRate = 60.0f;

struct Slot {
    CChildFrame* CameraRecord::*member;
    const char* name;
    std::vector<ChildKind> kinds;
};

const std::vector<Slot>& Slots()
{
    static const std::vector<Slot> all = {
        {&CameraRecord::live, "live", {ChildKind::View}},
        {&CameraRecord::info, "information", {ChildKind::Information}},
        {&CameraRecord::histogram, "histogram", {ChildKind::Histogram}},
        {&CameraRecord::controls, "controls", {ChildKind::Controls, ChildKind::ControlsReadOnly}},
        {&CameraRecord::events, "events", {ChildKind::Events}},
        {&CameraRecord::serial, "serial", {ChildKind::SerialIO}},
    };
    return all;
}
} // namespace

QString HookedPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                       const QString& filter, const QString& defaultSuffix)
{
    if (whileSaving)
        whileSaving();
    return ScriptedPrompts::AskSaveFileName(parent, caption, proposedPath, filter, defaultSuffix);
}

std::vector<SimCameraSpec> SmallFastCatalogue()
{
    std::vector<SimCameraSpec> cameras = camlib::sim::SimulatedLibrary::DemoCatalogue();
    for (SimCameraSpec& camera : cameras) {
        for (auto& attribute : camera.attributes) {
            if (attribute.name == "Width")
                attribute.integer = SmallWidth;
            else if (attribute.name == "Height")
                attribute.integer = SmallHeight;
            else if (attribute.name == "FrameRate")
                attribute.real = FastFrameRate;
        }
    }
    return cameras;
}

HardeningApp::HardeningApp(const std::function<void(HardeningApp&)>& beforeShow) : sim(SmallFastCatalogue())
{
    sim.SetAutomaticEvents(false);
    library.StartLibrary();
    frame = new CMainFrame(library, prompts);
    if (beforeShow)
        beforeShow(*this);
    frame->ShowMainWindow();
    Pump();
}

HardeningApp::~HardeningApp()
{
    sim.ClearFailures();
    frame->close();
    delete frame;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    library.StopLibrary();
    QCoreApplication::sendPostedEvents();
}

void HardeningApp::Act(uint32_t uniqueId, uint32_t action)
{
    PostWindowMessage(frame, msg::CameraAction, uniqueId, action);
    Pump();
}

void HardeningApp::Pump(int milliseconds)
{
    PumpEvents(milliseconds);
}

bool HardeningApp::PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        Pump(2);
    }
    return true;
}

std::vector<CChildFrame*> HardeningApp::OpenWindows(uint32_t uniqueId) const
{
    std::vector<CChildFrame*> windows;
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child && !child->IsDestroyed() && (uniqueId == 0 || child->UniqueId() == uniqueId))
            windows.push_back(child);
    }
    return windows;
}

QStringList HardeningApp::TakeBoxes()
{
    Pump();
    QStringList texts = prompts.Texts();
    prompts.shown.clear();
    return texts;
}

std::string RegistryFaults(HardeningApp& app, const std::vector<uint32_t>& cameras, bool openWithoutWindow)
{
    std::ostringstream faults;
    for (uint32_t uid : cameras) {
        const std::vector<CChildFrame*> open = app.OpenWindows(uid);
        const CameraRecord* record = app.frame->FindRecord(uid);
        if (!record) {
            if (!open.empty())
                faults << "camera " << uid << " has no record but " << open.size() << " open windows; ";
            continue;
        }
        size_t slotted = 0;
        for (const Slot& slot : Slots()) {
            CChildFrame* window = record->*slot.member;
            if (!window)
                continue;
            ++slotted;
            if (std::find(open.begin(), open.end(), window) == open.end())
                faults << "camera " << uid << ": the " << slot.name << " slot holds a window that is gone; ";
            else if (std::find(slot.kinds.begin(), slot.kinds.end(), window->Kind()) == slot.kinds.end())
                faults << "camera " << uid << ": the " << slot.name
                       << " slot holds a window of another kind; ";
        }
        if (slotted != open.size())
            faults << "camera " << uid << ": " << open.size() << " open windows but " << slotted
                   << " slots; ";
        if (record->UsesCamera() && !record->handle)
            faults << "camera " << uid << ": a window uses the camera but it is closed; ";
        if (!record->UsesCamera() && record->handle && !openWithoutWindow)
            faults << "camera " << uid << ": open without a window that uses it; ";
        if (record->histogram && !record->live)
            faults << "camera " << uid << ": a histogram window without a live window; ";
        if (record->controls &&
            (record->controls->Kind() == ChildKind::ControlsReadOnly) == record->fullAccess)
            faults << "camera " << uid << ": the controls window's access differs from the camera's; ";
    }
    return faults.str();
}

} // namespace hardening
