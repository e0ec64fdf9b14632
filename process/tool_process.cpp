#include "process/tool_process.h"

#include "process/platform_process.h"

ToolProcess::ToolProcess(ProcessGroups &groups, Channels channels) : groups_(groups)
{
    process_.setProcessChannelMode(channels == Channels::merged ? QProcess::MergedChannels
                                                                : QProcess::SeparateChannels);
    prepare_tool_process(process_);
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
    tool_started(pid_);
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
        end_tool_tree(pid_ ? pid_ : process_.processId());
        process_.kill();
        process_.waitForFinished(-1);
    }
    forget();
}

bool ToolProcess::succeeded() const
{
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

bool ToolProcess::killed() const
{
    return process_.exitStatus() == QProcess::CrashExit;
}

void ToolProcess::forget()
{
    if (pid_ != 0) {
        groups_.remove(pid_);
        tool_reaped(pid_);
    }
    pid_ = 0;
}
