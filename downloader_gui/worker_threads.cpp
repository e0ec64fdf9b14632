/*
 * Runs each task on its own thread and joins the finished ones whenever a new one starts, so the
 * list doesn't grow with every job.
 */
#include "downloader_gui/worker_threads.h"

void WorkerThreads::start(std::function<void()> task)
{
    reap_finished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([task = std::move(task), finished]() mutable {
        task();
        task = nullptr; // what the task held goes before the thread counts as finished
        finished->store(true);
    });
    workers_.push_back({std::move(thread), std::move(finished)});
}

void WorkerThreads::reap_finished()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        // Setting the flag is the thread's last act, so this join hardly waits.
        if (it->finished->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerThreads::join_all()
{
    for (Worker &worker : workers_)
        worker.thread.join();
    workers_.clear();
}
