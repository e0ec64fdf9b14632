#pragma once

#include "tests/support/processes.h"

#include <QString>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The longest a run body of these tests takes, on a loaded machine and under the sanitizers,
// is a few seconds; one that waits longer waits on a fault.
inline constexpr int run_limit_ms = 15'000;

// Runs a body that starts child programs on a thread of its own, and waits for it at most
// msecs. Empty when it ended in time; else the children it still waited on, which are then
// killed so that it unwinds. A body that not even that ends aborts the test, saying so.
inline QString late_after(int msecs, const std::function<void()> &body)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread worker([&] {
        body();
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    std::unique_lock lock(mutex);
    QString late;
    if (!ended.wait_for(lock, std::chrono::milliseconds(msecs), [&] { return done; })) {
        late = QStringLiteral("not ended within %1 s, waiting on: %2")
                   .arg(msecs / 1000.0)
                   .arg(kill_running_children().join(QStringLiteral("; ")));
        if (!ended.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
            qFatal("%s; still not ended 10 s after those were killed", qPrintable(late));
    }
    lock.unlock();
    worker.join();
    return late;
}

// Fails the test, naming what was left running, when the statement takes longer than msecs.
#define VERIFY_ENDS_WITHIN(msecs, ...)                                                             \
    do {                                                                                           \
        const QString late_run_ = late_after(msecs, [&] { __VA_ARGS__; });                         \
        QVERIFY2(late_run_.isEmpty(), qPrintable(late_run_));                                      \
    } while (false)
