/*
 * Restores the stacking order after the fact: an event filter hears each watched window change its
 * order or state, and Restack then raises either the kept window or the maximised one.
 */
#include "windows/KeptOnTop.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

KeptOnTop::KeptOnTop(QMdiArea& area, QMdiSubWindow& kept)
    : QObject(&area), m_viewport(area.viewport()), m_kept(&kept)
{
    // Subwindows are children of the viewport, so its ChildAdded events announce later windows;
    // the loop below covers those already there.
    area.viewport()->installEventFilter(this);
    for (QMdiSubWindow* window : area.subWindowList())
        Watch(window);
    kept.raise();
}

void KeptOnTop::Watch(QObject* window)
{
    // The kept window is left unwatched, so raising it in Restack does not bring its own event
    // back here.
    if (qobject_cast<QMdiSubWindow*>(window) && window != m_kept)
        window->installEventFilter(this);
}

bool KeptOnTop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport) {
        if (event->type() == QEvent::ChildAdded)
            Watch(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::WindowStateChange) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched))
            Restack(*window);
    }
    return QObject::eventFilter(watched, event);
}

void KeptOnTop::Restack(QMdiSubWindow& changed)
{
    if (!m_kept)
        return;
    if (changed.isMaximized()) {
        // The user asked for the whole area.
        if (changed.isVisible())
            changed.raise();
        return;
    }
    m_kept->raise();
}
