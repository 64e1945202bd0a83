/*
 * Runs the Qt event loop by hand in short turns, for a set time or until a condition holds.
 */
#include "EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void PumpEvents(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Without a running event loop, processEvents leaves deleteLater objects alone, so their
        // deletion is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (milliseconds > 0)
            QThread::msleep(1);
    } while (timer.elapsed() < milliseconds);
}

bool PumpEventsUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds succeeds without pumping,
    // even with a limit of 0.
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        PumpEvents(2);
    }
    return true;
}
