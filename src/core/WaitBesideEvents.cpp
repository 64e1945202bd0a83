/*
 * Runs work on a second thread while a nested event loop serves the calling one.
 */
#include "core/WaitBesideEvents.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void WaitBesideEvents(const std::function<void()>& work)
{
    const std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop waiting;
    // Connected before start(), so that even work which ends at once still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
}
