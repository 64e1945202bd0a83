/*
 * Gives each message name its own Qt event type and delivers WindowMessage events, either at once
 * with an answer or through the receiver's event queue.
 */
#include "app/Messages.h"

#include <QCoreApplication>

namespace msg {
namespace {
QEvent::Type Register()
{
    return static_cast<QEvent::Type>(QEvent::registerEventType());
}
} // namespace

// The numbers are handed out at run time, so they cannot be case labels, and static initialisers
// in other files must not read them, as the order between files is not fixed.
const QEvent::Type CtrlRefresh = Register();
const QEvent::Type CameraEvent = Register();
const QEvent::Type LiveStart = Register();
const QEvent::Type LiveStop = Register();
const QEvent::Type LiveHist = Register();
const QEvent::Type LiveErr = Register();
const QEvent::Type LiveGrabbed = Register();
const QEvent::Type OrvixCameraEvent = Register();
const QEvent::Type CameraAction = Register();
const QEvent::Type CameraRemoval = Register();
const QEvent::Type ChildEvent = Register();
const QEvent::Type ErrorReport = Register();
const QEvent::Type WarningReport = Register();
const QEvent::Type CommandForwarding = Register();
const QEvent::Type CommandGetHandle = Register();
} // namespace msg

WindowMessage::WindowMessage(QEvent::Type type, quintptr wParam, qintptr lParam)
    : QEvent(type), wParam(wParam), lParam(lParam)
{
}

qintptr SendWindowMessage(QObject* to, QEvent::Type type, quintptr wParam, qintptr lParam)
{
    if (!to)
        return 0;
    // sendEvent does not take ownership, so the message can live on the stack; result stays 0
    // unless a handler sets it.
    WindowMessage message(type, wParam, lParam);
    QCoreApplication::sendEvent(to, &message);
    return message.result;
}

void PostWindowMessage(QObject* to, QEvent::Type type, quintptr wParam, qintptr lParam)
{
    // postEvent takes ownership and deletes the event after delivery, hence the new; for a null
    // receiver nothing is allocated.
    if (to)
        QCoreApplication::postEvent(to, new WindowMessage(type, wParam, lParam));
}
