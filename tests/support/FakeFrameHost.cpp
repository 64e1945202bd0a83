#include "FakeFrameHost.h"

#include "app/Messages.h"

int MessageRecorder::Count(QEvent::Type type) const
{
    int count = 0;
    for (const Received& message : received)
        count += message.type == type;
    return count;
}

bool MessageRecorder::event(QEvent* event)
{
    auto* message = dynamic_cast<WindowMessage*>(event);
    if (!message)
        return QObject::event(event);
    received.push_back({message->type(), message->wParam, message->lParam});
    if (answer)
        message->result = answer(message->type(), message->wParam, message->lParam);
    return true;
}

FakeFrameHost::FakeFrameHost()
{
    area.resize(1024, 768);
    area.show();
}
