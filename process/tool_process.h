#pragma once

#include "process/process_groups.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// One invocation of a tool, started directly (no shell) in a process group of its own.
// It is always reaped: ending the object ends the whole group if it is still running.
class ToolProcess {
public:
    enum class Channels { merged, separate };

    ToolProcess(ProcessGroups &groups, Channels channels);
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // False when the tool could not be started; error() says why.
    bool start(const QString &program, const QStringList &arguments);
    QString error() const { return error_; }

    // Blocks until output arrives; false once the tool has ended (its last output may
    // still be waiting in read_output).
    bool wait_for_output();
    QByteArray read_output();
    QByteArray read_errors();

    // False when the time ran out first.
    bool wait_for_end(int msecs);
    // Ends the tool and everything it started, and reaps it.
    void end();

    // Only a normal exit with code 0 counts: a tool killed by a signal failed.
    bool succeeded() const;
    // Ended by a signal, whoever sent it.
    bool killed() const;

private:
    void forget();

    ProcessGroups &groups_;
    QProcess process_;
    qint64 pid_ = 0;
    QString error_;
};
