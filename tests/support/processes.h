#pragma once

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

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

// Reads the process's output line by line until one contains the text; false when the
// process ends or the time runs out first.
inline bool wait_for_line_containing(QProcess &process, const QString &text, int msecs)
{
    QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        while (process.canReadLine())
            if (QString::fromUtf8(process.readLine()).contains(text))
                return true;
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return false;
}

// Processes whose command line names the folder: a tool writing into it, and the ffmpeg it
// started. A zombie has no command line any more.
inline QStringList processes_naming(const QString &folder)
{
    QStringList found;
    for (QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
         it.hasNext();) {
        QFile cmdline(it.next() + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray arguments = cmdline.readAll();
        if (arguments.contains(folder.toUtf8()))
            found.append(QString::fromUtf8(QByteArray(arguments).replace('\0', ' ')));
    }
    return found;
}
