#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

// The background work of the window: threads that run one task each. Finished ones are
// reaped as new ones start; the owner joins the rest before the program ends, so no
// thread outlives main.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;
    ~WorkerThreads() { join_all(); }

    void start(std::function<void()> task);
    void join_all();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void reap_finished();

    std::list<Worker> workers_;
};
