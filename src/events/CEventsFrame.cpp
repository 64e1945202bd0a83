/*
 * Logs a camera's events in a window while keeping the library's thread away from the widgets. The
 * library's callback hands each batch to the inbox, which posts a notice, and the window thread
 * then drains the inbox into formatted lines. Pausing only stops the draining, so events go on
 * collecting in the inbox. The subscription ends on window destruction or in the destructor,
 * whichever comes first, and the inbox is closed before the listener is removed.
 */
#include "events/CEventsFrame.h"

#include "camlib/CameraLibrary.h"
#include "core/FrameHost.h"
#include "core/KeepForLibrary.h"
#include "core/Messages.h"
#include "events/CEventsView.h"
#include "events/EventLine.h"
#include "windows/LogFile.h"
#include "windows/LogList.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {
const char* const TimeStampFrequency = "TimeStampFrequency";
} // namespace

CEventsFrame::CEventsFrame(FrameHost& host, camlib::CameraLibrary& library, camlib::CameraHandle handle,
                           const camlib::CameraDescription& description)
    : CChildFrame(host, description, ChildKind::Events, CaptionAndCloseBox), m_library(library),
      m_handle(handle), m_inbox(std::make_unique<EventInbox>(this))
{
    m_view = new CEventsView(this);
    setWidget(m_view);
    FixFrameSize(FrameWidth, FrameHeight);

    m_view->AutoScrollBox()->setChecked(true);
    connect(m_view->AutoScrollBox(), &QCheckBox::toggled, this, [this](bool on) { m_autoScroll = on; });
    connect(m_view->PauseButton(), &QPushButton::clicked, this, &CEventsFrame::TogglePause);
    connect(m_view->SaveButton(), &QPushButton::clicked, this,
            [this] { SaveLogToFile(*this, Host().GetPrompts(), *m_view->List(), QStringLiteral("events")); });

    // Read before subscribing, so the clock is set before the first record is formatted. At
    // 1000000 ticks per second, an event 2500000 ticks after the reference shows 2.50; if the read
    // fails the frequency stays 0.
    uint32_t frequency = 0;
    if (m_library.GetUintValue(m_handle, TimeStampFrequency, &frequency) == camlib::ErrSuccess)
        m_clock = EventClock(frequency);

    // A failed subscription leaves an empty log, which says enough, and nothing to end.
    m_subscribed = m_library.AddEventListener(m_handle, &CEventsFrame::OnCameraEvents, m_inbox.get()) ==
                   camlib::ErrSuccess;
}

CEventsFrame::~CEventsFrame()
{
    EndSubscription();
}

void CEventsFrame::OnCameraEvents(void* context, camlib::CameraHandle,
                                  const camlib::CameraEventRecord* records, uint32_t count)
{
    // Runs on the library's thread, so it touches the inbox and nothing of the window.
    if (context)
        static_cast<EventInbox*>(context)->Deliver(records, count);
}

bool CEventsFrame::event(QEvent* event)
{
    if (msg::CameraEvent::From(event)) {
        Drain();
        return true;
    }
    return CChildFrame::event(event);
}

void CEventsFrame::Drain()
{
    // The inbox is null once it has been handed to KeepForLibrary, and a notice posted earlier may
    // still arrive after that.
    if (m_paused || !m_inbox)
        return;
    size_t dropped = 0;
    const std::vector<camlib::CameraEventRecord> records = m_inbox->TakeAll(&dropped);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(records.size()) + 1);
    // The dropped events are older than all those still queued, so their line goes first.
    if (dropped)
        lines.append(QString::fromStdString(FormatDroppedLine(dropped)));
    // Order matters: the clock takes its reference from the first record with a nonzero timestamp
    // and keeps it for later drains.
    for (const auto& record : records)
        lines.append(QString::fromStdString(FormatEventLine(m_clock.SecondsOf(record), record)));
    AppendToLogList(*m_view->List(), lines, m_autoScroll);
}

void CEventsFrame::TogglePause()
{
    m_paused = !m_paused;
    // Notices that came during the pause were used up without draining, so the waiting events need
    // a new one, or they would stay hidden until the next batch. The flag must be cleared first,
    // because Drain returns early while it is set.
    if (!m_paused)
        msg::Send<msg::CameraEvent>(this);
    m_view->PauseButton()->setText(m_paused ? tr("Resume") : tr("Pause"));
}

void CEventsFrame::OnDestroy()
{
    EndSubscription();
    CChildFrame::OnDestroy();
}

void CEventsFrame::EndSubscription()
{
    if (!m_inbox)
        return;
    // Closing takes the inbox's lock, so a delivery in progress finishes first and later ones post
    // nothing to this window.
    m_inbox->Close();
    if (!m_subscribed)
        return;
    // Cleared so that the destructor, coming after OnDestroy, does not remove the listener a
    // second time.
    m_subscribed = false;
    // A library that refuses to end the subscription may still call back, so the inbox it
    // calls must outlive the window.
    if (m_library.RemoveEventListener(m_handle, &CEventsFrame::OnCameraEvents) != camlib::ErrSuccess)
        KeepForLibrary(std::move(m_inbox));
}
