/*
 * Connections queue up in m_closing; Close() appends one and Run() takes them in order, closing
 * each with the lock released. One condition variable serves both directions: it tells the thread
 * of new work and the waiters of finished work, so each side checks its own condition again.
 */
#include "camlib/aravis/ConnectionReaper.h"

#include "camlib/aravis/CameraConnection.h"

#include <algorithm>

namespace camlib::aravis {

ConnectionReaper::ConnectionReaper() : m_thread([this] { Run(); })
{
}

ConnectionReaper::~ConnectionReaper()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ConnectionReaper::Close(std::shared_ptr<CameraConnection> connection)
{
    {
        std::scoped_lock lock(m_mutex);
        m_closing.push_back(std::move(connection));
    }
    m_changed.notify_all();
}

bool ConnectionReaper::Pending(uint32_t uniqueId) const
{
    // Reads m_closing without locking, so the caller must hold m_mutex.
    return std::any_of(m_closing.begin(), m_closing.end(),
                       [uniqueId](const auto& connection) { return connection->UniqueId() == uniqueId; });
}

void ConnectionReaper::WaitFor(uint32_t uniqueId, std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, bound, [&] { return !Pending(uniqueId); });
}

void ConnectionReaper::WaitForAll()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closing.empty(); });
}

void ConnectionReaper::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_closing.empty(); });
        // Stopping alone does not end the loop; what is still queued gets closed first.
        if (m_closing.empty())
            return;
        std::shared_ptr<CameraConnection> connection = m_closing.front();
        lock.unlock();
        connection->Close();
        lock.lock();
        // Removed only after Close() has returned, so that waiters count a connection still being
        // closed.
        m_closing.pop_front();
        m_changed.notify_all();
    }
}

} // namespace camlib::aravis
