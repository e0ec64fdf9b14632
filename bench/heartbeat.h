#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest gap between two beats of a 1 ms timer on the UI thread: how long the window
// was held at once.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ms_ = std::max(longest_ms_, beat_.restart()); });
        beat_.start();
        timer_.start();
    }
    qint64 longest_ms() const { return std::max(longest_ms_, beat_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer beat_;
    qint64 longest_ms_ = 0;
};
