/*
 * Runs one child program through QProcess and turns the way it ended into a ToolOutcome. start()
 * launches it and enters its pid in the shared ProcessGroups; the caller then reads output and
 * calls wait_for_end() or end(). Both come to forget() once the child is gone, which takes the pid
 * out again and clears away an unfinished file. outcome() decides by the flags set on the way and
 * QProcess's exit status.
 */
#include "process/tool_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

ToolProcess::ToolProcess(ProcessGroups &groups, Channels channels) : groups_(groups)
{
    process_.setProcessChannelMode(channels == Channels::merged ? QProcess::MergedChannels
                                                                : QProcess::SeparateChannels);
    platform_.prepare(process_);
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
        platform_.started(0);
        not_started_ = true;
        error_ = process_.errorString();
        return false;
    }
    started_ = true;
    pid_ = process_.processId();
    platform_.started(pid_);
    if (!groups_.add(pid_)) {
        refused_ = true;
        // The child already runs when the set refuses it, so it has to be ended here. refused_
        // keeps outcome() from reading its exit code, should it have finished first.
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

ToolProcess::Output ToolProcess::wait_for_output(int msecs)
{
    // waitForReadyRead() returns false both for a timeout and for an end; the deadline helps tell
    // them apart.
    const QDeadlineTimer deadline(msecs);
    if (process_.waitForReadyRead(msecs))
        return Output::arrived;
    // Ended, or its output closed, before the time was up: nothing more comes.
    return process_.state() != QProcess::NotRunning && deadline.hasExpired() ? Output::quiet
                                                                             : Output::ended;
}

QByteArray ToolProcess::read_output()
{
    return process_.readAllStandardOutput();
}

QByteArray ToolProcess::read_errors()
{
    return process_.readAllStandardError();
}

void ToolProcess::set_unfinished_file(const QString &path)
{
    unfinished_file_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    platform_.tell_unfinished_file(QFile::encodeName(unfinished_file_));
}

void ToolProcess::set_run_file(const QString &path)
{
    platform_.tell_run_file(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
}

bool ToolProcess::wait_for_end(int msecs)
{
    // waitForFinished() returns false for a process that is not running, which would be taken for
    // a timeout below.
    if (process_.state() == QProcess::NotRunning) {
        forget();
        return true;
    }
    const bool ended = process_.waitForFinished(msecs);
    if (ended)
        forget();
    else
        timed_out_ = true;
    return ended;
}

void ToolProcess::end()
{
    if (process_.state() != QProcess::NotRunning) {
        // The tree goes first, then the child itself; the unlimited wait reaps it before forget()
        // drops its pid.
        ChildPlatform::end_tree(pid_ ? pid_ : process_.processId());
        process_.kill();
        process_.waitForFinished(-1);
    }
    forget();
}

ToolOutcome ToolProcess::outcome() const
{
    if (not_started_)
        return ToolOutcome::not_started;
    if (!started_ || process_.state() != QProcess::NotRunning)
        return ToolOutcome::running;
    // A program that ended by itself ended its own way, however late a stop came.
    if (!refused_ && !ended_by_signal())
        return process_.exitCode() == 0 ? ToolOutcome::succeeded : ToolOutcome::failed;
    // Asked before timed_out_, so a stop outranks a timeout when both happened.
    if (groups_.ending())
        return ToolOutcome::cancelled;
    return timed_out_ ? ToolOutcome::timed_out : ToolOutcome::killed;
}

bool ToolProcess::ended_by_signal() const
{
    return process_.exitStatus() == QProcess::CrashExit;
}

void ToolProcess::forget()
{
    // A pid of 0 means never started or already forgotten, so a repeated call, as from end() and
    // then the destructor, does nothing more.
    if (pid_ != 0) {
        groups_.remove(pid_);
        platform_.reaped();
        // A program that exits by itself, with any code, keeps what it wrote.
        if (ended_by_signal() && !unfinished_file_.isEmpty())
            QFile::remove(unfinished_file_);
        unfinished_file_.clear();
    }
    pid_ = 0;
}
