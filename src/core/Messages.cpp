/*
 * Gives each message class its run-time event type and delivers messages, at once through Send()
 * or queued through Post(). From() compares an event's type with these Ids, so they must be set
 * before a message is built or recognised.
 */
#include "core/Messages.h"

#include <QCoreApplication>

namespace msg {
namespace {
QEvent::Type Register()
{
    return static_cast<QEvent::Type>(QEvent::registerEventType());
}
} // namespace

const QEvent::Type CtrlRefresh::Id = Register();
const QEvent::Type CameraEvent::Id = Register();
const QEvent::Type LiveStart::Id = Register();
const QEvent::Type LiveStop::Id = Register();
const QEvent::Type LiveHist::Id = Register();
const QEvent::Type LiveErr::Id = Register();
const QEvent::Type LiveGrabbed::Id = Register();
const QEvent::Type OrvixCameraEvent::Id = Register();
const QEvent::Type CameraAction::Id = Register();
const QEvent::Type CameraRemoval::Id = Register();
const QEvent::Type ChildEvent::Id = Register();
const QEvent::Type ErrorReport::Id = Register();
const QEvent::Type WarningReport::Id = Register();
const QEvent::Type CommandForwarding::Id = Register();
const QEvent::Type CommandGetHandle::Id = Register();

qintptr Send(QObject* to, WindowMessage& message)
{
    if (!to)
        return 0;
    // sendEvent() leaves ownership with the caller, so the message may live on the stack and its
    // result is still readable afterwards.
    QCoreApplication::sendEvent(to, &message);
    return message.Result();
}

void Post(QObject* to, std::unique_ptr<WindowMessage> message)
{
    // postEvent() takes ownership, hence release(); without a receiver the unique_ptr frees the
    // message.
    if (to)
        QCoreApplication::postEvent(to, message.release());
}
} // namespace msg
