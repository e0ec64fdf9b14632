#pragma once

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>

// True while the process runs; a zombie waiting to be reaped runs nothing any more.
inline bool process_exists(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    return !fields.mid(fields.lastIndexOf(')') + 2, 1).startsWith('Z');
}

// The pids a stand-in tool wrote, one a line.
inline QList<qint64> pids_in(const QString &path)
{
    QList<qint64> pids;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                pids.append(line.trimmed().toLongLong());
    }
    return pids;
}

// Reads a program's echoed log line by line until one contains the text. Empty once it has
// come; else what came instead: a failed entry's line (so that a run gone wrong ends the
// wait at once), the program's end, or nothing in time.
inline QString wait_for_log_line(QProcess &process, const QString &text, int msecs)
{
    QDeadlineTimer deadline(msecs);
    for (;;) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.contains(text))
                return {};
            if (line.startsWith(QStringLiteral("✗")))
                return QStringLiteral("waiting for \"%1\", an entry failed: %2").arg(text, line);
        }
        if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
            return QStringLiteral("waiting for \"%1\", %2")
                .arg(text, process.state() == QProcess::NotRunning
                               ? QStringLiteral("the program ended")
                               : QStringLiteral("nothing within %1 s").arg(msecs / 1000));
    }
}

// What each process in /proc holds in the file of this name ("cmdline", "stat");
// processes that ended meanwhile are left out.
inline QByteArrayList each_process(const QString &file_name)
{
    QByteArrayList found;
    for (QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
         it.hasNext();) {
        QFile file(it.next() + u'/' + file_name);
        if (file.open(QIODevice::ReadOnly))
            found.append(file.readAll());
    }
    return found;
}

inline QString command_line_of(QByteArray arguments)
{
    return QString::fromUtf8(arguments.replace('\0', ' ').trimmed());
}

// Processes whose command line names the folder: a tool writing into it, and the ffmpeg it
// started. A zombie has no command line any more.
inline QStringList processes_naming(const QString &folder)
{
    QStringList found;
    for (const QByteArray &arguments : each_process(QStringLiteral("cmdline")))
        if (arguments.contains(folder.toUtf8()))
            found.append(command_line_of(arguments));
    return found;
}

// This process's children that still run: a tool started by the code under test, or
// whatever a fault left running.
inline QList<qint64> running_children()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QList<qint64> children;
    for (const QByteArray &fields : each_process(QStringLiteral("stat"))) {
        // pid (name) state ppid ...: the name may hold spaces and parentheses.
        const QList<QByteArray> after_name = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (after_name.size() > 1 && after_name[0] != "Z" && after_name[1] == self)
            children.append(fields.left(fields.indexOf(' ')).toLongLong());
    }
    return children;
}

// This process's children that have ended and were not waited for.
inline QList<qint64> zombie_children()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QList<qint64> zombies;
    for (const QByteArray &fields : each_process(QStringLiteral("stat"))) {
        const QList<QByteArray> after_name = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (after_name.size() > 1 && after_name[0] == "Z" && after_name[1] == self)
            zombies.append(fields.left(fields.indexOf(' ')).toLongLong());
    }
    return zombies;
}

// Kills each running child with its process group, but those spared; says what they were.
inline QStringList kill_running_children(const QList<qint64> &spared = {})
{
    QStringList killed;
    for (const qint64 pid : running_children()) {
        if (spared.contains(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        killed.append(
            command_line_of(cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray()));
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);
    }
    return killed;
}
