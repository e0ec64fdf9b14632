#pragma once

// Windows only, and free of Qt, so that the wine test drives it as the program does.
#include "process/windows_job.h"

#include <map>
#include <memory>
#include <mutex>

// The job of each running child, by pid: a child joins its job as soon as it runs, and its
// job goes once it has been reaped. Any thread.
class WindowsJobs {
public:
    // False when the child could not be put into a job; it then runs on, unguarded.
    bool child_started(DWORD pid);
    // Ends the child and whatever it started; nothing for a pid that has no job.
    void end_child_tree(DWORD pid);
    void child_reaped(DWORD pid);

private:
    std::mutex mutex_;
    std::map<DWORD, std::unique_ptr<WindowsJob>> jobs_;
};
