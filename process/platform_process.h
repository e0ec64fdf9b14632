#pragma once

#include <QByteArray>
#include <QtGlobal>

class QProcess;

// What running a child program and ending it with everything it started takes on each
// platform. On Unix the child leads a process group of its own, watched by a watchdog that
// ends the group, and removes the files it was told of, should this program die first. On
// Windows the child runs without a console window, writes UTF-8 to its pipe, and sits in a
// job object (windows_job.h) that ends it with this program.
class ChildPlatform {
public:
    ChildPlatform() = default;
    ~ChildPlatform();
    ChildPlatform(const ChildPlatform &) = delete;
    ChildPlatform &operator=(const ChildPlatform &) = delete;

    // Before the start.
    void prepare(QProcess &process);
    // Once it runs, or once starting it failed (pid 0).
    void started(qint64 pid);
    // The file the child is writing now that must not outlive this program's death; empty
    // for none. Best effort: the child runs on unhindered when the watchdog can't be told.
    void tell_unfinished_file(const QByteArray &native_path);
    // A file of the program's own beside the child's run, in a folder of its own: should
    // this program die, the file goes and then the folder, if nothing else is left in it.
    // Unix only; best effort as above.
    void tell_run_file(const QByteArray &native_path);
    // Once it has been reaped.
    void reaped();

    // Ends the child's group (Unix) or job (Windows) at once; any thread.
    static void end_tree(qint64 pid);

private:
    qint64 pid_ = 0;
    int notice_ = -1;          // Unix: the program's end of the watchdog's channel
    int watchdog_notice_ = -1; // Unix: the watchdog's end, closed here once it is forked
};
