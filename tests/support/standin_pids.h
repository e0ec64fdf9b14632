#pragma once

#include "tests/support/processes.h"

#include <QTemporaryDir>

#include <algorithm>

// While in scope, the stand-in tool writes its pid and its child's into a file of its own
// (STANDIN_PID_FILE), so that a test can see what ran and that nothing is left running.
class StandinPids {
public:
    StandinPids() { qputenv("STANDIN_PID_FILE", path_.toLocal8Bit()); }
    // An outer one's file is in force again.
    ~StandinPids()
    {
        if (outer_.isEmpty())
            qunsetenv("STANDIN_PID_FILE");
        else
            qputenv("STANDIN_PID_FILE", outer_);
    }
    StandinPids(const StandinPids &) = delete;
    StandinPids &operator=(const StandinPids &) = delete;

    QString path() const { return path_; }
    QList<qint64> pids() const { return pids_in(path_); }
    bool all_gone() const
    {
        const QList<qint64> all = pids();
        return std::none_of(all.cbegin(), all.cend(), process_exists);
    }

private:
    QByteArray outer_ = qgetenv("STANDIN_PID_FILE");
    QTemporaryDir dir_;
    QString path_ = dir_.filePath(QStringLiteral("pids"));
};
