/*
 * Wraps one kernel job object: the constructor makes it with kill-on-close set, add() puts a
 * running process into it, and end() or the closing of its handle ends its members.
 */
#include "process/windows_job.h"

WindowsJob::WindowsJob() : job_(CreateJobObjectW(nullptr, nullptr))
{
    if (!job_)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

WindowsJob::~WindowsJob()
{
    if (job_)
        CloseHandle(job_);
}

bool WindowsJob::add(DWORD pid)
{
    if (!job_)
        return false;
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, pid);
    if (!process)
        return false;
    const bool added = AssignProcessToJobObject(job_, process);
    // Membership does not depend on this handle, so it can be closed at once.
    CloseHandle(process);
    return added;
}

void WindowsJob::end()
{
    if (job_)
        TerminateJobObject(job_, ended_exit_code);
}
