#include "app/MessageRelay.h"

#include "app/Messages.h"

void MessageRelay::Post(QEvent::Type type, quintptr wParam, qintptr lParam)
{
    // Under the lock, so that a close waits for a post in progress.
    std::scoped_lock lock(m_lock);
    if (m_window)
        PostWindowMessage(m_window, type, wParam, lParam);
}

void MessageRelay::Close()
{
    std::scoped_lock lock(m_lock);
    m_window = nullptr;
}
