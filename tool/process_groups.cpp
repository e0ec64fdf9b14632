#include "process_groups.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

bool ProcessGroups::add(qint64 pid)
{
    std::lock_guard lock(mutex_);
    if (ending_)
        return false;
    pids_.insert(pid);
    return true;
}

void ProcessGroups::remove(qint64 pid)
{
    std::lock_guard lock(mutex_);
    pids_.erase(pid);
}

void ProcessGroups::end_all()
{
    std::lock_guard lock(mutex_);
    ending_ = true;
    for (const qint64 pid : pids_)
        end_group(pid);
}

void ProcessGroups::end_group(qint64 pid)
{
#ifdef Q_OS_UNIX
    // The tool leads a group of its own, so ffmpeg started by it goes too.
    if (::kill(static_cast<pid_t>(-pid), SIGKILL) != 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
#else
    Q_UNUSED(pid);
#endif
}
