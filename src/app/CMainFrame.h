#pragma once
// The main window and hub: the registry of cameras the user asked for, the opening and
// closing of cameras, the one-window-per-kind rule, the routing of notices between a
// camera's windows, and every error and warning box.

#include "app/CameraRecord.h"
#include "camlib/CameraLibrary.h"
#include "core/ActiveFrameSaver.h"
#include "core/FrameHost.h"
#include "core/Messages.h"
#include "export/ExportHost.h"

#include <QIcon>
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CFinderFrame;
class CListFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class CMainFrame : public QMainWindow, public FrameHost, public ExportHost, public ActiveFrameSaver {
    Q_OBJECT

public:
    CMainFrame(camlib::CameraLibrary& library, Prompts& prompts);
    ~CMainFrame() override;

    // Shows the window, then creates the camera list in it.
    void ShowMainWindow();

    // FrameHost
    QObject* MessageTarget() override { return this; }
    QMdiArea* MdiArea() override { return m_mdiArea; }
    Prompts& GetPrompts() override { return m_prompts; }
    void SetStatusField(StatusField field, const QString& text) override;
    CameraUse UseOf(uint32_t uniqueId) override;

    // ExportHost
    const camlib::CameraDescription* CameraDescriptionOf(uint32_t uniqueId) override;
    camlib::CameraHandle CameraHandleOf(uint32_t uniqueId) override;
    bool HasCameraWindow(uint32_t uniqueId) override;
    camlib::ErrorCode EnsureCameraOpen(uint32_t uniqueId) override;
    camlib::ErrorCode ReleaseCamera(uint32_t uniqueId) override;
    bool HasFullAccess(uint32_t uniqueId) override;
    PausableStream* LiveStreamOf(uint32_t uniqueId) override;
    void SetupLoaded(uint32_t uniqueId) override;
    void ShowError(const QString& text, uint32_t code) override;
    QWidget* DialogOwner() override { return this; }

    // ActiveFrameSaver
    void RequestActiveFrameSave(bool on) override;
    bool IsActiveFrameSavePending() override;

    CameraRecord* FindRecord(uint32_t uniqueId);
    void ShowWarning(const QString& text);

    bool HasActiveLiveView();
    uint32_t ActiveCamera() const { return m_activeCamera; }
    CListFrame* ListFrame() const { return m_listFrame; }

    // The user's session is ending: close every camera's windows.
    void OnLogoff();

    QAction* SaveNextFrameAction() const { return m_saveNextFrameAction; }
    QAction* AboutAction() const { return m_aboutAction; }
    QMenu* WindowMenu() const { return m_windowMenu; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What differs between the window actions besides the window's slot and factory.
    struct WindowAction {
        bool needsCamera;
        const char* failureText;
        const QIcon* icon;
    };

    void BuildMenus();
    // Sizes the window from the screen's free room and centres it there.
    // Cuts and moves a restored geometry into the screens; false when none shows any of it.
    bool KeepWithinScreens();
    void FitToScreen();
    void BuildWindowMenu();
    void CascadeWindows();
    // The window menu's list of open windows, made anew each time the menu opens.
    void FillWindowMenu();
    void ActivateWindow(QMdiSubWindow* window);
    void CloseActiveCameraWindows();
    void OnCameraAction(uint32_t uniqueId, uint32_t action);
    void OpenLiveWindow(uint32_t uniqueId, CameraRecord& record);
    void OnCameraRemoval(uint32_t uniqueId);
    void OnChildEvent(const msg::ChildEvent& event);
    void OnChildDestroyed(const CChildFrame* frame);
    void OnCommandForwarding(msg::ForwardTo target, const CommandNotice& notice);

    // The factory builds and creates the window, returning nullptr when its window failed. True
    // when a new window was created (not when the existing one was activated).
    template <typename Frame, typename Factory>
    bool OpenWindow(uint32_t uniqueId, CameraRecord& record, QPointer<Frame> CameraRecord::*slot,
                    const WindowAction& action, const std::function<bool(CameraRecord&)>& prepare,
                    const Factory& factory);
    void CloseCameraIfUnused(uint32_t uniqueId, CameraRecord& record);
    // A GigE Vision camera this host cannot reach would fail to open only after seconds: says
    // why at once and offers its IP configuration. True when the camera is such a one.
    bool ExplainUnreachable(uint32_t uniqueId);
    // Closes every window of the camera; each empties its slot through its end notice.
    static void CloseWindowsOf(CameraRecord& record);
    // CloseCamera, then frees what the live windows left with the closed camera.
    camlib::ErrorCode CloseHandle(camlib::CameraHandle handle);
    CFinderFrame* ActiveLiveWindow();
    static void RequestClose(CChildFrame* frame);
    static void DestroyNow(CChildFrame* frame);

    camlib::CameraLibrary& m_library;
    Prompts& m_prompts;
    QMdiArea* m_mdiArea = nullptr;
    CListFrame* m_listFrame = nullptr;
    std::map<uint32_t, std::unique_ptr<CameraRecord>> m_registry;
    // Records of removed cameras whose busy window has not ended yet; they go with it.
    std::vector<std::pair<uint32_t, std::unique_ptr<CameraRecord>>> m_removed;
    // Cameras whose open is under way, on a worker thread while the windows go on.
    std::set<uint32_t> m_opening;
    uint32_t m_activeCamera = 0;

    QIcon m_infoIcon, m_controlsIcon, m_liveIcon, m_histogramIcon, m_eventsIcon, m_serialIcon, m_mainIcon;
    // The status bar's fields, by StatusField, hidden while empty.
    std::array<QLabel*, 2> m_statusFields{};
    QAction* m_saveNextFrameAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QMenu* m_windowMenu = nullptr;
    QAction* m_closeCameraAction = nullptr;
    // The open windows listed in the window menu, between these two separators.
    QAction* m_windowListStart = nullptr;
    QAction* m_windowListEnd = nullptr;
};
