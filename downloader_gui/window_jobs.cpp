#include "downloader_gui/window_jobs.h"

WindowJobs::~WindowJobs()
{
    shut_down();
    join_all();
}

WindowJobs::Id WindowJobs::start_job(std::unique_ptr<RunHost> host, Run run)
{
    const Id id = ++last_;
    auto tools = std::make_shared<ProcessGroups>(tools_);
    running_.emplace(id, tools);
    workers_.start([this, id, bridge = bridge_, host = std::shared_ptr<RunHost>(std::move(host)),
                    run = std::move(run), tools] {
        const std::function<void()> hand_over = run(*host, *tools);
        // Carried out only while the window is there, and then before anything else of
        // the window's runs: running_ lives as long as the window does.
        bridge.call([this, id, &hand_over] {
            running_.erase(id);
            hand_over();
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
