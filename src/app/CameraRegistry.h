#pragma once
// The registry of the cameras the user asked for and of their windows: at most one window of
// each kind per camera, the camera opened by the first window that uses it (read-only when
// it refuses full access) and closed when the last such window ends, and the end of every
// window of a camera that is unplugged. It shows its failures through the callback it is
// given and builds windows for the host it is given; it knows no main window.

#include "app/CameraRecord.h"
#include "camlib/CameraLibrary.h"
#include "core/FrameHost.h"
#include "windows/WindowKinds.h"

#include <QIcon>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CChildFrame;
class QString;

class CameraRegistry {
public:
    // Shows an error box: the text, then the code's words unless the code is 0.
    using ShowError = std::function<void(const QString& text, uint32_t code)>;

    // The windows join `host`'s MDI area and send their notices to it.
    CameraRegistry(camlib::CameraLibrary& library, FrameHost& host, ShowError showError);
    // Closes every camera still open.
    ~CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    // The record of a camera, or null.
    CameraRecord* Find(uint32_t uniqueId);
    // The camera's record, described on its first call; null, with the box shown, when the
    // camera cannot be described.
    CameraRecord* Register(uint32_t uniqueId);
    // Whether the camera is being opened on a worker thread while the window thread goes on.
    bool IsOpening(uint32_t uniqueId) const { return m_opening.count(uniqueId) != 0; }

    // Activates the registered camera's window of that kind, or makes and shows a new one,
    // opening the camera first when the kind uses it. The new window, or null when there was
    // one already or none could be made (the box shown).
    CChildFrame* OpenWindow(uint32_t uniqueId, WindowKind kind);
    // A window ended ("ChildEvent" 10): its slot is emptied, and the camera closed when no
    // window uses it any more. A window no record holds changes nothing.
    void WindowEnded(const CChildFrame* frame);
    // The camera was unplugged: its windows end and its record goes.
    void CameraRemoved(uint32_t uniqueId);
    // Ends every window of the camera.
    void CloseWindowsOf(uint32_t uniqueId);
    // Ends every window of each open camera, in ascending unique id; closed cameras keep theirs.
    void CloseWindowsOfOpenCameras();

    // Opens the record's camera unless it is open: with full access, or read-only when the
    // camera refuses that with 7. Other windows' messages are handled meanwhile.
    camlib::ErrorCode EnsureCameraOpen(uint32_t uniqueId);
    // Closes the record's camera; 0 when it was not open.
    camlib::ErrorCode ReleaseCamera(uint32_t uniqueId);

    // The camera whose window was activated last; 0 for none, or once it has been closed by
    // the end of its windows or unplugged.
    uint32_t ActiveCamera() const { return m_activeCamera; }
    void SetActiveCamera(uint32_t uniqueId) { m_activeCamera = uniqueId; }
    FrameHost::CameraUse UseOf(uint32_t uniqueId);

private:
    // What opening or ending a window of a kind tells the camera's other windows.
    static void WindowOpened(WindowKind kind, CameraRecord& record);
    static void WindowGone(WindowKind kind, CameraRecord& record);
    // Empties the slot that holds the window; false when the record holds none.
    bool EndIn(uint32_t uniqueId, CameraRecord& record, const CChildFrame* frame);
    void CloseCameraIfUnused(uint32_t uniqueId, CameraRecord& record);
    // Every window of the camera ends, in the table's CloseOrder; each empties its slot
    // through its end notice.
    static void CloseWindows(CameraRecord& record);
    // CloseCamera, then frees what the live windows left with the closed camera.
    camlib::ErrorCode CloseHandle(camlib::CameraHandle handle);

    camlib::CameraLibrary& m_library;
    FrameHost& m_host;
    ShowError m_showError;
    std::array<QIcon, WindowKindCount> m_icons;
    std::map<uint32_t, std::unique_ptr<CameraRecord>> m_records;
    // Records of removed cameras whose busy window has not ended yet; they go with it.
    std::vector<std::pair<uint32_t, std::unique_ptr<CameraRecord>>> m_removed;
    std::set<uint32_t> m_opening;
    uint32_t m_activeCamera = 0;
};
