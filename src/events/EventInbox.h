#pragma once
// What the library's thread shares with an events window: the copied events waiting for
// the window thread, under one lock, and one "CameraEvent" posted to the window while any
// wait, however many batches arrive before the window thread takes them.
// It is the library listener's context rather than the window itself, so that it can
// outlive the window when the library refuses to end the subscription: closed, it keeps
// nothing and posts nothing, however long the library goes on calling.

#include "camlib/Records.h"
#include "events/EventQueue.h"

#include <mutex>
#include <vector>

class QObject;

class EventInbox {
public:
    explicit EventInbox(QObject* window) : m_window(window) {}

    // The library's thread: queues copies of the batch and posts "CameraEvent" unless one is
    // already on its way; does nothing once closed.
    void Deliver(const camlib::CameraEventRecord* records, uint32_t count);
    // The window thread: every queued record, oldest first, and how many were dropped. The
    // next batch posts a notice again.
    std::vector<camlib::CameraEventRecord> TakeAll(size_t* dropped);
    // Drops what is queued; from here on batches are dropped without a post.
    void Close();

private:
    std::mutex m_lock;
    EventQueue m_queue;
    QObject* m_window;
    bool m_noticePending = false;
    bool m_closed = false;
};
