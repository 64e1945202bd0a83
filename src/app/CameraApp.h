#pragma once
// Brings the program up and down: starts the camera library, creates the main frame and
// owns the two application commands.

#include "camlib/CameraLibrary.h"

#include <QPointer>

class CMainFrame;
class CSaveFrameDlg;
class Prompts;

class CameraApp {
public:
    CameraApp(camlib::CameraLibrary& library, Prompts& prompts);
    ~CameraApp();

    // False when the program is to end at once.
    bool Start();
    // Stops the library; runs after a failed start too.
    void Shutdown();

    CMainFrame* MainFrame() const;
    void OnAbout();
    void OnSaveNextFrame();

private:
    camlib::CameraLibrary& m_library;
    Prompts& m_prompts;
    QPointer<CMainFrame> m_mainFrame;
    // A child of the main frame, so it may go with it; QPointer notices that.
    QPointer<CSaveFrameDlg> m_saveFrameTool;
    bool m_stopped = false;
};
