#pragma once

#include "process/platform_process.h"
#include "process/process_groups.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// One invocation of a child program, started directly (no shell), with whatever it starts
// kept together (a process group, a job object on Windows). It is always reaped: ending
// the object ends them all if they still run.
class ToolProcess {
public:
    enum class Channels { merged, separate };

    ToolProcess(ProcessGroups &groups, Channels channels);
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // False when the program could not be started; error() says why.
    bool start(const QString &program, const QStringList &arguments);
    QString error() const { return error_; }

    // Blocks until output arrives; false once the program has ended (its last output may
    // still be waiting in read_output).
    bool wait_for_output();
    QByteArray read_output();
    QByteArray read_errors();

    // The file the program is writing now, unfinished until the program moves on: removed
    // should the program not end by itself (ended here, killed by anyone, or left behind by
    // this program's death). Empty: none. A file that was there before it started is never
    // to be named here.
    void set_unfinished_file(const QString &path);

    // False when the time ran out first.
    bool wait_for_end(int msecs);
    // Ends the program and everything it started, and reaps it.
    void end();

    // Only a normal exit with code 0 counts: a program killed by a signal failed.
    bool succeeded() const;
    // Ended by a signal, whoever sent it.
    bool killed() const;

private:
    void forget();

    ProcessGroups &groups_;
    QProcess process_;
    ChildPlatform platform_;
    qint64 pid_ = 0;
    QString error_;
    QString unfinished_file_;
};
