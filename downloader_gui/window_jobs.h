#pragma once

#include "downloader_gui/bridge.h"
#include "downloader_gui/worker_threads.h"

#include "jobs/job_result.h"
#include "jobs/run_host.h"
#include "process/process_groups.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

// The window's background work, in one place. A job is a body run on a thread of its own,
// with a host to report through and a process set of its own, nested in the window's. It
// is started, cancelled by one call (which ends its tools, as Stop does), and ends once:
// its body returns its result, and the window's end of it takes the result on the UI thread
// unless the window has gone by then. shut_down() ends every job's tools and closes the
// bridge, so that no step and no ending reaches the window after it; the threads are joined
// before this object goes.
class WindowJobs {
public:
    using Id = quint64;
    // Background thread: reports through the host, starts its tools in the set given.
    template <class T>
    using Body = std::function<JobResult<T>(RunHost &host, ProcessGroups &tools)>;
    // UI thread, once the body has returned.
    template <class T> using Ended = std::function<void(JobResult<T>)>;

    explicit WindowJobs(Bridge bridge) : bridge_(std::move(bridge)) {}
    ~WindowJobs();
    WindowJobs(const WindowJobs &) = delete;
    WindowJobs &operator=(const WindowJobs &) = delete;

    // UI thread. The job's number, for cancel(). T is what the job hands back (void: its
    // outcome alone).
    template <class T> Id start(std::unique_ptr<RunHost> host, Body<T> body, Ended<T> ended)
    {
        return start_job(std::move(host), [body = std::move(body), ended = std::move(ended)](
                                              RunHost &host, ProcessGroups &tools) {
            return std::function<void()>([ended, result = body(host, tools)] { ended(result); });
        });
    }
    // UI thread. Ends the job's tools and refuses it new ones; the job then ends, as a rule
    // cancelled. A job that has ended, or was never started, is left alone.
    void cancel(Id job);
    // UI thread.
    void shut_down();
    // Waits for every job's thread; after shut_down(), none waits for long.
    void join_all() { workers_.join_all(); }

private:
    // Background thread: runs the body, and gives the step that hands its result to the
    // window's end of the job.
    using Run = std::function<std::function<void()>(RunHost &host, ProcessGroups &tools)>;
    Id start_job(std::unique_ptr<RunHost> host, Run run);

    Bridge bridge_;
    ProcessGroups tools_;                                  // every child program of every job
    std::map<Id, std::shared_ptr<ProcessGroups>> running_; // UI thread only
    Id last_ = 0;
    WorkerThreads workers_; // last: joined before the sets above go
};
