#pragma once
// A live window on a fake main frame, with helpers to run its messages and ticks by hand.

#include "FakeFrameHost.h"
#include "core/Messages.h"
#include "live/CFinderFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline camlib::CameraDescription DescribeCamera(uint32_t uniqueId)
{
    camlib::CameraDescription description{};
    description.uniqueId = uniqueId;
    std::strcpy(description.serialNumber, "S");
    std::strcpy(description.displayName, "N");
    return description;
}

// Keeps the "LiveGrabbed" messages a window posts to itself instead of saving.
class GrabCatcher : public QObject {
public:
    std::vector<camlib::FrameRecord*> grabbed;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto* message = msg::LiveGrabbed::From(event);
        if (!message)
            return false;
        grabbed.push_back(message->Frame());
        return true;
    }
};

struct LiveHarness {
    explicit LiveHarness(camlib::CameraLibrary& library) : library(library)
    {
        host.recorder.answer = [this](QEvent* event) {
            if (const auto* forwarding = msg::CommandForwarding::From(event))
                forwarded.emplace_back(forwarding->Notice().name);
        };
    }
    ~LiveHarness()
    {
        if (frame)
            frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Creates the window and runs its posted start.
    bool Open(camlib::CameraHandle handle, uint32_t width = 4, uint32_t height = 4)
    {
        frame = new CFinderFrame(host, library, handle, description, width, height);
        frame->installEventFilter(&catcher);
        frame->ShowAndActivate(QIcon());
        Deliver();
        return true;
    }

    // Runs what the window posted to itself and to the main frame.
    void Deliver()
    {
        if (frame)
            QCoreApplication::sendPostedEvents(frame, 0);
        QCoreApplication::sendPostedEvents(&host.recorder, 0);
    }

    void Tick()
    {
        QTimerEvent tick(1);
        QCoreApplication::sendEvent(frame, &tick);
    }

    // Processes events until the condition holds; false after the patience ran out.
    static bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    std::vector<std::pair<std::string, uint32_t>> Errors() const
    {
        std::vector<std::pair<std::string, uint32_t>> errors;
        for (const auto& message : host.recorder.received)
            if (message.type == msg::ErrorReport::Id)
                errors.emplace_back(message.text.toStdString(), message.number);
        return errors;
    }

    camlib::CameraLibrary& library;
    camlib::CameraDescription description = DescribeCamera(7);
    FakeFrameHost host;
    GrabCatcher catcher;
    QPointer<CFinderFrame> frame;
    std::vector<std::string> forwarded;
};
