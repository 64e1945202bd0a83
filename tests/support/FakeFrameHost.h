#pragma once
// A stand-in for the main frame: an MDI area and an object that records every window
// message it receives, with scripted prompts.

#include "ScriptedPrompts.h"
#include "core/FrameHost.h"
#include "core/LinkLoad.h"

#include <QEvent>
#include <QMdiArea>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <vector>

class MessageRecorder : public QObject {
public:
    // What a message carried, by message: the fields it has, the others left empty.
    struct Received {
        QEvent::Type type = QEvent::None;
        // The camera the message names.
        uint32_t uniqueId = 0;
        // The action, the report's code, or the child notice's kind.
        uint32_t number = 0;
        // A report's text.
        QString text;
        // The child frame that ended.
        const void* frame = nullptr;
    };

    std::vector<Received> received;
    // Answers sent messages; may fill in what the sender asked for (e.g. "CommandGetHandle").
    std::function<void(QEvent*)> answer;

    // How many messages of this type arrived.
    int Count(QEvent::Type type) const;

protected:
    bool event(QEvent* event) override;
};

class FakeFrameHost : public FrameHost {
public:
    FakeFrameHost();
    QObject* MessageTarget() override { return &recorder; }
    QMdiArea* MdiArea() override { return &area; }
    Prompts& GetPrompts() override { return prompts; }
    void SetStatusField(StatusField field, const QString& text) override
    {
        statusFields[static_cast<size_t>(field)] = text;
    }
    CameraUse UseOf(uint32_t uniqueId) override
    {
        const auto found = uses.find(uniqueId);
        return found == uses.end() ? CameraUse{} : found->second;
    }
    void ShowStatusMessage(const QString& text) override { statusMessages << text; }
    LinkLoad* Links() override { return &links; }

    QMdiArea area;
    MessageRecorder recorder;
    ScriptedPrompts prompts;
    // What the windows put in the status bar's fields, by StatusField.
    std::array<QString, 2> statusFields;
    // How each camera is used, as the main frame would answer; unlisted ones are closed.
    std::map<uint32_t, CameraUse> uses;
    // The notices shown in the status bar, in order.
    QStringList statusMessages;
    LinkLoad links;
};
