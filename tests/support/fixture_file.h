#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes a test's fixture file whole; false when it could not be.
inline bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
