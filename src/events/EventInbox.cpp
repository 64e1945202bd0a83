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
    msg::Post<msg::CameraEvent>(m_window);
}

std::vector<camlib::CameraEventRecord> EventInbox::TakeAll(size_t* dropped)
{
    std::scoped_lock lock(m_lock);
    return m_queue.TakeAll(dropped);
}

void EventInbox::Close()
{
    std::scoped_lock lock(m_lock);
    m_closed = true;
    m_window = nullptr;
}
