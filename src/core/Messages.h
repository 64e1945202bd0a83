#pragma once
// The program's registered window messages. Each is an event class with a typed payload and
// a type registered once under its name at static initialisation. A handler recognises a
// message with From(), the one place where an event becomes a message.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "core/CommandNotice.h"

#include <QEvent>
#include <QString>
#include <memory>
#include <utility>

class CChildFrame;
class CHistFrame;
class QObject;

namespace msg {

// What every message has: the answer of the handler of a sent message.
class WindowMessage : public QEvent {
public:
    // The message that event is, or nullptr when it is another event.
    static WindowMessage* From(QEvent* event) { return dynamic_cast<WindowMessage*>(event); }

    qintptr Result() const { return m_result; }
    void SetResult(qintptr result) { m_result = result; }

protected:
    explicit WindowMessage(QEvent::Type type) : QEvent(type) {}

private:
    qintptr m_result = 0;
};

// Ties a message class to its registered type (its static member Id).
template <typename Message> class Registered : public WindowMessage {
public:
    // The message that event is, or nullptr when it is another event.
    static Message* From(QEvent* event)
    {
        return event && event->type() == Message::Id ? dynamic_cast<Message*>(event) : nullptr;
    }

protected:
    Registered() : WindowMessage(Message::Id) {}
};

// "CtrlRefresh": the controls window re-reads its acquisition attributes; it answers 1.
class CtrlRefresh : public Registered<CtrlRefresh> {
public:
    static const QEvent::Type Id;
};

// "CameraEvent": the events window shows the events queued for it.
class CameraEvent : public Registered<CameraEvent> {
public:
    static const QEvent::Type Id;
};

// "LiveStart" and "LiveStop": the live window starts or stops its stream.
class LiveStart : public Registered<LiveStart> {
public:
    static const QEvent::Type Id;
};

class LiveStop : public Registered<LiveStop> {
public:
    static const QEvent::Type Id;
};

// "LiveHist": the histogram window the live window feeds, or none when it goes.
class LiveHist : public Registered<LiveHist> {
public:
    static const QEvent::Type Id;
    explicit LiveHist(CHistFrame* window) : m_window(window) {}
    CHistFrame* Window() const { return m_window; }

private:
    CHistFrame* m_window;
};

// "LiveErr": a frame failed with this code.
class LiveErr : public Registered<LiveErr> {
public:
    static const QEvent::Type Id;
    explicit LiveErr(camlib::ErrorCode code) : m_code(code) {}
    camlib::ErrorCode Code() const { return m_code; }

private:
    camlib::ErrorCode m_code;
};

// "LiveGrabbed": the frame record held back from the stream for saving.
class LiveGrabbed : public Registered<LiveGrabbed> {
public:
    static const QEvent::Type Id;
    explicit LiveGrabbed(camlib::FrameRecord* frame) : m_frame(frame) {}
    camlib::FrameRecord* Frame() const { return m_frame; }

private:
    camlib::FrameRecord* m_frame;
};

// "OrvixCameraEvent": the library saw a camera plugged or unplugged.
class OrvixCameraEvent : public Registered<OrvixCameraEvent> {
public:
    static const QEvent::Type Id;
    // kind: camlib::LinkPlugged or camlib::LinkUnplugged.
    OrvixCameraEvent(uint32_t kind, uint32_t uniqueId) : m_kind(kind), m_uniqueId(uniqueId) {}
    uint32_t Kind() const { return m_kind; }
    uint32_t UniqueId() const { return m_uniqueId; }

private:
    uint32_t m_kind;
    uint32_t m_uniqueId;
};

// "CameraAction": the user asked for an action (ActionCodes.h) on a camera.
class CameraAction : public Registered<CameraAction> {
public:
    static const QEvent::Type Id;
    CameraAction(uint32_t uniqueId, uint32_t action) : m_uniqueId(uniqueId), m_action(action) {}
    uint32_t UniqueId() const { return m_uniqueId; }
    uint32_t Action() const { return m_action; }

private:
    uint32_t m_uniqueId;
    uint32_t m_action;
};

// "CameraRemoval": a camera was unplugged.
class CameraRemoval : public Registered<CameraRemoval> {
public:
    static const QEvent::Type Id;
    explicit CameraRemoval(uint32_t uniqueId) : m_uniqueId(uniqueId) {}
    uint32_t UniqueId() const { return m_uniqueId; }

private:
    uint32_t m_uniqueId;
};

// "ChildEvent": a per-camera window is being destroyed, or was activated.
class ChildEvent : public Registered<ChildEvent> {
public:
    static const QEvent::Type Id;
    enum class What : uint32_t { Destroyed = 10, Activated = 11 };

    static ChildEvent Destroyed(const CChildFrame* frame) { return ChildEvent(What::Destroyed, frame, 0); }
    static ChildEvent Activated(uint32_t uniqueId) { return ChildEvent(What::Activated, nullptr, uniqueId); }

    What Kind() const { return m_what; }
    // The window that goes (Destroyed only).
    const CChildFrame* Frame() const { return m_frame; }
    // Its camera (Activated only).
    uint32_t UniqueId() const { return m_uniqueId; }

private:
    ChildEvent(What what, const CChildFrame* frame, uint32_t uniqueId)
        : m_what(what), m_frame(frame), m_uniqueId(uniqueId)
    {
    }

    What m_what;
    const CChildFrame* m_frame;
    uint32_t m_uniqueId;
};

// "ErrorReport": the main frame shows an error box with the text and the code's words (0: none).
class ErrorReport : public Registered<ErrorReport> {
public:
    static const QEvent::Type Id;
    ErrorReport(QString text, uint32_t code) : m_text(std::move(text)), m_code(code) {}
    const QString& Text() const { return m_text; }
    uint32_t Code() const { return m_code; }

private:
    QString m_text;
    uint32_t m_code;
};

// "WarningReport": the main frame shows a warning box with the text.
class WarningReport : public Registered<WarningReport> {
public:
    static const QEvent::Type Id;
    explicit WarningReport(QString text) : m_text(std::move(text)) {}
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

// Which sibling window a forwarded notice is for: numbered as the windows' kinds are.
enum class ForwardTo : uint32_t { Controls = 0, ReadOnlyControls = 1, Live = 2 };

// "CommandForwarding": a notice for a sibling window of the sender's camera.
class CommandForwarding : public Registered<CommandForwarding> {
public:
    static const QEvent::Type Id;
    CommandForwarding(ForwardTo target, const CommandNotice& notice) : m_target(target), m_notice(notice) {}
    ForwardTo Target() const { return m_target; }
    const CommandNotice& Notice() const { return m_notice; }

private:
    ForwardTo m_target;
    CommandNotice m_notice;
};

// "CommandGetHandle": asks the main frame for a camera's handle, which it answers here.
class CommandGetHandle : public Registered<CommandGetHandle> {
public:
    static const QEvent::Type Id;
    explicit CommandGetHandle(uint32_t uniqueId) : m_uniqueId(uniqueId) {}
    uint32_t UniqueId() const { return m_uniqueId; }
    // None until answered, and when the camera is closed or unknown.
    camlib::CameraHandle Handle() const { return m_handle; }
    void Answer(camlib::CameraHandle handle) { m_handle = handle; }

private:
    uint32_t m_uniqueId;
    camlib::CameraHandle m_handle = nullptr;
};

// Delivers the message at once and returns the handler's answer (0 without a receiver).
qintptr Send(QObject* to, WindowMessage& message);
inline qintptr Send(QObject* to, WindowMessage&& message)
{
    return Send(to, message);
}

template <typename Message, typename... Args> qintptr Send(QObject* to, Args&&... args)
{
    Message message(std::forward<Args>(args)...);
    return Send(to, message);
}

// Queues the message for the receiver's thread, which then owns it; dropped without a receiver.
void Post(QObject* to, std::unique_ptr<WindowMessage> message);

template <typename Message, typename... Args> void Post(QObject* to, Args&&... args)
{
    if (to)
        Post(to, std::make_unique<Message>(std::forward<Args>(args)...));
}

} // namespace msg
