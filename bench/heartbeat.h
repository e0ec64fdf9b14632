#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The longest gap between two beats of a 1 ms timer on the UI thread: how long the window
// was held at once; and how much of that gap the UI thread itself ran, which tells its own
// work from a loaded machine's not scheduling it.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 gap = beat_.restart();
            const qint64 cpu = thread_cpu_ms();
            if (gap > longest_ms_) {
                longest_ms_ = gap;
                longest_cpu_ms_ = cpu - cpu_at_beat_;
            }
            cpu_at_beat_ = cpu;
        });
        beat_.start();
        cpu_at_beat_ = thread_cpu_ms();
        timer_.start();
    }
    qint64 longest_ms() const { return std::max(longest_ms_, beat_.elapsed()); }
    // The UI thread's own time in the longest gap between beats.
    qint64 longest_cpu_ms() const { return longest_cpu_ms_; }

private:
    static qint64 thread_cpu_ms()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
    }

    QTimer timer_;
    QElapsedTimer beat_;
    qint64 longest_ms_ = 0;
    qint64 longest_cpu_ms_ = 0;
    qint64 cpu_at_beat_ = 0;
};
