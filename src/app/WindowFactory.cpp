/*
 * Turns a window kind into a new, unshown window, or into a failure text with a code. MakeWindow
 * checks what the kind needs, then passes the frame the parts of the record it works with: the
 * description, and for kinds that talk to the camera also the handle. Failure texts are only
 * marked for translation here; the caller translates and shows them.
 */
#include "app/WindowFactory.h"

#include "app/CameraRecord.h"
#include "attributes/CCtrlFrame.h"
#include "core/FrameHost.h"
#include "events/CEventsFrame.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "serial/CSerialFrame.h"
#include "windows/CInfoFrame.h"

namespace {

// The live view sizes itself from the image the camera sends.
NewWindow LiveWindow(FrameHost& host, camlib::CameraLibrary& library, const CameraRecord& record)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Height is read only if Width succeeded, so the code returned belongs to the first read that
    // failed, and no frame is built with a size of 0 left from a failed read.
    auto code = library.GetUintValue(record.handle, "Width", &width);
    if (code == camlib::ErrSuccess)
        code = library.GetUintValue(record.handle, "Height", &height);
    if (code != camlib::ErrSuccess)
        return {nullptr, QT_TRANSLATE_NOOP("Vistrel", "Failed to open the camera"), code};
    return {std::make_unique<CFinderFrame>(host, library, record.handle, record.description, width, height)};
}

} // namespace

NewWindow MakeWindow(WindowKind kind, FrameHost& host, camlib::CameraLibrary& library,
                     const CameraRecord& record)
{
    // Every window joins the host's MDI area.
    if (!host.MdiArea())
        return {nullptr, RowOf(kind).failureText};
    switch (kind) {
    case WindowKind::Information:
        return {std::make_unique<CInfoFrame>(host, record.description)};
    case WindowKind::Controls:
        // Besides the handle, this window is told whether the camera was opened with full access
        // or read-only.
        return {std::make_unique<CCtrlFrame>(host, library, record.handle, record.description,
                                             record.fullAccess)};
    case WindowKind::Live:
        return LiveWindow(host, library, record);
    case WindowKind::Histogram:
        // It shows the frames the live view handles.
        if (!record.Window(WindowKind::Live))
            return {nullptr,
                    QT_TRANSLATE_NOOP("Vistrel",
                                      "You must be streaming from this camera before opening the histogram")};
        return {std::make_unique<CHistFrame>(host, record.description)};
    case WindowKind::Events:
        return {std::make_unique<CEventsFrame>(host, library, record.handle, record.description)};
    case WindowKind::Serial:
        return {std::make_unique<CSerialFrame>(host, library, record.handle, record.description)};
    }
    return {};
}
