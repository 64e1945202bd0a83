/*
 * Walks the main frame's camera records and its MDI windows and puts mismatches into text, so that
 * a test can compare the result with an empty string. The open windows are gathered from the MDI
 * area, independently of the records, and then held against each record's slots. The other helpers
 * read a live window's record census, or pump events until frames or posted reports have arrived.
 */
#include "RegistryCheck.h"

#include "EventPump.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"
#include "windows/CChildFrame.h"

#include <QMdiArea>
#include <algorithm>
#include <sstream>

namespace hardening {

namespace {
// Whether a window's title kind is one the slot may hold.
bool BelongsIn(const CChildFrame& window, const WindowKindRow& slot)
{
    return window.Kind() == slot.title ||
           (slot.kind == WindowKind::Controls && window.Kind() == ChildKind::ControlsReadOnly);
}
} // namespace

std::vector<CChildFrame*> OpenWindows(CMainFrame& frame, uint32_t uniqueId)
{
    std::vector<CChildFrame*> windows;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        // The cast drops subwindows that are not per-camera windows. A window already destroyed
        // may still be listed by the MDI area, so it is left out here.
        if (child && !child->IsDestroyed() && (uniqueId == 0 || child->UniqueId() == uniqueId))
            windows.push_back(child);
    }
    return windows;
}

std::string RegistryFaults(CMainFrame& frame, const std::vector<uint32_t>& cameras, bool openWithoutWindow)
{
    std::ostringstream faults;
    for (uint32_t uid : cameras) {
        const std::vector<CChildFrame*> open = OpenWindows(frame, uid);
        const CameraRecord* record = frame.FindRecord(uid);
        if (!record) {
            if (!open.empty())
                faults << "camera " << uid << " has no record but " << open.size() << " open windows; ";
            continue;
        }
        size_t slotted = 0;
        for (const WindowKindRow& slot : WindowKinds) {
            CChildFrame* window = record->Window(slot.kind);
            if (!window)
                continue;
            ++slotted;
            const char* name = TitleSuffix(slot.title);
            // The pointer is looked up among the open windows before BelongsIn dereferences it, so
            // a stale one is only compared. The list holds this camera's windows alone, so another
            // camera's window is reported as gone too.
            if (std::find(open.begin(), open.end(), window) == open.end())
                faults << "camera " << uid << ": the " << name << " slot holds a window that is gone; ";
            else if (!BelongsIn(*window, slot))
                faults << "camera " << uid << ": the " << name << " slot holds a window of another kind; ";
        }
        // Catches open windows that no slot holds: 3 open with 2 slots filled is a fault. One
        // stale slot and one unslotted window would balance, but the stale slot is reported above.
        if (slotted != open.size())
            faults << "camera " << uid << ": " << open.size() << " open windows but " << slotted
                   << " slots; ";
        if (record->UsesCamera() && !record->handle)
            faults << "camera " << uid << ": a window uses the camera but it is closed; ";
        if (!record->UsesCamera() && record->handle && !openWithoutWindow)
            faults << "camera " << uid << ": open without a window that uses it; ";
        if (record->Window(WindowKind::Histogram) && !record->Window(WindowKind::Live))
            faults << "camera " << uid << ": a histogram window without a live window; ";
        const CChildFrame* controls = record->Window(WindowKind::Controls);
        // Equal values are the fault: a read-only window (true) with full access (true), or a full
        // window (false) without it (false).
        if (controls && (controls->Kind() == ChildKind::ControlsReadOnly) == record->fullAccess)
            faults << "camera " << uid << ": the controls window's access differs from the camera's; ";
    }
    return faults.str();
}

CFinderFrame* LiveWindow(CMainFrame& frame, uint32_t uniqueId)
{
    CameraRecord* record = frame.FindRecord(uniqueId);
    return record ? record->Window<CFinderFrame>() : nullptr;
}

std::string CensusFaults(CFinderFrame& live)
{
    const FrameRing::Census census = live.RecordCensus();
    if (!census.consistent)
        return "a frame record is in two places";
    // With no record counted twice, a smaller sum means one is in no place at all.
    if (census.queued + census.completed + census.held + census.idle != FrameRing::Size)
        return "frame records are missing";
    return "";
}

bool ShowsFrames(CFinderFrame* live, int milliseconds)
{
    // `live` is read again on every pass, so it must not be null and must outlive the wait.
    return PumpEventsUntil(
        [&] {
            return live->IsStreaming() && !live->View()->Image().IsEmpty() && live->RecordCensus().queued > 0;
        },
        milliseconds);
}

QStringList TakeBoxes(ScriptedPrompts& prompts)
{
    PumpEvents();
    QStringList texts = prompts.Texts();
    prompts.shown.clear();
    return texts;
}

std::string QuotedBoxes(const QStringList& boxes)
{
    // The separator closes one bracket and opens the next: A and B give [A], [B], and an empty
    // list gives [].
    return "boxes shown: [" + boxes.join(QStringLiteral("], [")).toStdString() + "]";
}

} // namespace hardening
