/*
 * The constructor records the flags and states of the window and the main window before changing
 * them, and the destructor puts them back. All widgets are held by QPointer, so one deleted in the
 * meantime is skipped.
 */
#include "windows/FullScreenMode.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStatusBar>

FullScreenMode::FullScreenMode(QMdiSubWindow& window)
    : m_window(&window), m_main(window.window()), m_windowFlags(window.windowFlags()),
      m_windowStates(window.windowState()), m_mainStates(m_main->windowState())
{
    if (auto* main = qobject_cast<QMainWindow*>(m_main.data())) {
        for (QWidget* bar : {main->menuWidget(), static_cast<QWidget*>(main->statusBar())}) {
            // Only bars that are visible now are recorded, so one that was already hidden stays
            // hidden afterwards.
            if (bar && bar->isVisible()) {
                bar->hide();
                m_hidden.emplace_back(bar);
            }
        }
    }
    m_main->setWindowState(m_mainStates | Qt::WindowFullScreen);
    // No caption either: the picture alone.
    window.setWindowFlags(m_windowFlags | Qt::FramelessWindowHint);
    window.showMaximized();
    window.setFocus();
}

FullScreenMode::~FullScreenMode()
{
    if (m_window) {
        m_window->setWindowFlags(m_windowFlags);
        m_window->setWindowState(m_windowStates);
        m_window->show();
    }
    if (m_main)
        m_main->setWindowState(m_mainStates);
    for (const QPointer<QWidget>& bar : m_hidden) {
        if (bar)
            bar->show();
    }
}
