#include "process/platform_process.h"

#include <QProcess>

#ifdef Q_OS_WIN

#include "process/windows_job.h"

#include <QProcessEnvironment>

#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex jobs_mutex;
std::map<qint64, std::unique_ptr<WindowsJob>> jobs; // one a running tool

} // namespace

void prepare_tool_process(QProcess &process)
{
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= tool_creation_flags;
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromWCharArray(tool_encoding_variable),
                       QString::fromWCharArray(tool_encoding));
    process.setProcessEnvironment(environment);
}

void tool_started(qint64 pid)
{
    auto job = std::make_unique<WindowsJob>();
    job->add(DWORD(pid));
    std::lock_guard lock(jobs_mutex);
    jobs[pid] = std::move(job);
}

void end_tool_tree(qint64 pid)
{
    std::lock_guard lock(jobs_mutex);
    if (const auto found = jobs.find(pid); found != jobs.end())
        found->second->end();
}

void tool_reaped(qint64 pid)
{
    std::lock_guard lock(jobs_mutex);
    jobs.erase(pid);
}

#else

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A pipe whose write end only this program holds, so that its end, however it comes
// (SIGKILL, a crash), is an end of file for every tool's watchdog.
int lifeline[2] = {-1, -1};
std::once_flag lifeline_made;

// In the child between fork and exec: only async-signal-safe calls.
void lead_group_with_watchdog(int read_end)
{
    // The tool leads a group of its own, so ending the group ends ffmpeg started by it too.
    ::setpgid(0, 0);
    if (read_end < 0)
        return;
    const pid_t tool = ::getpid();
    if (::fork() != 0)
        return; // the tool goes on to exec, also when no watchdog could be made
    // The watchdog. It ends with the tool; PR_SET_PDEATHSIG fires when the thread that
    // forked it ends, which is the tool's only thread here. It must hold no other file:
    // the tool's pipes would stay open, and QProcess waits for its start pipe to close.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != tool)
        ::_exit(0);
    if (read_end > 0)
        ::close_range(0, unsigned(read_end) - 1, 0);
    ::close_range(unsigned(read_end) + 1, ~0U, 0);
    char byte;
    while (::read(read_end, &byte, 1) < 0 && errno == EINTR) {
    }
    // The program is gone, and the tool still runs (or this would have died with it).
    ::kill(-tool, SIGKILL);
    ::_exit(0);
}

} // namespace

void prepare_tool_process(QProcess &process)
{
    std::call_once(lifeline_made, [] {
        if (::pipe2(lifeline, O_CLOEXEC) != 0)
            lifeline[0] = lifeline[1] = -1;
    });
    process.setChildProcessModifier(
        [read_end = lifeline[0]] { lead_group_with_watchdog(read_end); });
}

void tool_started(qint64) {}

void end_tool_tree(qint64 pid)
{
    if (::kill(static_cast<pid_t>(-pid), SIGKILL) != 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

void tool_reaped(qint64) {}

#endif
