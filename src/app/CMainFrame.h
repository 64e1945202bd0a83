#pragma once
// The main window and hub: the menus, the MDI area, the routing of camera actions and of
// notices between a camera's windows, and every error and warning box. The cameras and
// their windows are the registry's (CameraRegistry).

#include "app/CameraRecord.h"
#include "app/CameraRegistry.h"
#include "camlib/CameraLibrary.h"
#include "core/ActiveFrameSaver.h"
#include "core/FrameHost.h"
#include "core/LinkLoad.h"
#include "core/Messages.h"
#include "export/ExportHost.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>

class CFinderFrame;
class CHelpDlg;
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
    void ShowStatusMessage(const QString& text) override;
    LinkLoad* Links() override { return &m_links; }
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

    CameraRecord* FindRecord(uint32_t uniqueId) { return m_registry.Find(uniqueId); }
    CameraRegistry& Registry() { return m_registry; }
    void ShowWarning(const QString& text);

    bool HasActiveLiveView();
    uint32_t ActiveCamera() const { return m_registry.ActiveCamera(); }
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
    void ShowHelp();
    void OnCameraAction(uint32_t uniqueId, uint32_t action);
    // A GigE Vision camera this host cannot reach would fail to open only after seconds: says
    // why at once and offers its IP configuration. True when the camera is such a one.
    bool ExplainUnreachable(uint32_t uniqueId);
    void OnChildEvent(const msg::ChildEvent& event);
    void OnCommandForwarding(msg::ForwardTo target, const CommandNotice& notice);
    CFinderFrame* ActiveLiveWindow();

    // Before the registry, whose windows report to it until they end.
    LinkLoad m_links;
    camlib::CameraLibrary& m_library;
    Prompts& m_prompts;
    QMdiArea* m_mdiArea = nullptr;
    CListFrame* m_listFrame = nullptr;
    CameraRegistry m_registry;
    QIcon m_mainIcon;
    // The status bar's fields, by StatusField, hidden while empty.
    std::array<QLabel*, 2> m_statusFields{};
    QAction* m_saveNextFrameAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QMenu* m_windowMenu = nullptr;
    QAction* m_closeCameraAction = nullptr;
    QAction* m_closeWindowAction = nullptr;
    QPointer<CHelpDlg> m_helpWindow;
    // The open windows listed in the window menu, between these two separators.
    QAction* m_windowListStart = nullptr;
    QAction* m_windowListEnd = nullptr;
};
