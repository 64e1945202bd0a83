#include "app/CMainFrame.h"

#include "attributes/CCtrlFrame.h"
#include "camlib/NetworkSetup.h"
#include "core/ActionCodes.h"
#include "core/CommandNotice.h"
#include "core/ErrorText.h"
#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/UserSettings.h"
#include "core/WaitBesideEvents.h"
#include "core/WaitCursor.h"
#include "discovery/CListFrame.h"
#include "discovery/NetworkWords.h"
#include "events/CEventsFrame.h"
#include "export/CameraSetupExport.h"
#include "export/CameraSetupLoad.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "serial/CSerialFrame.h"
#include "windows/CInfoFrame.h"
#include "windows/ChildPlacement.h"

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
// The window, or nothing when its window could not be created.
template <typename Frame, typename... Args>
std::unique_ptr<Frame> Created(std::unique_ptr<Frame> frame, const Args&... args)
{
    if (!frame->Create(args...))
        return nullptr;
    return frame;
}

constexpr const char* OutOfMemoryText = "The following error occured";
// How much of the screen's free room the main window takes when no size was kept from before.
constexpr double ScreenShare = 0.85;
// How soon an action for a camera being opened tries again.
constexpr int ActionRetryMs = 50;
} // namespace

CMainFrame::CMainFrame(camlib::CameraLibrary& library, Prompts& prompts)
    : m_library(library), m_prompts(prompts), m_infoIcon(QStringLiteral(":/icons/info.svg")),
      m_controlsIcon(QStringLiteral(":/icons/controls.svg")), m_liveIcon(QStringLiteral(":/icons/live.svg")),
      m_histogramIcon(QStringLiteral(":/icons/histogram.svg")),
      m_eventsIcon(QStringLiteral(":/icons/events.svg")), m_serialIcon(QStringLiteral(":/icons/serial.svg")),
      m_mainIcon(QStringLiteral(":/icons/vistrel.svg"))
{
    setWindowTitle(QStringLiteral("Vistrel"));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    BuildMenus();
    auto* idle = new QLabel(QStringLiteral("Ready"));
    statusBar()->addWidget(idle, 1);
    // In the order of StatusField, named for tests.
    const char* const fieldNames[] = {"statisticsField", "pixelField"};
    for (size_t i = 0; i < m_statusFields.size(); ++i) {
        m_statusFields[i] = new QLabel;
        m_statusFields[i]->setObjectName(QLatin1String(fieldNames[i]));
        m_statusFields[i]->hide();
        statusBar()->addPermanentWidget(m_statusFields[i]);
    }
    m_listFrame = new CListFrame(m_library, *this, this);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { OnLogoff(); });
}

CMainFrame::~CMainFrame()
{
    for (auto& [uid, record] : m_registry) {
        if (record->handle) {
            CloseHandle(record->handle);
            record->handle = nullptr;
        }
    }
}

void CMainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    m_saveNextFrameAction = file->addAction(QStringLiteral("Save next frame"));
    file->addSeparator();
    m_aboutAction = file->addAction(QStringLiteral("&About ..."));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    BuildWindowMenu();
    // A top-level "Help" item that does nothing, as the menu always had.
    menuBar()->addAction(QStringLiteral("Help"));
}

void CMainFrame::BuildWindowMenu()
{
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    connect(m_windowMenu->addAction(QStringLiteral("&Cascade")), &QAction::triggered, this,
            &CMainFrame::CascadeWindows);
    connect(m_windowMenu->addAction(QStringLiteral("&Tile")), &QAction::triggered, m_mdiArea,
            &QMdiArea::tileSubWindows);
    m_windowMenu->addSeparator();
    connect(m_windowMenu->addAction(QStringLiteral("Cameras")), &QAction::triggered, this,
            [this] { ActivateWindow(m_listFrame); });
    m_windowListStart = m_windowMenu->addSeparator();
    m_windowListEnd = m_windowMenu->addSeparator();
    m_closeCameraAction = m_windowMenu->addAction(QStringLiteral("Close all windows of the active camera"));
    connect(m_closeCameraAction, &QAction::triggered, this, &CMainFrame::CloseActiveCameraWindows);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);
}

void CMainFrame::CascadeWindows()
{
    // The windows keep their sizes, the active one ends on top, and the camera list stays
    // uncovered where there is room beside it.
    std::vector<QPoint> taken;
    std::vector<QRect> keptClear;
    if (m_listFrame && m_listFrame->isVisible())
        keptClear.push_back(m_listFrame->geometry());
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (window == m_listFrame || window->isHidden() || window->isMinimized())
            continue;
        if (window->isMaximized())
            window->showNormal();
        const QPoint place = ChildPlacement::Cascaded(m_mdiArea->viewport()->size(), window->size(), taken,
                                                      ChildPlacement::Step(*window), keptClear);
        window->move(place);
        window->raise();
        taken.push_back(place);
    }
}

void CMainFrame::FillWindowMenu()
{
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
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title;
        auto* item = new QAction(text, m_windowMenu);
        item->setCheckable(true);
        item->setChecked(window == m_mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, this,
                [this, target = QPointer<QMdiSubWindow>(window)] { ActivateWindow(target); });
        m_windowMenu->insertAction(m_windowListEnd, item);
    }
    const CameraRecord* active = m_activeCamera ? FindRecord(m_activeCamera) : nullptr;
    m_closeCameraAction->setEnabled(active && active->HasWindows());
}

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
    if (CameraRecord* record = m_activeCamera ? FindRecord(m_activeCamera) : nullptr)
        CloseWindowsOf(*record);
}

void CMainFrame::ShowMainWindow()
{
    setWindowIcon(m_mainIcon);
    if (!restoreGeometry(UserSettings::MainWindowGeometry()) || !KeepWithinScreens())
        FitToScreen();
    // A window the user left maximised comes back so.
    if (isMaximized())
        show();
    else
        showNormal();
    update();
    if (!m_listFrame || !m_listFrame->Create(m_mdiArea)) {
        ShowError("Failed to create the list window", 0);
        delete m_listFrame;
        m_listFrame = nullptr;
        return;
    }
    m_listFrame->show();
    m_listFrame->update();
}

bool CMainFrame::KeepWithinScreens()
{
    // A stored geometry is outside input: larger than any screen, or on one gone since.
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    // The window manager's frame is not known before the window shows: room for a caption.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QMargins frame(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    const QRect kept = ChildPlacement::WithinScreens(normalGeometry(), frame, screens);
    if (kept.isEmpty())
        return false;
    if (kept != normalGeometry()) {
        const Qt::WindowStates states = windowState();
        setWindowState(Qt::WindowNoState);
        setGeometry(kept);
        setWindowState(states);
    }
    return true;
}

void CMainFrame::FitToScreen()
{
    const QRect available = screen()->availableGeometry();
    const QSize size = available.size() * ScreenShare;
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void CMainFrame::ShowError(const QString& text, uint32_t code)
{
    m_prompts.ShowMessage(this, Prompts::Icon::Warning, QString::fromLatin1(ErrorBoxTitle),
                          ErrorBoxText(text, code));
}

void CMainFrame::SetStatusField(StatusField field, const QString& text)
{
    QLabel* label = m_statusFields[static_cast<size_t>(field)];
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

FrameHost::CameraUse CMainFrame::UseOf(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    if (!record || !record->handle)
        return {};
    return {true, !record->fullAccess, !record->live.isNull()};
}

void CMainFrame::ShowWarning(const QString& text)
{
    m_prompts.ShowMessage(this, Prompts::Icon::Information, QString::fromLatin1(WarningBoxTitle), text);
}

bool CMainFrame::event(QEvent* event)
{
    if (const auto* action = msg::CameraAction::From(event))
        OnCameraAction(action->UniqueId(), action->Action());
    else if (const auto* removal = msg::CameraRemoval::From(event))
        OnCameraRemoval(removal->UniqueId());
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

CameraRecord* CMainFrame::FindRecord(uint32_t uniqueId)
{
    auto found = m_registry.find(uniqueId);
    return found == m_registry.end() ? nullptr : found->second.get();
}

void CMainFrame::OnCameraAction(uint32_t uniqueId, uint32_t action)
{
    // The camera is being opened further down the stack: the action comes back once that is done.
    if (m_opening.count(uniqueId) != 0) {
        QTimer::singleShot(ActionRetryMs, this,
                           [this, uniqueId, action] { OnCameraAction(uniqueId, action); });
        return;
    }
    WaitCursor wait;
    CameraRecord* record = FindRecord(uniqueId);
    if (!record) {
        std::unique_ptr<CameraRecord> created;
        try {
            created = std::make_unique<CameraRecord>();
        } catch (const std::bad_alloc&) {
            ShowError(OutOfMemoryText, camlib::ErrResources);
            return;
        }
        if (const auto code =
                m_library.DescribeCamera(uniqueId, &created->description, sizeof created->description)) {
            ShowError("Failed to get camera's info", code);
            return;
        }
        record = created.get();
        m_registry.emplace(uniqueId, std::move(created));
    }

    switch (action) {
    case ID_CAMERA_EXPORT:
        ExportCameraSetup(*this, m_library, uniqueId);
        break;
    case ID_CAMERA_LOAD:
        LoadCameraSetup(*this, m_library, uniqueId);
        break;
    case ID_CAMERA_INFO:
        OpenWindow(
            uniqueId, *record, &CameraRecord::info, {false, "Failed to create the info window", &m_infoIcon},
            nullptr,
            [this](CameraRecord& r) { return Created(std::make_unique<CInfoFrame>(*this), r.description); });
        break;
    case ID_CAMERA_CONTROLS:
        if (OpenWindow(uniqueId, *record, &CameraRecord::controls,
                       {true, "Failed to create the control window", &m_controlsIcon}, nullptr,
                       [this](CameraRecord& r) {
                           return Created(std::make_unique<CCtrlFrame>(*this, m_library), r.handle,
                                          r.description, r.fullAccess);
                       }) &&
            record->live)
            record->controls->PostCtrlRefresh(record->live);
        break;
    case ID_CAMERA_LIVE:
        OpenLiveWindow(uniqueId, *record);
        break;
    case ID_CAMERA_HISTOGRAM:
        if (OpenWindow(
                uniqueId, *record, &CameraRecord::histogram,
                {false, "Failed to create the histogram window", &m_histogramIcon},
                [this](CameraRecord& r) {
                    if (r.live)
                        return true;
                    ShowError("You must be streaming from this camera before opening the histogram", 0);
                    return false;
                },
                [this](CameraRecord& r) {
                    return Created(std::make_unique<CHistFrame>(*this), r.description);
                }))
            record->live->SetHistogramWindow(record->histogram);
        break;
    case ID_CAMERA_EVENTS:
        OpenWindow(
            uniqueId, *record, &CameraRecord::events,
            {true, "Failed to create the events window", &m_eventsIcon}, nullptr, [this](CameraRecord& r) {
                return Created(std::make_unique<CEventsFrame>(*this, m_library), r.handle, r.description);
            });
        break;
    case ID_CAMERA_SERIAL:
        OpenWindow(
            uniqueId, *record, &CameraRecord::serial,
            {true, "Failed to create the serial window", &m_serialIcon}, nullptr, [this](CameraRecord& r) {
                return Created(std::make_unique<CSerialFrame>(*this, m_library), r.handle, r.description);
            });
        break;
    default:
        break;
    }
}

void CMainFrame::OpenLiveWindow(uint32_t uniqueId, CameraRecord& record)
{
    uint32_t width = 0;
    uint32_t height = 0;
    const auto readSize = [&](CameraRecord& r) {
        auto code = m_library.GetUintValue(r.handle, "Width", &width);
        if (code == camlib::ErrSuccess)
            code = m_library.GetUintValue(r.handle, "Height", &height);
        if (code == camlib::ErrSuccess)
            return true;
        ShowError("Failed to open the camera", code);
        return false;
    };
    const bool created =
        OpenWindow(uniqueId, record, &CameraRecord::live,
                   {true, "Failed to create the live window", &m_liveIcon}, readSize, [&](CameraRecord& r) {
                       return Created(std::make_unique<CFinderFrame>(*this, m_library), r.handle,
                                      r.description, width, height);
                   });
    if (created && record.controls)
        record.controls->PostCtrlRefresh(record.live);
}

template <typename Frame, typename Factory>
bool CMainFrame::OpenWindow(uint32_t uniqueId, CameraRecord& record, QPointer<Frame> CameraRecord::*slot,
                            const WindowAction& action, const std::function<bool(CameraRecord&)>& prepare,
                            const Factory& factory)
{
    if (action.needsCamera) {
        if (!record.handle && ExplainUnreachable(uniqueId))
            return false;
        if (const auto code = EnsureCameraOpen(uniqueId)) {
            // Refused even for monitoring: another program holds it, which the code's own
            // text would hide.
            if (code == camlib::ErrAccessDenied)
                ShowError("Another application holds this camera, so it cannot be opened here", 0);
            else
                ShowError("Failed to open the camera", code);
            return false;
        }
    }
    if (Frame* existing = record.*slot) {
        m_mdiArea->setActiveSubWindow(existing);
        return false;
    }
    if (prepare && !prepare(record))
        return false;
    std::unique_ptr<Frame> frame;
    try {
        frame = factory(record);
    } catch (const std::bad_alloc&) {
        ShowError(OutOfMemoryText, camlib::ErrResources);
        return false;
    }
    if (!frame) {
        ShowError(action.failureText, 0);
        return false;
    }
    Frame* window = frame.release(); // the window system owns it from here
    window->ShowAndActivate(*action.icon);
    record.*slot = window;
    return true;
}

bool CMainFrame::ExplainUnreachable(uint32_t uniqueId)
{
    camlib::NetworkSetup* network = camlib::NetworkSetupOf(m_library);
    camlib::CameraPlace place;
    if (!network || network->LocateCamera(uniqueId, &place) != camlib::ErrSuccess || !place.gigE ||
        place.reachable)
        return false;
    const QString text =
        UnreachableText(place) + QStringLiteral("\n\nGive it an address this host can reach?");
    const QStringList choices{QStringLiteral("IP configuration..."), QStringLiteral("Cancel")};
    if (m_prompts.AskChoice(this, Prompts::Icon::Warning, QString::fromLatin1(WarningBoxTitle), text, choices, 1) ==
        0)
        m_listFrame->ShowIpConfiguration(uniqueId);
    return true;
}

camlib::ErrorCode CMainFrame::EnsureCameraOpen(uint32_t uniqueId)
{
    CameraRecord* record = FindRecord(uniqueId);
    if (!record)
        return camlib::ErrNotFound;
    if (record->handle)
        return camlib::ErrSuccess;
    // A camera that another program controls, or one with a large description, takes
    // seconds to open: the other windows go on meanwhile.
    camlib::CameraHandle handle = nullptr;
    camlib::ErrorCode code = camlib::ErrSuccess;
    bool fullAccess = true;
    m_opening.insert(uniqueId);
    WaitBesideEvents([&] {
        code = m_library.OpenCamera(uniqueId, camlib::AccessFull, &handle);
        if (code == camlib::ErrAccessDenied) {
            code = m_library.OpenCamera(uniqueId, camlib::AccessReadOnly, &handle);
            fullAccess = false;
        }
    });
    m_opening.erase(uniqueId);
    if (FindRecord(uniqueId) != record) {
        // Unplugged meanwhile; the record waited in the removed ones for this return.
        if (code == camlib::ErrSuccess)
            CloseHandle(handle);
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

camlib::ErrorCode CMainFrame::ReleaseCamera(uint32_t uniqueId)
{
    CameraRecord* record = FindRecord(uniqueId);
    if (!record || !record->handle)
        return camlib::ErrSuccess;
    const auto code = CloseHandle(record->handle);
    if (code == camlib::ErrSuccess)
        record->handle = nullptr;
    return code;
}

camlib::ErrorCode CMainFrame::CloseHandle(camlib::CameraHandle handle)
{
    const auto code = m_library.CloseCamera(handle);
    // Frame records a refused clear left with the library come back to no one now.
    if (code == camlib::ErrSuccess)
        FrameRing::CameraClosed(handle);
    return code;
}

void CMainFrame::OnChildDestroyed(const CChildFrame* frame)
{
    if (!frame)
        return;
    auto endIn = [&](uint32_t uniqueId, CameraRecord& record) {
        if (frame == record.live) {
            record.live = nullptr;
            if (record.controls)
                record.controls->PostCtrlRefresh(nullptr);
            // A histogram exists only while its camera's live view does.
            DestroyNow(record.histogram);
        } else if (frame == record.histogram) {
            record.histogram = nullptr;
            if (record.live)
                record.live->SetHistogramWindow(nullptr);
        } else if (frame == record.controls) {
            record.controls = nullptr;
        } else if (frame == record.info) {
            record.info = nullptr;
        } else if (frame == record.events) {
            record.events = nullptr;
        } else if (frame == record.serial) {
            record.serial = nullptr;
        } else {
            return false;
        }
        CloseCameraIfUnused(uniqueId, record);
        return true;
    };
    for (auto& [uid, record] : m_registry) {
        if (endIn(uid, *record))
            return;
    }
    for (auto& [uid, record] : m_removed) {
        if (!endIn(uid, *record))
            continue;
        // Ending this window may have ended others in the list meanwhile: look the record up again.
        const CameraRecord* ended = record.get();
        std::erase_if(m_removed, [ended](const auto& entry) {
            return entry.second.get() == ended && !entry.second->HasWindows();
        });
        return;
    }
}

void CMainFrame::CloseCameraIfUnused(uint32_t uniqueId, CameraRecord& record)
{
    if (record.UsesCamera())
        return;
    if (record.handle) {
        CloseHandle(record.handle);
        record.handle = nullptr;
    }
    if (m_activeCamera == uniqueId)
        m_activeCamera = 0;
}

void CMainFrame::OnChildEvent(const msg::ChildEvent& event)
{
    if (event.Kind() == msg::ChildEvent::What::Destroyed) {
        OnChildDestroyed(event.Frame());
    } else if (event.Kind() == msg::ChildEvent::What::Activated) {
        m_activeCamera = event.UniqueId();
        if (m_listFrame)
            m_listFrame->SelectCamera(event.UniqueId());
    }
}

void CMainFrame::OnCommandForwarding(msg::ForwardTo target, const CommandNotice& notice)
{
    CameraRecord* record = FindRecord(notice.uniqueId);
    if (!record)
        return;
    CChildFrame* window = nullptr;
    if (target == msg::ForwardTo::Controls || target == msg::ForwardTo::ReadOnlyControls)
        window = record->controls;
    else if (target == msg::ForwardTo::Live)
        window = record->live;
    if (window)
        window->OnForwardedCommand(notice);
}

void CMainFrame::RequestClose(CChildFrame* frame)
{
    if (frame)
        frame->RequestClose();
}

void CMainFrame::DestroyNow(CChildFrame* frame)
{
    if (frame)
        frame->DestroyWindow();
}

void CMainFrame::CloseWindowsOf(CameraRecord& record)
{
    RequestClose(record.histogram);
    RequestClose(record.controls);
    RequestClose(record.live);
    RequestClose(record.events);
    RequestClose(record.serial);
    DestroyNow(record.info);
}

void CMainFrame::OnCameraRemoval(uint32_t uniqueId)
{
    auto found = m_registry.find(uniqueId);
    if (found == m_registry.end())
        return;
    CloseWindowsOf(*found->second);
    std::unique_ptr<CameraRecord> removed = std::move(found->second);
    m_registry.erase(found);
    if (m_activeCamera == uniqueId)
        m_activeCamera = 0;
    // A busy live window closes later, and an open under way returns to the record: it
    // stays until then.
    if (removed->HasWindows() || m_opening.count(uniqueId) != 0)
        m_removed.emplace_back(uniqueId, std::move(removed));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    UserSettings::SetMainWindowGeometry(saveGeometry());
    for (auto& [uid, record] : m_registry) {
        if (record->handle && record->live)
            record->live->hide();
    }
    for (auto& [uid, record] : m_registry) {
        if (!record->handle)
            continue;
        RequestClose(record->live);
        RequestClose(record->histogram);
        RequestClose(record->controls);
        DestroyNow(record->info);
        RequestClose(record->events);
        RequestClose(record->serial);
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnLogoff()
{
    for (auto& [uid, record] : m_registry) {
        if (!record->handle)
            continue;
        RequestClose(record->live);
        RequestClose(record->histogram);
        RequestClose(record->controls);
        RequestClose(record->events);
        RequestClose(record->serial);
        DestroyNow(record->info);
    }
}

bool CMainFrame::HasActiveLiveView()
{
    return ActiveLiveWindow() != nullptr;
}

const camlib::CameraDescription* CMainFrame::CameraDescriptionOf(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    return record ? &record->description : nullptr;
}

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

bool CMainFrame::HasFullAccess(uint32_t uniqueId)
{
    const CameraRecord* record = FindRecord(uniqueId);
    return record && record->handle && record->fullAccess;
}

PausableStream* CMainFrame::LiveStreamOf(uint32_t uniqueId)
{
    CameraRecord* record = FindRecord(uniqueId);
    return record ? record->live.data() : nullptr;
}

void CMainFrame::SetupLoaded(uint32_t uniqueId)
{
    CameraRecord* record = FindRecord(uniqueId);
    if (record && record->controls)
        record->controls->RefreshValues();
}

CFinderFrame* CMainFrame::ActiveLiveWindow()
{
    CameraRecord* record = m_activeCamera ? FindRecord(m_activeCamera) : nullptr;
    return record ? record->live.data() : nullptr;
}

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
