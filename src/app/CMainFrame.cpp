/*
 * Joins the camera windows, the camera registry and the user in one main window. Custom events
 * arrive in event(), which hands each to its handler. A camera action registers the camera first,
 * may stop to explain why it cannot be reached, and then opens a window or runs an export or load.
 * Queries about one camera look up its record in the registry and answer null or false when there
 * is none. ShowMainWindow has to follow the constructor, as it creates the camera list, and
 * closing the window or logging off ends the open cameras' windows through the registry.
 */
#include "app/CMainFrame.h"

#include "app/CHelpDlg.h"
#include "attributes/CCtrlFrame.h"
#include "camlib/NetworkSetup.h"
#include "core/ActionCodes.h"
#include "core/CommandNotice.h"
#include "core/ErrorText.h"
#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/Translated.h"
#include "core/UserSettings.h"
#include "core/WaitCursor.h"
#include "discovery/CListFrame.h"
#include "discovery/NetworkWords.h"
#include "export/CameraSetupExport.h"
#include "export/CameraSetupLoad.h"
#include "live/CFinderFrame.h"
#include "windows/ChildPlacement.h"
#include "windows/KeptOnTop.h"
#include "windows/WindowArrangement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <new>

namespace {
// Only marked for translation here; OnCameraAction translates it when it is shown.
constexpr const char* OutOfMemoryText = QT_TRANSLATE_NOOP("Vistrel", "The following error occured");
// How much of the screen's free room the main window takes when no size was kept from before.
constexpr double ScreenShare = 0.85;
// How soon an action for a camera being opened tries again.
constexpr int ActionRetryMs = 50;
// How long a window's notice stays in the status bar.
constexpr int StatusMessageMs = 15000;
} // namespace

// Builds the menus and the status bar only. The list stays null until ShowMainWindow, so the menu
// slots read m_listFrame when they run and not when they are connected.
CMainFrame::CMainFrame(camlib::CameraLibrary& library, Prompts& prompts)
    : m_library(library), m_prompts(prompts),
      m_registry(library, *this, [this](const QString& text, uint32_t code) { ShowError(text, code); }),
      m_mainIcon(QStringLiteral(":/icons/vistrel.svg"))
{
    setWindowTitle(tr("Vistrel"));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    BuildMenus();
    // An ordinary status bar widget gives way while showMessage has a text up and comes back after
    // it. The fields below are added as permanent widgets and stay in sight meanwhile.
    auto* idle = new QLabel(tr("Ready"));
    statusBar()->addWidget(idle, 1);
    // In the order of StatusField, named for tests.
    const char* const fieldNames[] = {"statisticsField", "pixelField"};
    // The names are indexed along with the labels, so a label added to m_statusFields needs a name
    // above.
    for (size_t i = 0; i < m_statusFields.size(); ++i) {
        m_statusFields[i] = new QLabel;
        m_statusFields[i]->setObjectName(QLatin1String(fieldNames[i]));
        m_statusFields[i]->hide();
        statusBar()->addPermanentWidget(m_statusFields[i]);
    }
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { OnLogoff(); });
}

CMainFrame::~CMainFrame() = default;

// The calls to addMenu set the order on the menu bar: File, Window, Help. The save and About
// actions are not connected here; CameraApp does that through their accessors.
void CMainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    m_saveNextFrameAction = file->addAction(tr("Save next frame"));
    m_saveNextFrameAction->setShortcuts(QKeySequence::Save);
    file->addSeparator();
    m_aboutAction = file->addAction(tr("&About ..."));
    file->addSeparator();
    QAction* exit = file->addAction(tr("E&xit"));
    // Ctrl+Q where the desktop names no key of its own.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    exit->setShortcuts(quit.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} : quit);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    BuildWindowMenu();
    // "Help" at the end of the menu bar, as it always was; it now opens on the help window.
    QMenu* help = menuBar()->addMenu(tr("Help"));
    QAction* contents = help->addAction(tr("Vistrel &Help"));
    contents->setShortcuts(QKeySequence::HelpContents);
    connect(contents, &QAction::triggered, this, &CMainFrame::ShowHelp);
}

void CMainFrame::ShowHelp()
{
    // Closing the help window only hides it, so the next call brings the same one back. The
    // QPointer turns null if the window is ever deleted, and a new one is then made.
    if (!m_helpWindow)
        m_helpWindow = new CHelpDlg(this);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void CMainFrame::BuildWindowMenu()
{
    m_windowMenu = menuBar()->addMenu(tr("&Window"));
    connect(m_windowMenu->addAction(tr("&Cascade")), &QAction::triggered, this, &CMainFrame::CascadeWindows);
    connect(m_windowMenu->addAction(tr("&Tile")), &QAction::triggered, this,
            [this] { WindowArrangement::Tile(*m_mdiArea, m_listFrame); });
    m_windowMenu->addSeparator();
    connect(m_windowMenu->addAction(tr("Cameras")), &QAction::triggered, this,
            [this] { ActivateWindow(m_listFrame); });
    // FillWindowMenu deletes and refills everything between these two separators, so a lasting
    // item must not be put between them.
    m_windowListStart = m_windowMenu->addSeparator();
    m_windowListEnd = m_windowMenu->addSeparator();
    m_closeWindowAction = m_windowMenu->addAction(tr("Close &window"));
    m_closeWindowAction->setShortcuts(QKeySequence::Close);
    connect(m_closeWindowAction, &QAction::triggered, this, [this] {
        if (auto* child = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow()))
            child->close();
    });
    // A camera's window closes; the camera list stays.
    m_closeWindowAction->setEnabled(false);
    // The area still reports activations while the main window is being destroyed, when its
    // members can no longer be reached: the slot holds only the action.
    QAction* closeWindow = m_closeWindowAction;
    // The cast also fails for the null window that is reported when none is active, which disables
    // the action as well.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, closeWindow, [closeWindow](QMdiSubWindow* window) {
        closeWindow->setEnabled(qobject_cast<CChildFrame*>(window));
    });
    m_closeCameraAction = m_windowMenu->addAction(tr("Close all windows of the active camera"));
    connect(m_closeCameraAction, &QAction::triggered, this, &CMainFrame::CloseActiveCameraWindows);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);
}

void CMainFrame::CascadeWindows()
{
    // The camera list stays where it is, uncovered where there is room beside it.
    WindowArrangement::Cascade(*m_mdiArea, m_listFrame);
}

void CMainFrame::FillWindowMenu()
{
    // The list is a copy, so deleting an action, which takes it out of the menu, does not shift
    // the index. The start separator is at 4: with two windows listed, 5 and 6 are deleted and the
    // loop stops at the end separator, 7.
    const QList<QAction*> actions = m_windowMenu->actions();
    for (qsizetype i = actions.indexOf(m_windowListStart) + 1; actions[i] != m_windowListEnd; ++i)
        delete actions[i];
    int number = 0;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        // The camera list has its own item above; ended windows wait hidden for deletion.
        if (window == m_listFrame || window->isHidden())
            continue;
        ++number;
        // An ampersand in a camera's name is no shortcut.
        const QString title = window->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine windows get their digit as the access key: the third, titled "A&B", reads
        // "&3 A&&B", and from the tenth on the title stands alone. The title is put in last, so a
        // "%1" in it is not taken for a place to fill.
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title;
        auto* item = new QAction(text, m_windowMenu);
        item->setCheckable(true);
        item->setChecked(window == m_mdiArea->activeSubWindow());
        // The window may be deleted between the filling of the menu and the click; the QPointer is
        // null then, and ActivateWindow does nothing.
        connect(item, &QAction::triggered, this,
                [this, target = QPointer<QMdiSubWindow>(window)] { ActivateWindow(target); });
        m_windowMenu->insertAction(m_windowListEnd, item);
    }
    const CameraRecord* active = FindRecord(ActiveCamera());
    m_closeCameraAction->setEnabled(active && active->HasWindows());
}

// A null window is ignored, which covers the camera list before it exists. A minimised window is
// brought back to its normal size before it is activated.
void CMainFrame::ActivateWindow(QMdiSubWindow* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    m_mdiArea->setActiveSubWindow(window);
    window->raise();
}

void CMainFrame::CloseActiveCameraWindows()
{
    m_registry.CloseWindowsOf(ActiveCamera());
}

void CMainFrame::ShowMainWindow()
{
    setWindowIcon(m_mainIcon);
    // restoreGeometry refuses data it cannot read, such as an empty array. Only a geometry it
    // accepted is fitted to the screens, and if either step fails the window gets its default size
    // and place.
    if (!restoreGeometry(UserSettings::MainWindowGeometry()) || !KeepWithinScreens())
        FitToScreen();
    // A window the user left maximised comes back so.
    if (isMaximized())
        show();
    else
        showNormal();
    update();
    m_listFrame = CListFrame::Open(m_library, *this).release(); // the window system owns it
    if (!m_listFrame) {
        ShowError(tr("Failed to create the list window"), 0);
        return;
    }
    m_listFrame->show();
    m_listFrame->update();
    // The next camera is always at hand, whatever opens over the list.
    new KeptOnTop(*m_mdiArea, *m_listFrame);
}

bool CMainFrame::KeepWithinScreens()
{
    // A stored geometry is outside input: larger than any screen, or on one gone since.
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    // The window manager's frame is not known before the window shows: room for a caption.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The margins run left, top, right, bottom. With a border of 4 and a title bar of 24, that is
    // 28 above and 4 on the other sides.
    const QMargins frame(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    // The normal geometry is what counts here, as the window may have been restored maximised and
    // its current geometry would then be that of the maximised window.
    const QRect kept = ChildPlacement::WithinScreens(normalGeometry(), frame, screens);
    if (kept.isEmpty())
        return false;
    if (kept != normalGeometry()) {
        // The corrected rectangle belongs to the normal state, so the window leaves its maximised
        // state while it is set and gets its states back afterwards.
        const Qt::WindowStates states = windowState();
        setWindowState(Qt::WindowNoState);
        setGeometry(kept);
        setWindowState(states);
    }
    return true;
}

// On a screen with 1920 by 1040 free, the window becomes 1632 by 884, with 144 left over at each
// side and 78 above and below.
void CMainFrame::FitToScreen()
{
    const QRect available = screen()->availableGeometry();
    const QSize size = available.size() * ScreenShare;
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void CMainFrame::ShowError(const QString& text, uint32_t code)
{
    m_prompts.ShowMessage(this, Prompts::Icon::Warning, Translated(ErrorBoxTitle), ErrorBoxText(text, code));
}

void CMainFrame::SetStatusField(StatusField field, const QString& text)
{
    // The field's value is the index, so StatusField may not have more values than the array has
    // labels.
    QLabel* label = m_statusFields[static_cast<size_t>(field)];
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void CMainFrame::ShowStatusMessage(const QString& text)
{
    statusBar()->showMessage(text, StatusMessageMs);
}

FrameHost::CameraUse CMainFrame::UseOf(uint32_t uniqueId)
{
    return m_registry.UseOf(uniqueId);
}

void CMainFrame::ShowWarning(const QString& text)
{
    m_prompts.ShowMessage(this, Prompts::Icon::Information, Translated(WarningBoxTitle), text);
}

// Each From gives null for an event of another type, so the chain tries one after the other.
// Returning true marks the event as handled. What none of them knows must go on to QMainWindow, or
// ordinary events such as closing and resizing would be lost.
bool CMainFrame::event(QEvent* event)
{
    if (const auto* action = msg::CameraAction::From(event))
        OnCameraAction(action->UniqueId(), action->Action());
    else if (const auto* removal = msg::CameraRemoval::From(event))
        m_registry.CameraRemoved(removal->UniqueId());
    else if (const auto* child = msg::ChildEvent::From(event))
        OnChildEvent(*child);
    else if (const auto* forwarding = msg::CommandForwarding::From(event))
        OnCommandForwarding(forwarding->Target(), forwarding->Notice());
    else if (auto* query = msg::CommandGetHandle::From(event))
        query->Answer(CameraHandleOf(query->UniqueId()));
    else if (const auto* error = msg::ErrorReport::From(event))
        ShowError(error->Text(), error->Code());
    else if (const auto* warning = msg::WarningReport::From(event))
        ShowWarning(warning->Text());
    else
        return QMainWindow::event(event);
    return true;
}

void CMainFrame::OnCameraAction(uint32_t uniqueId, uint32_t action)
{
    // The camera is being opened further down the stack: the action comes back once that is done.
    if (m_registry.IsOpening(uniqueId)) {
        // The timer is tied to this window, so a waiting retry is dropped if the window is
        // destroyed. Each retry starts from the top and waits another 50 ms if the camera is still
        // being opened.
        QTimer::singleShot(ActionRetryMs, this,
                           [this, uniqueId, action] { OnCameraAction(uniqueId, action); });
        return;
    }
    WaitCursor wait;
    try {
        // Has to come before the rest: the call to Find below is dereferenced without a check and
        // relies on the record being there.
        if (!m_registry.Register(uniqueId))
            return;
        const WindowKindRow* row = RowForAction(action);
        // Exports, loads and the window kinds that use the camera need it open. For other kinds
        // the network is not asked.
        const bool opens = action == ID_CAMERA_EXPORT || action == ID_CAMERA_LOAD || (row && row->usesCamera);
        // A camera with a handle is open already and needs no look at its address. For an
        // unreachable one the action ends here, before any attempt to open it.
        if (opens && !m_registry.Find(uniqueId)->handle && ExplainUnreachable(uniqueId))
            return;
        // Export and load come before the table of window kinds. An action that is neither and has
        // no row opens nothing.
        if (action == ID_CAMERA_EXPORT)
            ExportCameraSetup(*this, m_library, uniqueId);
        else if (action == ID_CAMERA_LOAD)
            LoadCameraSetup(*this, m_library, uniqueId);
        else if (row)
            m_registry.OpenWindow(uniqueId, row->kind);
    } catch (const std::bad_alloc&) {
        // No room for a record or a window: nothing was added.
        ShowError(Translated(OutOfMemoryText), camlib::ErrResources);
    }
}

bool CMainFrame::ExplainUnreachable(uint32_t uniqueId)
{
    camlib::NetworkSetup* network = camlib::NetworkSetupOf(m_library);
    camlib::CameraPlace place;
    // The tests run in this order because place is filled in only when LocateCamera succeeds.
    // False lets the action go on: there is no network setup to ask, the camera was not located,
    // it is no GigE Vision camera, or it can be reached.
    if (!network || network->LocateCamera(uniqueId, &place) != camlib::ErrSuccess || !place.gigE ||
        place.reachable)
        return false;
    const QString text =
        UnreachableText(place) + QStringLiteral("\n\n") + tr("Give it an address this host can reach?");
    const QStringList choices{tr("IP configuration..."), tr("Cancel")};
    // The answer is an index into choices, so 0 is the IP configuration; reordering the list means
    // changing this test.
    if (m_prompts.AskChoice(this, Prompts::Icon::Warning, Translated(WarningBoxTitle), text, choices, 1) == 0)
        m_listFrame->ShowIpConfiguration(uniqueId);
    // True after Cancel too. The action is dropped either way, and the user has to start it again
    // once the address is set.
    return true;
}

void CMainFrame::OnChildEvent(const msg::ChildEvent& event)
{
    if (event.Kind() == msg::ChildEvent::What::Destroyed) {
        m_registry.WindowEnded(event.Frame());
    } else if (event.Kind() == msg::ChildEvent::What::Activated) {
        // The active camera follows the window activated last. It is what the window menu and the
        // frame saving act on, and the list's selection is moved along with it.
        m_registry.SetActiveCamera(event.UniqueId());
        if (m_listFrame)
            m_listFrame->SelectCamera(event.UniqueId());
    }
}

// Both kinds of controls target lead to the same window. A notice is dropped without a word when
// the camera has no record or the window it is meant for is not open.
void CMainFrame::OnCommandForwarding(msg::ForwardTo target, const CommandNotice& notice)
{
    CameraRecord* record = FindRecord(notice.uniqueId);
    if (!record)
        return;
    CChildFrame* window = nullptr;
    if (target == msg::ForwardTo::Controls || target == msg::ForwardTo::ReadOnlyControls)
        window = record->Window(WindowKind::Controls);
    else if (target == msg::ForwardTo::Live)
        window = record->Window(WindowKind::Live);
    if (window)
        window->OnForwardedCommand(notice);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Saved first, while the window still has the size and state the user left it in.
    UserSettings::SetMainWindowGeometry(saveGeometry());
    // The live views go out of sight at once rather than one by one as they stop.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (qobject_cast<CFinderFrame*>(window))
            window->hide();
    }
    // The cameras' windows are closed before the base class gets the event, while the main window
    // they report to still stands.
    m_registry.CloseWindowsOfOpenCameras();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnLogoff()
{
    m_registry.CloseWindowsOfOpenCameras();
}

bool CMainFrame::HasActiveLiveView()
{
    return ActiveLiveWindow() != nullptr;
}

// The pointer leads into the registry's record and is good only as long as that record, so it
// should not be kept across calls that can remove the camera.
const camlib::CameraDescription* CMainFrame::CameraDescriptionOf(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    return record ? &record->description : nullptr;
}

// Null for a camera without a record and also for one that is registered but not open.
camlib::CameraHandle CMainFrame::CameraHandleOf(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    return record ? record->handle : nullptr;
}

bool CMainFrame::HasCameraWindow(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    return record && record->UsesCamera();
}

camlib::ErrorCode CMainFrame::EnsureCameraOpen(uint32_t uniqueId)
{
    return m_registry.EnsureCameraOpen(uniqueId);
}

camlib::ErrorCode CMainFrame::ReleaseCamera(uint32_t uniqueId)
{
    return m_registry.ReleaseCamera(uniqueId);
}

// The access flag counts only together with a handle, so a camera that is not open never has full
// access.
bool CMainFrame::HasFullAccess(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    return record && record->handle && record->fullAccess;
}

// The live window is itself the stream that can be paused; null means that the camera has none
// open.
PausableStream* CMainFrame::LiveStreamOf(uint32_t uniqueId)
{
    CameraRecord* record = FindRecord(uniqueId);
    return record ? record->Window<CFinderFrame>() : nullptr;
}

// A controls window left open would go on showing the values from before the load. Without one
// there is nothing to refresh.
void CMainFrame::SetupLoaded(uint32_t uniqueId)
{
    CameraRecord* record = FindRecord(uniqueId);
    if (CCtrlFrame* controls = record ? record->Window<CCtrlFrame>() : nullptr)
        controls->RefreshValues();
}

// Goes by the active camera, not the active window: with a camera's controls in front, its live
// window is still found. Null when no camera is active or the active one has no live window.
CFinderFrame* CMainFrame::ActiveLiveWindow()
{
    CameraRecord* record = FindRecord(ActiveCamera());
    return record ? record->Window<CFinderFrame>() : nullptr;
}

// The live window is looked up anew on each call, so a request goes to the camera active at that
// moment and is dropped when it has no live window.
void CMainFrame::RequestActiveFrameSave(bool on)
{
    if (CFinderFrame* live = ActiveLiveWindow())
        live->RequestFrameSave(on);
}

bool CMainFrame::IsActiveFrameSavePending()
{
    CFinderFrame* live = ActiveLiveWindow();
    return live && live->IsFrameSavePending();
}
