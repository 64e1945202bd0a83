#pragma once
// One window of the MDI area alone on the whole screen: the main window full screen without its
// menu and status bars, the window maximised in it without its frame. Everything goes back as it
// was when the object goes.

#include <QPointer>
#include <QWidget>
#include <vector>

class QMdiSubWindow;

class FullScreenMode {
public:
    explicit FullScreenMode(QMdiSubWindow& window);
    ~FullScreenMode();
    FullScreenMode(const FullScreenMode&) = delete;
    FullScreenMode& operator=(const FullScreenMode&) = delete;

private:
    QPointer<QMdiSubWindow> m_window;
    QPointer<QWidget> m_main;
    Qt::WindowFlags m_windowFlags;
    Qt::WindowStates m_windowStates;
    Qt::WindowStates m_mainStates;
    // The bars hidden for the while.
    std::vector<QPointer<QWidget>> m_hidden;
};
