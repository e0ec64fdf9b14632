#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Writes a test's fixture file whole; false when it could not be.
inline bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A download folder for runs whose files no test looks at: the test process's own.
inline QString scratch_folder()
{
    static const QTemporaryDir dir;
    return dir.path();
}
