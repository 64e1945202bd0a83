/*
 * Clears the shortcuts of system menu actions whose whole shortcut list equals the platform's
 * Close bindings; the actions themselves stay usable.
 */
#include "windows/MdiKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>

void LeaveCloseKeyToMainWindow(QMdiSubWindow& window)
{
    if (QMenu* menu = window.systemMenu()) {
        for (QAction* action : menu->actions()) {
            if (action->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close))
                action->setShortcuts(QList<QKeySequence>());
        }
    }
}
