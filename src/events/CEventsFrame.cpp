#include "events/CEventsFrame.h"

#include "app/Messages.h"
#include "camlib/CameraLibrary.h"
#include "events/CEventsView.h"
#include "events/EventLine.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {
const char* const TimeStampFrequency = "TimeStampFrequency";
} // namespace

CEventsFrame::CEventsFrame(FrameHost& host, camlib::CameraLibrary& library)
    : CChildFrame(host), m_library(library)
{
    // Caption and close box, but no sizing border and no minimise or maximise box.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

CEventsFrame::~CEventsFrame()
{
    EndSubscription();
}

bool CEventsFrame::Create(camlib::CameraHandle handle, const camlib::CameraDescription& description)
{
    if (!CreateChild(description, ChildKind::Events))
        return false;
    m_handle = handle;
    m_view = new CEventsView(this);
    setWidget(m_view);
    setFixedSize(FrameWidth, FrameHeight);

    m_view->AutoScrollBox()->setChecked(true);
    connect(m_view->AutoScrollBox(), &QCheckBox::toggled, this, [this](bool on) { m_autoScroll = on; });
    connect(m_view->PauseButton(), &QPushButton::clicked, this, &CEventsFrame::TogglePause);

    uint32_t frequency = 0;
    if (m_library.GetUintValue(m_handle, TimeStampFrequency, &frequency) == camlib::ErrSuccess)
        m_clock = EventClock(frequency);

    // A failed subscription leaves an empty log, which says enough.
    m_library.AddEventListener(m_handle, &CEventsFrame::OnCameraEvents, this);
    m_subscribed = true;
    return true;
}

void CEventsFrame::OnCameraEvents(void* context, camlib::CameraHandle,
                                  const camlib::CameraEventRecord* records, uint32_t count)
{
    if (context)
        static_cast<CEventsFrame*>(context)->Enqueue(records, count);
}

void CEventsFrame::Enqueue(const camlib::CameraEventRecord* records, uint32_t count)
{
    // The post happens under the lock, so once the closing flag is set no post can reach
    // a frame that is going away.
    std::scoped_lock lock(m_lock);
    if (m_closing)
        return;
    m_queue.Append(records, count);
    PostWindowMessage(this, msg::CameraEvent);
}

bool CEventsFrame::event(QEvent* event)
{
    if (event->type() == msg::CameraEvent) {
        Drain();
        return true;
    }
    return CChildFrame::event(event);
}

void CEventsFrame::Drain()
{
    if (m_paused)
        return;
    QListWidget* list = m_view->List();
    if (list->count() > ListThreshold)
        list->clear();

    size_t dropped = 0;
    std::vector<camlib::CameraEventRecord> records;
    {
        std::scoped_lock lock(m_lock);
        records = m_queue.TakeAll(&dropped);
    }
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(records.size()) + 1);
    if (dropped)
        lines.append(QString::fromStdString(FormatDroppedLine(dropped)));
    for (const auto& record : records)
        lines.append(QString::fromStdString(FormatEventLine(m_clock.SecondsOf(record), record)));
    list->addItems(lines);

    if (m_autoScroll && list->count() > 0) {
        list->setCurrentRow(list->count() - 1);
        list->scrollToBottom();
    }
}

void CEventsFrame::TogglePause()
{
    m_paused = !m_paused;
    if (!m_paused)
        SendWindowMessage(this, msg::CameraEvent);
    m_view->PauseButton()->setText(m_paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void CEventsFrame::OnDestroy()
{
    EndSubscription();
    CChildFrame::OnDestroy();
}

void CEventsFrame::EndSubscription()
{
    {
        std::scoped_lock lock(m_lock);
        m_closing = true;
    }
    if (m_subscribed) {
        m_subscribed = false;
        m_library.RemoveEventListener(m_handle, &CEventsFrame::OnCameraEvents);
    }
}
