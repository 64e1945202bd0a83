/*
 * Compares what the main frame's camera records claim with the windows that are really open in its
 * MDI area, and describes each mismatch in text. The table of slots tells how to read each window
 * pointer from a record and which kinds it may hold. RegistryFaults walks that table against the
 * list from OpenWindows, while CensusFaults checks the frame records of one live window. An empty
 * string means that no fault was found.
 */
#include "RegistryCheck.h"

#include "attributes/CCtrlFrame.h"
#include "events/CEventsFrame.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "serial/CSerialFrame.h"
#include "windows/CChildFrame.h"
#include "windows/CInfoFrame.h"

#include <QMdiArea>
#include <algorithm>
#include <sstream>

namespace hardening {

namespace {
// One window pointer of a camera record. A captureless lambda converts to the plain function
// pointer, and upcasting its result needs the full window classes, hence their headers.
struct Slot {
    CChildFrame* (*window)(const CameraRecord&);
    const char* name;
    std::vector<ChildKind> kinds;
};

// A window pointer added to CameraRecord needs an entry here, or its open window is reported as
// one without a slot.
const std::vector<Slot>& Slots()
{
    static const std::vector<Slot> all = {
        {[](const CameraRecord& r) -> CChildFrame* { return r.live; }, "live", {ChildKind::View}},
        {[](const CameraRecord& r) -> CChildFrame* { return r.info; },
         "information",
         {ChildKind::Information}},
        {[](const CameraRecord& r) -> CChildFrame* { return r.histogram; },
         "histogram",
         {ChildKind::Histogram}},
        {[](const CameraRecord& r) -> CChildFrame* { return r.controls; },
         "controls",
         {ChildKind::Controls, ChildKind::ControlsReadOnly}},
        {[](const CameraRecord& r) -> CChildFrame* { return r.events; }, "events", {ChildKind::Events}},
        {[](const CameraRecord& r) -> CChildFrame* { return r.serial; }, "serial", {ChildKind::SerialIO}},
    };
    return all;
}
} // namespace

std::vector<CChildFrame*> OpenWindows(CMainFrame& frame, uint32_t uniqueId)
{
    std::vector<CChildFrame*> windows;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        // A window already marked destroyed may still be listed by the MDI area, so it is left
        // out; id 0 selects all cameras.
        if (child && !child->IsDestroyed() && (uniqueId == 0 || child->UniqueId() == uniqueId))
            windows.push_back(child);
    }
    return windows;
}

// The ids must not be 0, which would match the windows of all cameras. `openWithoutWindow`
// tolerates a camera that is open though no window uses it.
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
        for (const Slot& slot : Slots()) {
            CChildFrame* window = slot.window(*record);
            if (!window)
                continue;
            ++slotted;
            // The pointer is sought among the open windows before Kind is called, so a window that
            // is gone is never asked for its kind.
            if (std::find(open.begin(), open.end(), window) == open.end())
                faults << "camera " << uid << ": the " << slot.name << " slot holds a window that is gone; ";
            else if (std::find(slot.kinds.begin(), slot.kinds.end(), window->Kind()) == slot.kinds.end())
                faults << "camera " << uid << ": the " << slot.name
                       << " slot holds a window of another kind; ";
        }
        // Finds windows that no slot knows: three open windows with two filled slots are a fault.
        if (slotted != open.size())
            faults << "camera " << uid << ": " << open.size() << " open windows but " << slotted
                   << " slots; ";
        if (record->UsesCamera() && !record->handle)
            faults << "camera " << uid << ": a window uses the camera but it is closed; ";
        if (!record->UsesCamera() && record->handle && !openWithoutWindow)
            faults << "camera " << uid << ": open without a window that uses it; ";
        if (record->histogram && !record->live)
            faults << "camera " << uid << ": a histogram window without a live window; ";
        // Equality is the fault here: a read-only window with full access gives true == true, and
        // a normal one without it gives false == false.
        if (record->controls &&
            (record->controls->Kind() == ChildKind::ControlsReadOnly) == record->fullAccess)
            faults << "camera " << uid << ": the controls window's access differs from the camera's; ";
    }
    return faults.str();
}

// Null both when the camera has no record and when its live window is not open.
CFinderFrame* LiveWindow(CMainFrame& frame, uint32_t uniqueId)
{
    CameraRecord* record = frame.FindRecord(uniqueId);
    return record ? record->live.data() : nullptr;
}

std::string CensusFaults(CFinderFrame& live)
{
    const FrameRing::Census census = live.RecordCensus();
    if (!census.consistent)
        return "a frame record is in two places";
    // The four places must add up to the ring's size; a smaller or larger sum gives the same
    // message.
    if (census.queued + census.completed + census.held + census.idle != FrameRing::Size)
        return "frame records are missing";
    return "";
}

} // namespace hardening
