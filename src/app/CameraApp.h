#pragma once
// Brings the program up and down: starts the camera library, creates the main frame and
// owns the two application commands.

#include "camlib/CameraLibrary.h"

#include <QPointer>
#include <memory>

class CMainFrame;
class Prompts;
class QWidget;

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
    std::unique_ptr<QWidget> m_saveFrameTool;
    bool m_stopped = false;
};
