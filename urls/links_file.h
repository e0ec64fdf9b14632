#pragma once

#include <QList>
#include <QString>

struct RefusedLine {
    qsizetype line_number = 0; // from 1, blank and comment lines counted
    QString text;              // trimmed
};

struct LinksFile {
    QString error; // empty when the file was read; otherwise why not
    QStringList entries;
    QList<RefusedLine> refused;
};

// Reads a links file: strict UTF-8, one URL per line, "#" comments and blank lines skipped.
LinksFile read_links_file(const QString &path);

// The same rules over bytes already in memory.
LinksFile parse_links(const QByteArray &bytes);
