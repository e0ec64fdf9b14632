#include "downloader_gui/window_jobs.h"

WindowJobs::~WindowJobs()
{
    shut_down();
    join_all();
}

WindowJobs::Id WindowJobs::start(std::unique_ptr<RunHost> host, Body body, Ended ended)
{
    const Id id = ++last_;
    auto tools = std::make_shared<ProcessGroups>(tools_);
    running_.emplace(id, tools);
    workers_.start([this, id, bridge = bridge_, host = std::shared_ptr<RunHost>(std::move(host)),
                    body = std::move(body), ended = std::move(ended), tools] {
        const JobOutcome outcome = body(*host, *tools);
        // Carried out only while the window is there, and then before anything else of
        // the window's runs: running_ lives as long as the window does.
        bridge.call([this, id, &ended, outcome] {
            running_.erase(id);
            ended(outcome);
        });
    });
    return id;
}

void WindowJobs::cancel(Id job)
{
    if (const auto found = running_.find(job); found != running_.end())
        found->second->end_all();
}

void WindowJobs::shut_down()
{
    bridge_.close();
    tools_.end_all();
}
