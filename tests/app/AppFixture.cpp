/*
 * Supplies a catalogue of simulated cameras and a main frame that runs on them for the length of a
 * test. The library is started before the frame is created and stopped after the frame is deleted,
 * so the frame has a started library throughout its life. Act and Pump then drive the frame
 * through the event loop, as posted messages are handled only while it runs.
 */
#include "AppFixture.h"

#include "EventPump.h"

#include "core/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace apptest {

using camlib::sim::SimAttributeSpec;
using camlib::sim::SimCameraSpec;

namespace {
SimCameraSpec Camera(uint32_t uid, const char* name, const char* serial)
{
    SimCameraSpec camera;
    camera.uniqueId = uid;
    camera.displayName = name;
    camera.serialNumber = serial;
    camera.partNumber = "PN-" + std::to_string(uid);
    // Part number and interface ID follow from the unique ID: 101 gives "PN-101" and 1010.
    camera.interfaceId = uid * 10;
    camera.attributes = {
        SimAttributeSpec::Uint32("Width", "/ImageFormat/ROI",
                                 camlib::AttributeFlagRead | camlib::AttributeFlagWrite, 64, 8, 640),
        SimAttributeSpec::Uint32("Height", "/ImageFormat/ROI",
                                 camlib::AttributeFlagRead | camlib::AttributeFlagWrite, 48, 8, 480),
    };
    return camera;
}
} // namespace

std::vector<SimCameraSpec> Catalogue()
{
    std::vector<SimCameraSpec> cameras;
    cameras.push_back(Camera(MonoId, "Bench mono", "S-101"));
    SimCameraSpec readOnly = Camera(ReadOnlyId, "Shared line camera", "S-102");
    // Makes the open with full access fail, so that tests can reach the fallback to read-only
    // access.
    readOnly.refusesFullAccess = true;
    cameras.push_back(readOnly);
    SimCameraSpec fireWire = Camera(FireWireId, "Old bus camera", "S-103");
    fireWire.interfaceType = camlib::InterfaceFireWire;
    cameras.push_back(fireWire);
    SimCameraSpec late = Camera(LateId, "Remote camera", "S-104");
    late.connectedAtStart = false;
    late.ipAddress = camlib::sim::Ipv4(192, 168, 7, 9);
    cameras.push_back(late);
    return cameras;
}

AppFixture::AppFixture(std::vector<SimCameraSpec> cameras) : library(std::move(cameras))
{
    library.SetAutomaticEvents(false);
    library.StartLibrary();
    frame = new CMainFrame(library, prompts);
    frame->ShowMainWindow();
    Pump();
}

AppFixture::~AppFixture()
{
    frame->close();
    delete frame;
    // Runs the deletions that deleteLater() has queued before the library stops, so that these
    // objects do not outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    library.StopLibrary();
    QCoreApplication::sendPostedEvents();
}

void AppFixture::Act(uint32_t uniqueId, uint32_t action)
{
    msg::Post<msg::CameraAction>(frame, uniqueId, action);
    // Posting only queues the action; pumping here lets its handler run, so callers can check the
    // outcome as soon as Act returns.
    Pump();
}

void AppFixture::Pump(int milliseconds)
{
    PumpEvents(milliseconds);
}

} // namespace apptest
