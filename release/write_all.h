#pragma once

#include <QByteArrayView>
#include <QFile>

// Writes all of bytes, or fails with the file's error string saying why. A full disk first
// takes part of a write, and Qt then reports the short count with no error at all; the
// next write of the rest is refused with the system's reason ("No space left on device").
inline bool write_all(QFile &file, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qint64 written = file.write(bytes.data() + at, bytes.size() - at);
        if (written <= 0)
            return false;
        at += written;
    }
    return true;
}
