/*
 * Sorts the lines of a links file into accepted entries and refused lines, in the file's order and
 * with duplicates kept. The bytes are checked as UTF-8 before a line is looked at, so one bad byte
 * gives an error and no entries at all.
 */
#include "urls/links_file.h"

#include "urls/url_check.h"

#include <QFile>
#include <QFileInfo>

#include "text/utf8_check.h"

using namespace Qt::StringLiterals;

LinksFile parse_links(const QByteArray &bytes)
{
    LinksFile result;
    if (const auto bad = first_invalid_utf8(bytes)) {
        result.error = u"invalid UTF-8 at byte offset %1"_s.arg(*bad);
        return result;
    }
    const QString text = decode_checked_utf8(bytes);
    qsizetype line_number = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        ++line_number;
        const QString line = QStringView(text).mid(start, end - start).trimmed().toString();
        if (!line.isEmpty() && !line.startsWith(u'#')) {
            if (core::_is_valid_url(line))
                result.entries.append(line);
            else
                result.refused.append({line_number, line});
        }
        if (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return result;
}

LinksFile read_links_file(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        LinksFile result;
        result.error = QFileInfo(path).isDir() ? u"Is a directory"_s : file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll also returns normally after a failure; only error() tells a partial read from a
    // whole file.
    if (file.error() != QFileDevice::NoError) {
        LinksFile result;
        result.error = file.errorString();
        return result;
    }
    return parse_links(bytes);
}
