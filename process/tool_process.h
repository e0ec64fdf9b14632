#pragma once

#include "process/platform_process.h"
#include "process/process_groups.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// How one invocation ended: the one value its caller decides by.
enum class ToolOutcome {
    running,     // not started or not ended yet
    succeeded,   // exited by itself with code 0
    failed,      // exited by itself with another code
    killed,      // ended by anyone else: a signal, end() here, a wider set ending
    not_started, // could not be started at all; error() says why
    timed_out,   // wait_for_end's time ran out, and the caller ended it
    cancelled,   // its own set was ended (a Stop, a job cancelled), before or after it started
};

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

    // False when the program could not be started, or its set refused it (the outcome says
    // which); error() says why.
    bool start(const QString &program, const QStringList &arguments);
    QString error() const { return error_; }

    // Blocks until output arrives; false once the program has ended (its last output may
    // still be waiting in read_output).
    bool wait_for_output();
    // The same, for at most msecs: quiet when they passed with neither.
    enum class Output { arrived, quiet, ended };
    Output wait_for_output(int msecs);
    QByteArray read_output();
    QByteArray read_errors();

    // The file the program is writing now, unfinished until the program moves on: removed
    // should the program not end by itself (ended here, killed by anyone, or left behind by
    // this program's death). Empty: none. A file that was there before it started is never
    // to be named here.
    void set_unfinished_file(const QString &path);
    // A file of the caller's in a temporary folder of its own, written while the program
    // runs: should this program die, both go (Unix), as the unfinished file does.
    void set_run_file(const QString &path);

    // False when the time ran out first: the outcome is then timed_out, once ended.
    bool wait_for_end(int msecs);
    // Ends the program and everything it started, and reaps it.
    void end();

    // Only a normal exit with code 0 succeeded: a program killed by a signal did not.
    ToolOutcome outcome() const;

private:
    void forget();
    bool ended_by_signal() const;

    ProcessGroups &groups_;
    QProcess process_;
    ChildPlatform platform_;
    qint64 pid_ = 0;
    QString error_;
    QString unfinished_file_;
    bool started_ = false;
    bool not_started_ = false;
    bool refused_ = false;
    bool timed_out_ = false;
};
