/*
 * Keeps one job per child pid, under a mutex, from child_started() to child_reaped().
 */
#include "process/windows_jobs.h"

bool WindowsJobs::child_started(DWORD pid)
{
    auto job = std::make_unique<WindowsJob>();
    const bool added = job->add(pid);
    std::lock_guard lock(mutex_);
    jobs_[pid] = std::move(job);
    return added;
}

void WindowsJobs::end_child_tree(DWORD pid)
{
    std::lock_guard lock(mutex_);
    if (const auto found = jobs_.find(pid); found != jobs_.end())
        found->second->end();
}

void WindowsJobs::child_reaped(DWORD pid)
{
    std::lock_guard lock(mutex_);
    // Destroying the job closes its handle, which ends whatever the child left running.
    jobs_.erase(pid);
}
