/*
 * Sends the main frame each window kind's action for one camera, waits for the histogram window,
 * and then selects an attribute so that the controls window has an editor. The windows are looked
 * up in the camera's record at each request, so one that has closed gives null.
 */
#include "EveryWindow.h"

#include "attributes/CCtrlFrame.h"
#include "discovery/CListFrame.h"
#include "windows/WindowKinds.h"

namespace apptest {

EveryWindow::EveryWindow(uint32_t uniqueId)
    : AppFixture(camlib::sim::SimulatedLibrary::DemoCatalogue()), camera(uniqueId)
{
    for (const WindowKindRow& row : WindowKinds)
        Act(uniqueId, row.action);
    PumpUntil([&] {
        const CameraRecord* record = frame->FindRecord(uniqueId);
        return record && record->Window(WindowKind::Histogram);
    });
    if (auto* controls = frame->FindRecord(uniqueId)->Window<CCtrlFrame>())
        controls->OnAttributeSelected("ExposureValue");
    Pump(100);
}

QList<QWidget*> EveryWindow::Windows() const
{
    QList<QWidget*> windows{frame->ListFrame()};
    for (const WindowKindRow& row : WindowKinds)
        windows << frame->FindRecord(camera)->Window(row.kind);
    return windows;
}

} // namespace apptest
