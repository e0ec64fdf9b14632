#pragma once

#include "tests/support/processes.h"

#include <QString>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A run body of these tests takes a few seconds, and several times that on a loaded machine
// under the sanitizers (three stand-ins started and a Stop seen past 15 s); one that waits
// longer than this waits on a fault.
inline constexpr int run_limit_ms = 30'000;

// Runs a body that starts child programs and gives it at most msecs. Empty when it ended
// in time; else the children it still waited on, which are then killed so that it unwinds.
// A body that not even that ends aborts the test, saying so. The body runs on the calling
// thread; a watcher beside it only looks at the clock and kills.
inline QString late_after(int msecs, const std::function<void()> &body)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QString late;
    // Waits for the body's end, woken by it rather than polling the clock.
    std::thread watcher([&] {
        const auto ended_within = [&](std::chrono::milliseconds limit) {
            std::unique_lock lock(mutex);
            return ended.wait_for(lock, limit, [&] { return done; });
        };
        if (ended_within(std::chrono::milliseconds(msecs)))
            return;
        late = QStringLiteral("not ended within %1 s, waiting on: %2")
                   .arg(msecs / 1000.0)
                   .arg(kill_running_children().join(QStringLiteral("; ")));
        if (!ended_within(std::chrono::seconds(10)))
            qFatal("%s; still not ended 10 s after those were killed", qPrintable(late));
    });
    body();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    watcher.join();
    return late;
}

// Fails the test, naming what was left running, when the statement takes longer than msecs.
#define VERIFY_ENDS_WITHIN(msecs, ...)                                                             \
    do {                                                                                           \
        const QString late_run_ = late_after(msecs, [&] { __VA_ARGS__; });                         \
        QVERIFY2(late_run_.isEmpty(), qPrintable(late_run_));                                      \
    } while (false)
