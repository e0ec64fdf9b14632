#pragma once

#include "downloader_gui/bridge.h"
#include "downloader_gui/worker_threads.h"

#include "jobs/run_host.h"
#include "process/process_groups.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

// The window's background work, in one place. A job is a body run on a thread of its own,
// with a host to report through and a process set of its own, nested in the window's. It
// is started, cancelled by one call (which ends its tools, as Stop does), and ends once:
// its body returns its outcome, and the window hears of it on the UI thread unless the
// window has gone by then. shut_down() ends every job's tools and closes the bridge, so
// that no step and no ending reaches the window after it; the threads are joined before
// this object goes.
class WindowJobs {
public:
    using Id = quint64;
    // Background thread: reports through the host, starts its tools in the set given.
    using Body = std::function<JobOutcome(RunHost &host, ProcessGroups &tools)>;
    // UI thread, once the body has returned.
    using Ended = std::function<void(JobOutcome)>;

    explicit WindowJobs(Bridge bridge) : bridge_(std::move(bridge)) {}
    ~WindowJobs();
    WindowJobs(const WindowJobs &) = delete;
    WindowJobs &operator=(const WindowJobs &) = delete;

    // UI thread. The job's number, for cancel().
    Id start(std::unique_ptr<RunHost> host, Body body, Ended ended);
    // UI thread. Ends the job's tools and refuses it new ones; the job then ends, as a rule
    // cancelled. A job that has ended, or was never started, is left alone.
    void cancel(Id job);
    // UI thread.
    void shut_down();
    // Waits for every job's thread; after shut_down(), none waits for long.
    void join_all() { workers_.join_all(); }

private:
    Bridge bridge_;
    ProcessGroups tools_;                                  // every child program of every job
    std::map<Id, std::shared_ptr<ProcessGroups>> running_; // UI thread only
    Id last_ = 0;
    WorkerThreads workers_; // last: joined before the sets above go
};
