#pragma once

#include "events/EventClock.h"
#include "events/EventInbox.h"
#include "windows/CChildFrame.h"

#include <memory>

class CEventsView;

namespace camlib {
class CameraLibrary;
}

// The fixed-size window that logs the events a camera raises. The library's thread only
// queues copies and posts "CameraEvent"; the window thread turns them into lines.
class CEventsFrame : public CChildFrame {
    Q_OBJECT

public:
    // Its row in the table of window kinds.
    static constexpr WindowKind Type = WindowKind::Events;
    static constexpr int FrameWidth = 450;
    static constexpr int FrameHeight = 310;

    // Subscribes to the camera's events; a failed subscription leaves the log empty.
    CEventsFrame(FrameHost& host, camlib::CameraLibrary& library, camlib::CameraHandle handle,
                 const camlib::CameraDescription& description);
    ~CEventsFrame() override;

    void OnForwardedCommand(const CommandNotice&) override {}

    CEventsView* View() const { return m_view; }
    bool IsPaused() const { return m_paused; }

    // The callback handed to the library, and its context (the frame's inbox).
    static void OnCameraEvents(void* context, camlib::CameraHandle camera,
                               const camlib::CameraEventRecord* records, uint32_t count);
    void* ListenerContext() const { return m_inbox.get(); }

protected:
    void OnDestroy() override;
    bool event(QEvent* event) override;

private:
    void Drain();
    void TogglePause();
    void EndSubscription();

    camlib::CameraLibrary& m_library;
    camlib::CameraHandle m_handle = nullptr;
    CEventsView* m_view = nullptr;
    EventClock m_clock{0.0};
    bool m_paused = false;
    bool m_autoScroll = true;
    bool m_subscribed = false;
    // Shared with the library's thread; kept past the window when the library will not let go of it.
    std::unique_ptr<EventInbox> m_inbox;
};
