/*
 * Ties the life of each camera handle to the windows that use it. OpenWindow needs a record that
 * Register made earlier; it opens the camera if the kind uses it, has MakeWindow build the window,
 * fills the record's slot and lets the related windows know of each other. WindowEnded runs the
 * same path backwards through EndIn: slot emptied, related windows told, camera closed if unused.
 * Opening a camera lets other events run, so records can leave m_records in the middle of a call;
 * m_removed holds those still needed.
 */
#include "app/CameraRegistry.h"

#include "app/WindowFactory.h"
#include "attributes/CCtrlFrame.h"
#include "core/Translated.h"
#include "core/WaitBesideEvents.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "live/FrameRing.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QString>

CameraRegistry::CameraRegistry(camlib::CameraLibrary& library, FrameHost& host, ShowError showError)
    : m_library(library), m_host(host), m_showError(std::move(showError))
{
    for (const WindowKindRow& row : WindowKinds)
        m_icons[IndexOf(row.kind)] = QIcon(QString::fromLatin1(row.icon));
}

CameraRegistry::~CameraRegistry()
{
    for (auto& [uid, record] : m_records) {
        if (record->handle) {
            // Goes through the private CloseHandle instead of the library directly, so that
            // FrameRing also lets go of what it holds for this handle.
            CloseHandle(record->handle);
            record->handle = nullptr;
        }
    }
}

CameraRecord* CameraRegistry::Find(uint32_t uniqueId)
{
    auto found = m_records.find(uniqueId);
    return found == m_records.end() ? nullptr : found->second.get();
}

CameraRecord* CameraRegistry::Register(uint32_t uniqueId)
{
    if (CameraRecord* record = Find(uniqueId))
        return record;
    auto created = std::make_unique<CameraRecord>();
    // The record enters the map only after the description succeeded, so a failed call leaves
    // nothing behind and the next Register asks the camera again.
    if (const auto code =
            m_library.DescribeCamera(uniqueId, &created->description, sizeof created->description)) {
        m_showError(QCoreApplication::translate("CameraRegistry", "Failed to get camera's info"), code);
        return nullptr;
    }
    return m_records.emplace(uniqueId, std::move(created)).first->second.get();
}

CChildFrame* CameraRegistry::OpenWindow(uint32_t uniqueId, WindowKind kind)
{
    CameraRecord* record = Find(uniqueId);
    if (!record)
        return nullptr;
    if (RowOf(kind).usesCamera) {
        // The camera comes before the look at the slot: events run during the open, so a second
        // request may have made the window meanwhile. If the camera is unplugged during the open,
        // an error code comes back and the record is not touched again here.
        if (const auto code = EnsureCameraOpen(uniqueId)) {
            // Refused even for monitoring: another program holds it, which the code's own
            // text would hide.
            if (code == camlib::ErrAccessDenied)
                m_showError(QCoreApplication::translate(
                                "CameraRegistry",
                                "Another application holds this camera, so it cannot be opened here"),
                            0);
            else
                m_showError(QCoreApplication::translate("CameraRegistry", "Failed to open the camera"), code);
            return nullptr;
        }
    }
    if (CChildFrame* existing = record->Window(kind)) {
        if (QMdiArea* area = m_host.MdiArea())
            area->setActiveSubWindow(existing);
        return nullptr;
    }
    NewWindow made = MakeWindow(kind, m_host, m_library, *record);
    if (!made.window) {
        m_showError(Translated(made.failure), made.code);
        return nullptr;
    }
    CChildFrame* window = made.window.release(); // the window system owns it from here
    window->ShowAndActivate(m_icons[IndexOf(kind)]);
    record->windows[IndexOf(kind)] = window;
    WindowOpened(kind, *record);
    return window;
}

void CameraRegistry::WindowOpened(WindowKind kind, CameraRecord& record)
{
    CFinderFrame* live = record.Window<CFinderFrame>();
    CCtrlFrame* controls = record.Window<CCtrlFrame>();
    // Either window may come second. Opening the controls first posts nothing; opening the live
    // view afterwards finds both and hands the live view to the controls.
    switch (kind) {
    case WindowKind::Controls:
    case WindowKind::Live:
        // The controls window pauses the live stream around writes that reach the image.
        if (controls && live)
            controls->PostCtrlRefresh(live);
        break;
    case WindowKind::Histogram:
        // No test for null: MakeWindow refuses a histogram while the record has no live window.
        live->SetHistogramWindow(record.Window<CHistFrame>());
        break;
    default:
        break;
    }
}

void CameraRegistry::WindowGone(WindowKind kind, CameraRecord& record)
{
    // EndIn has emptied the slot of the ended window before this call. A histogram destroyed here
    // because its live view ended therefore finds no live window to notify when its own end is
    // handled.
    if (kind == WindowKind::Live) {
        if (CCtrlFrame* controls = record.Window<CCtrlFrame>())
            controls->PostCtrlRefresh(nullptr);
        // A histogram exists only while its camera's live view does.
        if (CChildFrame* histogram = record.Window(WindowKind::Histogram))
            histogram->DestroyWindow();
    } else if (kind == WindowKind::Histogram) {
        if (CFinderFrame* live = record.Window<CFinderFrame>())
            live->SetHistogramWindow(nullptr);
    }
}

camlib::ErrorCode CameraRegistry::EnsureCameraOpen(uint32_t uniqueId)
{
    CameraRecord* record = Find(uniqueId);
    if (!record)
        return camlib::ErrNotFound;
    // An open camera is taken as it is, even when it is read-only; full access is tried again only
    // after the handle has been closed.
    if (record->handle)
        return camlib::ErrSuccess;
    // A camera that another program controls, or one with a large description, takes
    // seconds to open: the other windows go on meanwhile.
    camlib::CameraHandle handle = nullptr;
    camlib::ErrorCode code = camlib::ErrSuccess;
    bool fullAccess = true;
    // Marks the open for the length of the wait, so that a CameraRemoved handled meanwhile keeps
    // the record instead of destroying it.
    m_opening.insert(uniqueId);
    WaitBesideEvents([&] {
        code = m_library.OpenCamera(uniqueId, camlib::AccessFull, &handle);
        // If full access is denied and read-only works, code ends as ErrSuccess with fullAccess
        // false. If both are denied, the second ErrAccessDenied is what the caller gets.
        if (code == camlib::ErrAccessDenied) {
            code = m_library.OpenCamera(uniqueId, camlib::AccessReadOnly, &handle);
            fullAccess = false;
        }
    });
    m_opening.erase(uniqueId);
    // Compares addresses, not just presence: the camera may have been plugged in again and
    // registered under the same id, and this handle does not belong to that new record.
    if (Find(uniqueId) != record) {
        // Unplugged meanwhile; the record waited in the removed ones for this return.
        if (code == camlib::ErrSuccess)
            CloseHandle(handle);
        // A record that still has a window stays in the list; WindowEnded drops it after the last
        // one.
        std::erase_if(m_removed, [record](const auto& entry) {
            return entry.second.get() == record && !record->HasWindows();
        });
        return camlib::ErrUnplugged;
    }
    if (code)
        return code;
    record->handle = handle;
    record->fullAccess = fullAccess;
    return camlib::ErrSuccess;
}

camlib::ErrorCode CameraRegistry::ReleaseCamera(uint32_t uniqueId)
{
    CameraRecord* record = Find(uniqueId);
    if (!record || !record->handle)
        return camlib::ErrSuccess;
    const auto code = CloseHandle(record->handle);
    // A refused close keeps the handle, so the record still counts as open and the release can be
    // repeated.
    if (code == camlib::ErrSuccess)
        record->handle = nullptr;
    return code;
}

camlib::ErrorCode CameraRegistry::CloseHandle(camlib::CameraHandle handle)
{
    const auto code = m_library.CloseCamera(handle);
    // Frame records a refused clear left with the library come back to no one now.
    if (code == camlib::ErrSuccess)
        FrameRing::CameraClosed(handle);
    return code;
}

bool CameraRegistry::EndIn(uint32_t uniqueId, CameraRecord& record, const CChildFrame* frame)
{
    for (const WindowKindRow& row : WindowKinds) {
        if (record.Window(row.kind) != frame)
            continue;
        // The slot is emptied first because both following calls read the record:
        // CloseCameraIfUnused would otherwise still count the ending window as a user of the
        // camera.
        record.windows[IndexOf(row.kind)] = nullptr;
        WindowGone(row.kind, record);
        CloseCameraIfUnused(uniqueId, record);
        return true;
    }
    return false;
}

void CameraRegistry::WindowEnded(const CChildFrame* frame)
{
    // An empty slot compares equal to null, so a null frame would be taken for the first window
    // kind that is not open.
    if (!frame)
        return;
    for (auto& [uid, record] : m_records) {
        if (EndIn(uid, *record, frame))
            return;
    }
    for (auto& [uid, record] : m_removed) {
        if (!EndIn(uid, *record, frame))
            continue;
        // Ending this window may have ended others in the list meanwhile: look the record up again.
        const CameraRecord* ended = record.get();
        std::erase_if(m_removed, [ended](const auto& entry) {
            return entry.second.get() == ended && !entry.second->HasWindows();
        });
        return;
    }
}

void CameraRegistry::CloseCameraIfUnused(uint32_t uniqueId, CameraRecord& record)
{
    if (record.UsesCamera())
        return;
    if (record.handle) {
        CloseHandle(record.handle);
        record.handle = nullptr;
    }
    // Also reached when the camera was never opened, for instance when its information window ends
    // and no window uses the camera.
    if (m_activeCamera == uniqueId)
        m_activeCamera = 0;
}

void CameraRegistry::CloseWindows(CameraRecord& record)
{
    for (WindowKind kind : CloseOrder) {
        // The slot is read afresh at each step, since ending one window can end another, as the
        // live view does with its histogram.
        if (CChildFrame* window = record.Window(kind))
            window->RequestClose();
    }
}

void CameraRegistry::CloseWindowsOf(uint32_t uniqueId)
{
    if (CameraRecord* record = Find(uniqueId))
        CloseWindows(*record);
}

void CameraRegistry::CloseWindowsOfOpenCameras()
{
    for (auto& [uid, record] : m_records) {
        // The handle is tested once per camera, before its windows close. The camera may close
        // halfway through, and its remaining windows are still asked to end.
        if (record->handle)
            CloseWindows(*record);
    }
}

void CameraRegistry::CameraRemoved(uint32_t uniqueId)
{
    auto found = m_records.find(uniqueId);
    if (found == m_records.end())
        return;
    // Must come before the record leaves the map: windows that end at once report to WindowEnded,
    // which finds them here and closes the camera.
    CloseWindows(*found->second);
    std::unique_ptr<CameraRecord> removed = std::move(found->second);
    m_records.erase(found);
    if (m_activeCamera == uniqueId)
        m_activeCamera = 0;
    // A busy live window closes later, and an open under way returns to the record: it
    // stays until then.
    if (removed->HasWindows() || IsOpening(uniqueId))
        m_removed.emplace_back(uniqueId, std::move(removed));
}

FrameHost::CameraUse CameraRegistry::UseOf(uint32_t uniqueId)
{
    const CameraRecord* record = Find(uniqueId);
    if (!record || !record->handle)
        return {};
    return {true, !record->fullAccess, record->Window(WindowKind::Live) != nullptr};
}
