#include "bridge.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

struct Bridge::Channel {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    QThread *ui_thread = QThread::currentThread();
    // Queued steps are delivered through this object, which lives on the UI thread until
    // the channel closes; Qt drops whatever is still queued for it then.
    QObject *receiver = new QObject;
};

Bridge::Bridge() : channel_(std::make_shared<Channel>()) {}

bool Bridge::call(std::function<void()> step) const
{
    Channel &channel = *channel_;
    if (QThread::currentThread() == channel.ui_thread) {
        if (is_closed())
            return false;
        step();
        return true;
    }

    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(channel.mutex);
    if (channel.closed)
        return false;
    // Posted under the lock: close() takes it too, so the receiver can't go meanwhile.
    QMetaObject::invokeMethod(
        channel.receiver,
        [channel = channel_, done, step = std::move(step)] {
            {
                std::lock_guard guard(channel->mutex);
                if (channel->closed)
                    return;
            }
            step();
            {
                std::lock_guard guard(channel->mutex);
                *done = true;
            }
            channel->changed.notify_all();
        },
        Qt::QueuedConnection);
    channel.changed.wait(lock, [&] { return *done || channel.closed; });
    return *done;
}

void Bridge::close() const
{
    {
        std::lock_guard guard(channel_->mutex);
        if (channel_->closed)
            return;
        channel_->closed = true;
        // Later, not now: close() may run inside a step that is being delivered to it.
        channel_->receiver->deleteLater();
    }
    channel_->changed.notify_all();
}

bool Bridge::is_closed() const
{
    std::lock_guard guard(channel_->mutex);
    return channel_->closed;
}
