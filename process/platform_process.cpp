#include "process/platform_process.h"

#include <QProcess>

#ifdef Q_OS_WIN

#include "process/windows_jobs.h"

#include <QProcessEnvironment>

namespace {

WindowsJobs jobs; // of every running child

} // namespace

ChildPlatform::~ChildPlatform() = default;

void ChildPlatform::prepare(QProcess &process)
{
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= tool_creation_flags;
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromWCharArray(tool_encoding_variable),
                       QString::fromWCharArray(tool_encoding));
    process.setProcessEnvironment(environment);
}

void ChildPlatform::started(qint64 pid)
{
    pid_ = pid;
    if (pid != 0)
        jobs.child_started(DWORD(pid));
}

// The job ends the child with this program, but no watchdog outlives it to remove a file.
void ChildPlatform::tell_unfinished_file(const QByteArray &) {}
void ChildPlatform::tell_run_file(const QByteArray &) {}

void ChildPlatform::reaped()
{
    jobs.child_reaped(DWORD(pid_));
    pid_ = 0;
}

void ChildPlatform::end_tree(qint64 pid)
{
    jobs.end_child_tree(DWORD(pid));
}

#else

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// A pipe whose write end only this program holds, so that its end, however it comes
// (SIGKILL, a crash), is an end of file for every child's watchdog.
int lifeline[2] = {-1, -1};
std::once_flag lifeline_made;

// Notices on a child's channel: 'F' and a path (the file to remove), or 'F' alone (none);
// 'R' and a path (a run's file, to remove with its folder).
constexpr char file_notice = 'F';
constexpr char run_file_notice = 'R';

struct Watched {
    char file[PATH_MAX + 1] = "";
    char run_file[PATH_MAX + 1] = "";
};

void close_all_but(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (a > 0)
        ::close_range(0, unsigned(a) - 1, 0);
    if (b > a + 1)
        ::close_range(unsigned(a) + 1, unsigned(b) - 1, 0);
    ::close_range(unsigned(b) + 1, ~0U, 0);
}

// Takes every notice waiting on the channel; false once the program's end is closed.
bool take_notices(int notice, Watched &watched)
{
    for (;;) {
        char message[PATH_MAX + 2];
        const ssize_t got = ::recv(notice, message, sizeof message, MSG_DONTWAIT | MSG_TRUNC);
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (got == 0)
            return false;
        char *into = message[0] == run_file_notice ? watched.run_file : watched.file;
        // A path too long to hold is no file to remove: nothing rather than a wrong one.
        const size_t length = size_t(got) - 1;
        if ((message[0] != file_notice && message[0] != run_file_notice) ||
            size_t(got) > sizeof message - 1)
            into[0] = '\0';
        else {
            for (size_t i = 0; i < length; ++i)
                into[i] = message[i + 1];
            into[length] = '\0';
        }
    }
}

// The run's file, then its folder, which goes only if nothing else is in it. The file may
// not have been written yet.
void remove_run_file(char (&path)[PATH_MAX + 1])
{
    if (path[0] == '\0')
        return;
    ::unlink(path);
    size_t slash = 0;
    for (size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/')
            slash = i;
    if (slash == 0)
        return;
    path[slash] = '\0';
    ::rmdir(path);
}

// The watchdog, forked by the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void watch(pid_t child, int lifeline_end, int notice)
{
    // It ends with the child; PR_SET_PDEATHSIG fires when the thread that forked it ends,
    // which is the child's only thread here. It must hold no other file: the child's pipes
    // would stay open, and QProcess waits for its start pipe to close.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != child)
        ::_exit(0);
    close_all_but(lifeline_end, notice);
    // Out of the child's group, so that ending the group below doesn't end the watchdog
    // before it has removed the file.
    ::setpgid(0, 0);
    Watched files;
    bool notices_open = notice >= 0;
    for (;;) {
        pollfd watched[2] = {{lifeline_end, POLLIN, 0}, {notice, POLLIN, 0}};
        if (::poll(watched, notices_open ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (notices_open && watched[1].revents != 0)
            notices_open = take_notices(notice, files);
        if (watched[0].revents != 0)
            break; // nobody writes to the lifeline: this program is gone
    }
    // The last notices may have come with the program's end.
    if (notices_open)
        take_notices(notice, files);
    // The child still runs, or this would have died with it. From now on it must not.
    ::prctl(PR_SET_PDEATHSIG, 0);
    ::kill(-child, SIGKILL);
    // Once the child is gone nothing of it writes the file again; a second is plenty.
    for (int tries = 0; tries < 1000 && ::getppid() == child; ++tries) {
        const timespec millisecond{0, 1'000'000};
        ::nanosleep(&millisecond, nullptr);
    }
    if (files.file[0] != '\0')
        ::unlink(files.file);
    remove_run_file(files.run_file);
    ::_exit(0);
}

// In the child between fork and exec: only async-signal-safe calls.
void lead_group_with_watchdog(int lifeline_end, int notice)
{
    // The child leads a group of its own, so ending the group ends ffmpeg started by it too.
    ::setpgid(0, 0);
    if (lifeline_end < 0)
        return;
    const pid_t child = ::getpid();
    if (::fork() == 0)
        watch(child, lifeline_end, notice);
    // The child goes on to exec, also when no watchdog could be made.
}

} // namespace

ChildPlatform::~ChildPlatform()
{
    for (const int fd : {notice_, watchdog_notice_})
        if (fd >= 0)
            ::close(fd);
}

void ChildPlatform::prepare(QProcess &process)
{
    std::call_once(lifeline_made, [] {
        if (::pipe2(lifeline, O_CLOEXEC) != 0)
            lifeline[0] = lifeline[1] = -1;
    });
    // Messages keep their bounds, and a send never raises SIGPIPE or blocks.
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) == 0) {
        notice_ = channel[0];
        watchdog_notice_ = channel[1];
    }
    process.setChildProcessModifier([lifeline_end = lifeline[0], notice = watchdog_notice_] {
        lead_group_with_watchdog(lifeline_end, notice);
    });
}

void ChildPlatform::started(qint64 pid)
{
    pid_ = pid;
    if (watchdog_notice_ >= 0)
        ::close(watchdog_notice_);
    watchdog_notice_ = -1;
}

void ChildPlatform::tell_unfinished_file(const QByteArray &native_path)
{
    if (notice_ < 0)
        return;
    const QByteArray message = file_notice + native_path;
    ::send(notice_, message.constData(), size_t(message.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void ChildPlatform::tell_run_file(const QByteArray &native_path)
{
    if (notice_ < 0)
        return;
    const QByteArray message = run_file_notice + native_path;
    ::send(notice_, message.constData(), size_t(message.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void ChildPlatform::reaped()
{
    pid_ = 0;
}

void ChildPlatform::end_tree(qint64 pid)
{
    if (::kill(static_cast<pid_t>(-pid), SIGKILL) != 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

#endif
