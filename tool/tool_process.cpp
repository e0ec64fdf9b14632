/*
 * Runs one outside tool and keeps its process id in the shared ProcessGroups meanwhile, so that
 * ending the groups ends it too. After start() the output is read as it comes, and wait_for_end()
 * or end() takes the id out again. The destructor calls end(), which waits for the process to be
 * gone.
 */
#include "tool_process.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

ToolProcess::ToolProcess(ProcessGroups &groups, Channels channels) : groups_(groups)
{
    process_.setProcessChannelMode(channels == Channels::merged ? QProcess::MergedChannels
                                                                : QProcess::SeparateChannels);
#ifdef Q_OS_UNIX
    // Runs in the child before the tool does. The new group's number is the tool's pid, which is
    // how end_group() reaches it.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
}

ToolProcess::~ToolProcess()
{
    end();
}

bool ToolProcess::start(const QString &program, const QStringList &arguments)
{
    // Binary mode: text mode would drop the bare CRs between progress updates.
    process_.start(program, arguments, QIODevice::ReadOnly);
    if (!process_.waitForStarted(-1)) {
        error_ = process_.errorString();
        return false;
    }
    pid_ = process_.processId();
    // Refused once end_all() has run: that call could not have seen this tool, so it is ended
    // here.
    if (!groups_.add(pid_)) {
        end();
        error_ = QStringLiteral("the program is closing");
        return false;
    }
    return true;
}

bool ToolProcess::wait_for_output()
{
    return process_.waitForReadyRead(-1);
}

QByteArray ToolProcess::read_output()
{
    return process_.readAllStandardOutput();
}

QByteArray ToolProcess::read_errors()
{
    return process_.readAllStandardError();
}

bool ToolProcess::wait_for_end(int msecs)
{
    // waitForFinished() returns false for a process that has already ended, which would look like
    // a timeout.
    if (process_.state() == QProcess::NotRunning) {
        forget();
        return true;
    }
    const bool ended = process_.waitForFinished(msecs);
    if (ended)
        forget();
    return ended;
}

void ToolProcess::end()
{
    if (process_.state() != QProcess::NotRunning) {
        ProcessGroups::end_group(pid_ ? pid_ : process_.processId());
#ifndef Q_OS_UNIX
        process_.kill();
#endif
        process_.waitForFinished(-1);
    }
    forget();
}

bool ToolProcess::succeeded() const
{
    // The exit code means something only after a normal exit.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void ToolProcess::forget()
{
    // 0 marks an id already taken out, so repeated calls do no harm.
    if (pid_ != 0)
        groups_.remove(pid_);
    pid_ = 0;
}
