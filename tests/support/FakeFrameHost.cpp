/*
 * Records the window messages a child window sends to its host. The recorder's event handler turns
 * each one into a plain Received entry, then lets the test's answer callback respond to the event
 * itself.
 */
#include "FakeFrameHost.h"

#include "core/Messages.h"

namespace {
// Copies the values out, since the event may be gone once it has been handled. A window message
// that matches none of the branches keeps just its type.
MessageRecorder::Received Record(QEvent* event)
{
    MessageRecorder::Received r;
    r.type = event->type();
    if (const auto* action = msg::CameraAction::From(event)) {
        r.uniqueId = action->UniqueId();
        r.number = action->Action();
    } else if (const auto* removal = msg::CameraRemoval::From(event)) {
        r.uniqueId = removal->UniqueId();
    } else if (const auto* child = msg::ChildEvent::From(event)) {
        r.uniqueId = child->UniqueId();
        r.number = static_cast<uint32_t>(child->Kind());
        r.frame = child->Frame();
    } else if (const auto* error = msg::ErrorReport::From(event)) {
        r.text = error->Text();
        r.number = error->Code();
    } else if (const auto* warning = msg::WarningReport::From(event)) {
        r.text = warning->Text();
    } else if (const auto* forwarding = msg::CommandForwarding::From(event)) {
        r.uniqueId = forwarding->Notice().uniqueId;
        r.number = static_cast<uint32_t>(forwarding->Target());
    } else if (const auto* query = msg::CommandGetHandle::From(event)) {
        r.uniqueId = query->UniqueId();
    }
    return r;
}
} // namespace

int MessageRecorder::Count(QEvent::Type type) const
{
    int count = 0;
    for (const Received& message : received)
        count += message.type == type;
    return count;
}

bool MessageRecorder::event(QEvent* event)
{
    // Other events, such as deferred deletion, go on to QObject and are neither recorded nor
    // answered.
    if (!msg::WindowMessage::From(event))
        return QObject::event(event);
    // Recorded before the answer runs, so the entry shows the message as it arrived and the
    // callback can already find it.
    received.push_back(Record(event));
    if (answer)
        answer(event);
    return true;
}

FakeFrameHost::FakeFrameHost()
{
    // Frames are fitted to the viewport, so the area needs a definite size and must be shown.
    area.resize(1024, 768);
    area.show();
}
