/*
 * Runs the real main frame inside a test: simulated cameras sit beneath the recording library, and
 * the frame is given that library and the scripted prompts. The constructor starts the library
 * before it creates the frame, and the destructor deletes the frame before it stops the library.
 * In between, a test posts actions and pumps events, since a posted message waits until events are
 * processed.
 */
#include "HardeningApp.h"

#include "EventPump.h"

#include "core/Messages.h"

#include <QCoreApplication>

namespace hardening {

using camlib::sim::SimCameraSpec;

namespace {
constexpr uint32_t SmallWidth = 64;
constexpr uint32_t SmallHeight = 48;
// Fast, yet with a frame period longer than the demo's exposure, so that no attribute is invalid.
constexpr float FastFrameRate = 60.0f;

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
    // Injected failures are lifted first, so that closing the frame does not run into them.
    sim.ClearFailures();
    frame->close();
    delete frame;
    // An object handed to deleteLater goes only when its DeferredDelete event is delivered; asking
    // for that type by name delivers it here, while the library still runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    library.StopLibrary();
    QCoreApplication::sendPostedEvents();
}

void HardeningApp::Act(uint32_t uniqueId, uint32_t action)
{
    msg::Post<msg::CameraAction>(frame, uniqueId, action);
    Pump();
}

void HardeningApp::Pump(int milliseconds)
{
    PumpEvents(milliseconds);
}

bool HardeningApp::PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    return PumpEventsUntil(done, milliseconds);
}

std::vector<CChildFrame*> HardeningApp::OpenWindows(uint32_t uniqueId) const
{
    return hardening::OpenWindows(*frame, uniqueId);
}

QStringList HardeningApp::TakeBoxes()
{
    // Waiting messages may still raise boxes, so they run before the texts are copied; clearing
    // afterwards leaves the next call only newer boxes.
    Pump();
    QStringList texts = prompts.Texts();
    prompts.shown.clear();
    return texts;
}

} // namespace hardening
