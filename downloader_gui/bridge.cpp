#include "downloader_gui/bridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct Pending {
    std::function<void()> step;
    bool done = false;
};

} // namespace

// The steps wait in a queue of ours, under our own mutex, and the event posted to the UI
// thread carries nothing: Qt's event queue locks where ThreadSanitizer can't see (Qt is
// not built for it), so a step handed over inside the event would look like a race.
struct Bridge::Channel {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    std::deque<std::shared_ptr<Pending>> queue;
    QThread *ui_thread = QThread::currentThread();

    // Lives on the UI thread until the channel closes; Qt drops whatever is still posted
    // to it then. Each event it gets stands for one step and is not looked at.
    // The channel may be gone before an event still posted to it arrives: the controller
    // goes, and Qt deletes the receiver only later.
    class Receiver : public QObject {
    public:
        std::weak_ptr<Channel> channel; // set on the UI thread, before any step is posted

    protected:
        void customEvent(QEvent *) override
        {
            if (const std::shared_ptr<Channel> alive = channel.lock())
                alive->deliver_one();
        }
    };
    Receiver *receiver = new Receiver;

    // UI thread: runs the oldest step, the one this delivery was posted for.
    void deliver_one()
    {
        std::shared_ptr<Pending> pending;
        {
            std::lock_guard guard(mutex);
            if (closed || queue.empty())
                return;
            pending = std::move(queue.front());
            queue.pop_front();
        }
        pending->step();
        {
            std::lock_guard guard(mutex);
            pending->done = true;
        }
        changed.notify_all();
    }
};

Bridge::Bridge() : channel_(std::make_shared<Channel>())
{
    channel_->receiver->channel = channel_;
}

bool Bridge::call(std::function<void()> step) const
{
    Channel &channel = *channel_;
    if (QThread::currentThread() == channel.ui_thread) {
        if (is_closed())
            return false;
        step();
        return true;
    }

    auto pending = std::make_shared<Pending>();
    pending->step = std::move(step);
    std::unique_lock lock(channel.mutex);
    if (channel.closed)
        return false;
    channel.queue.push_back(pending);
    // Posted under the lock: close() takes it too, so the receiver can't go meanwhile.
    QCoreApplication::postEvent(channel.receiver, new QEvent(QEvent::User));
    channel.changed.wait(lock, [&] { return pending->done || channel.closed; });
    return pending->done;
}

void Bridge::close() const
{
    {
        std::lock_guard guard(channel_->mutex);
        if (channel_->closed)
            return;
        channel_->closed = true;
        channel_->queue.clear();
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
