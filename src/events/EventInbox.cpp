#include "events/EventInbox.h"

#include "core/Messages.h"

void EventInbox::Deliver(const camlib::CameraEventRecord* records, uint32_t count)
{
    // The post happens under the lock, so once the inbox is closed no post can reach a
    // window that is going away.
    std::scoped_lock lock(m_lock);
    if (m_closed)
        return;
    m_queue.Append(records, count);
    // A window thread that is held up would otherwise find a notice per batch waiting for it.
    if (!m_noticePending) {
        m_noticePending = true;
        msg::Post<msg::CameraEvent>(m_window);
    }
}

std::vector<camlib::CameraEventRecord> EventInbox::TakeAll(size_t* dropped)
{
    std::scoped_lock lock(m_lock);
    m_noticePending = false;
    return m_queue.TakeAll(dropped);
}

void EventInbox::Close()
{
    std::scoped_lock lock(m_lock);
    m_closed = true;
    m_window = nullptr;
    size_t dropped = 0;
    m_queue.TakeAll(&dropped);
}
