#pragma once
// A library listener's context that posts to a window from the library's threads. It is
// the context rather than the window itself, so that it can outlive the window when the
// library refuses to end the subscription: closed, it posts nothing, however long the
// library goes on calling.

#include "core/Messages.h"

#include <mutex>

class QObject;

class MessageRelay {
public:
    explicit MessageRelay(QObject* window) : m_window(window) {}

    // Any thread: posts a new Message to the window unless closed.
    template <typename Message, typename... Args> void Post(Args&&... args)
    {
        // Under the lock, so that a close waits for a post in progress.
        std::scoped_lock lock(m_lock);
        msg::Post<Message>(m_window, std::forward<Args>(args)...);
    }
    // The window thread: no post reaches the window once this returns.
    void Close();

private:
    std::mutex m_lock;
    QObject* m_window;
};
