#include "platform_process.h"

#include <QProcess>

#ifdef Q_OS_WIN

#include <QProcessEnvironment>

#include <map>
#include <mutex>

#include <windows.h>

namespace {

std::mutex jobs_mutex;
std::map<qint64, HANDLE> jobs; // one job object a running tool

} // namespace

void prepare_tool_process(QProcess &process)
{
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NO_WINDOW; });
    // A console code page would otherwise turn every non-Latin title into a decoding error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    process.setProcessEnvironment(environment);
}

void tool_started(qint64 pid)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    if (HANDLE tool = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        AssignProcessToJobObject(job, tool);
        CloseHandle(tool);
    }
    std::lock_guard lock(jobs_mutex);
    jobs[pid] = job;
}

void end_tool_tree(qint64 pid)
{
    std::lock_guard lock(jobs_mutex);
    if (const auto found = jobs.find(pid); found != jobs.end())
        TerminateJobObject(found->second, 1);
}

void tool_reaped(qint64 pid)
{
    std::lock_guard lock(jobs_mutex);
    if (const auto found = jobs.find(pid); found != jobs.end()) {
        CloseHandle(found->second);
        jobs.erase(found);
    }
}

#else

#include <csignal>
#include <unistd.h>

void prepare_tool_process(QProcess &process)
{
    // The tool leads a group of its own, so ending the group ends ffmpeg started by it too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void tool_started(qint64) {}

void end_tool_tree(qint64 pid)
{
    if (::kill(static_cast<pid_t>(-pid), SIGKILL) != 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

void tool_reaped(qint64) {}

#endif
