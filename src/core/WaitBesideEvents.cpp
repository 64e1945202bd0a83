/*
 * Both overloads run a nested event loop beside a worker thread, ended by its finished signal or
 * by polling a shared flag.
 */
#include "core/WaitBesideEvents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {
constexpr int PollPeriodMs = 10;
}

void WaitBesideEvents(const std::function<void()>& work)
{
    const std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop waiting;
    // Queued to this thread, so work that ends before exec() still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
}

bool WaitBesideEvents(std::function<void()> work, std::chrono::milliseconds limit)
{
    // Shared ownership, since after a timeout the detached thread still writes the flag.
    const auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([work = std::move(work), done] {
        work();
        *done = true;
    }).detach();
    QElapsedTimer clock;
    clock.start();
    QEventLoop waiting;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
        if (*done || clock.elapsed() >= limit.count())
            waiting.quit();
    });
    poll.start(PollPeriodMs);
    if (!*done)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // Read afresh, so work that ends just after the last tick still counts.
    return *done;
}
