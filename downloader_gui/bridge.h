#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Carries steps from background threads to the UI thread and waits for each to be done.
// Copies share one channel and stay safe to use after the window is gone; the window
// closes the channel before it goes.
class Bridge {
public:
    // Made on the UI thread, which is where every step will run.
    Bridge();

    // Runs the step on the UI thread and returns true once it has run; on the UI thread
    // itself it runs at once. Returns false without running it once the bridge is closed,
    // and releases a waiting caller at the moment it closes.
    bool call(std::function<void()> step) const;

    // UI thread: no step runs from now on, and every waiting caller gets false.
    void close() const;
    bool is_closed() const;

private:
    struct Channel;
    std::shared_ptr<Channel> channel_;
};
