/*
 * Carries the program from start to end: Start brings up the library, then the main window, and
 * connects the two menu actions handled here; Shutdown takes them down in the opposite order. The
 * destructor calls Shutdown too, so the library is stopped even if nobody did so before.
 */
#include "app/CameraApp.h"

#include "app/CMainFrame.h"
#include "core/Prompts.h"
#include "live/CSaveFrameDlg.h"

#include <QAction>
#include <QCoreApplication>

CameraApp::CameraApp(camlib::CameraLibrary& library, Prompts& prompts)
    : m_library(library), m_prompts(prompts)
{
}

CameraApp::~CameraApp()
{
    Shutdown();
}

CMainFrame* CameraApp::MainFrame() const
{
    return m_mainFrame;
}

bool CameraApp::Start()
{
    if (m_library.StartLibrary() != camlib::ErrSuccess) {
        m_prompts.ShowMessage(
            nullptr, Prompts::Icon::Critical, QCoreApplication::translate("CameraApp", "Error!"),
            QCoreApplication::translate("CameraApp", "The Corvane API failed to be initialised!"));
        return false;
    }
    // Per-user settings live under this name: the main window's place, the folders last saved
    // into and the live view's options (UserSettings).
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    // Both names have to be set before the main window is shown, as ShowMainWindow reads the
    // stored geometry.
    QCoreApplication::setApplicationName(QStringLiteral("Vistrel"));

    m_mainFrame = new CMainFrame(m_library, m_prompts);
    m_mainFrame->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_mainFrame->AboutAction(), &QAction::triggered, [this] { OnAbout(); });
    QObject::connect(m_mainFrame->SaveNextFrameAction(), &QAction::triggered, [this] { OnSaveNextFrame(); });
    m_mainFrame->ShowMainWindow();
    return true;
}

void CameraApp::Shutdown()
{
    if (m_stopped)
        return;
    // Set before anything is taken down, so that a second call, such as the destructor's, does
    // nothing.
    m_stopped = true;
    // The tool was given a reference to the main window, so it goes first.
    delete m_saveFrameTool;
    // Every window goes before the library stops.
    delete m_mainFrame;
    m_library.StopLibrary();
}

void CameraApp::OnAbout()
{
    m_prompts.ShowAbout(m_mainFrame);
}

void CameraApp::OnSaveNextFrame()
{
    // One tool at a time: while it is in sight, choosing the action again changes nothing.
    if (m_saveFrameTool && m_saveFrameTool->isVisible())
        return;
    delete m_saveFrameTool; // a hidden tool is made anew
    if (!m_mainFrame || !m_mainFrame->HasActiveLiveView()) {
        m_prompts.ShowMessage(
            nullptr, Prompts::Icon::Warning, QCoreApplication::translate("CameraApp", "Error!"),
            QCoreApplication::translate("CameraApp", "You need to start streaming from one of "
                                                     "the open camera to use this tool."));
        return;
    }
    m_saveFrameTool = new CSaveFrameDlg(*m_mainFrame, m_mainFrame);
    m_saveFrameTool->show();
}
