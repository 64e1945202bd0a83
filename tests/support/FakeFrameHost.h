#pragma once
// A stand-in for the main frame: an MDI area and an object that records every window
// message it receives, with scripted prompts.

#include "ScriptedPrompts.h"
#include "app/FrameHost.h"

#include <QEvent>
#include <QMdiArea>
#include <QObject>
#include <functional>
#include <vector>

class MessageRecorder : public QObject {
public:
    struct Received {
        QEvent::Type type;
        quintptr wParam;
        qintptr lParam;
    };

    std::vector<Received> received;
    // Answers sent messages; may fill in what the sender asked for (e.g. "CommandGetHandle").
    std::function<qintptr(QEvent::Type, quintptr, qintptr)> answer;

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

    QMdiArea area;
    MessageRecorder recorder;
    ScriptedPrompts prompts;
};
