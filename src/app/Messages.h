#pragma once
// The program's registered window messages. Each name gets one process-wide event type
// at static initialisation; a WindowMessage carries the two pointer-sized parameters.

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace msg {
extern const QEvent::Type CtrlRefresh;
extern const QEvent::Type CameraEvent;
extern const QEvent::Type LiveStart;
extern const QEvent::Type LiveStop;
extern const QEvent::Type LiveHist;
extern const QEvent::Type LiveErr;
extern const QEvent::Type LiveGrabbed;
extern const QEvent::Type OrvixCameraEvent;
extern const QEvent::Type CameraAction;
extern const QEvent::Type CameraRemoval;
extern const QEvent::Type ChildEvent;
extern const QEvent::Type ErrorReport;
extern const QEvent::Type WarningReport;
extern const QEvent::Type CommandForwarding;
extern const QEvent::Type CommandGetHandle;

// "ChildEvent" first parameters.
inline constexpr quintptr ChildDestroyed = 10;
inline constexpr quintptr ChildActivated = 11;
} // namespace msg

class WindowMessage : public QEvent {
public:
    WindowMessage(QEvent::Type type, quintptr wParam, qintptr lParam);

    quintptr wParam;
    qintptr lParam;
    // What the handler of a sent message answers.
    qintptr result = 0;
};

// Delivers the message at once and returns the handler's result.
qintptr SendWindowMessage(QObject* to, QEvent::Type type, quintptr wParam = 0, qintptr lParam = 0);
// Queues the message for the receiver's thread.
void PostWindowMessage(QObject* to, QEvent::Type type, quintptr wParam = 0, qintptr lParam = 0);
