/*
 * Splits a byte stream into decoded lines, holding back an unfinished line until its end arrives
 * in a later feed() or finish() is called. UTF-8 is checked per whole line, so a character cut by
 * a chunk border is no error.
 */
#include "process/line_reader.h"

#include "text/utf8_check.h"

using namespace Qt::StringLiterals;

bool LineReader::take_line(QByteArrayView tail, QStringList &lines)
{
    QByteArrayView line = tail;
    if (!partial_.isEmpty()) {
        partial_.append(tail);
        line = partial_;
    }
    if (const auto bad = first_invalid_utf8(line)) {
        // After "ab\n", a bad second byte in the next line is reported at 3 + 1 = 4.
        error_ =
            u"invalid UTF-8 in the tool's output at byte offset %1"_s.arg(partial_offset_ + *bad);
        return false;
    }
    lines.append(decode_checked_utf8(line));
    partial_.clear();
    return true;
}

bool LineReader::feed(QByteArrayView chunk, QStringList &lines)
{
    if (failed())
        return false;
    qsizetype start = 0;
    const qsizetype size = chunk.size();
    // "a\r" then "\nb" gives "a" and a partial "b", with no empty line between; an empty chunk
    // keeps the flag.
    if (after_cr_ && size > 0) {
        after_cr_ = false;
        if (chunk[0] == '\n')
            start = 1;
    }
    partial_offset_ = partial_.isEmpty() ? consumed_ + start : partial_offset_;
    for (qsizetype at = start; at < size; ++at) {
        const char byte = chunk[at];
        if (byte != '\n' && byte != '\r')
            continue;
        if (!take_line(chunk.sliced(start, at - start), lines))
            return false;
        if (byte == '\r') {
            if (at + 1 < size && chunk[at + 1] == '\n')
                ++at;
            else if (at + 1 == size)
                after_cr_ = true;
        }
        start = at + 1;
        partial_offset_ = consumed_ + start;
    }
    partial_.append(chunk.sliced(start));
    consumed_ += size;
    return true;
}

bool LineReader::finish(QStringList &lines)
{
    if (failed())
        return false;
    if (partial_.isEmpty())
        return true;
    // Moved out first, because take_line() would append the tail to a partial_ still holding it.
    const QByteArray last = std::exchange(partial_, {});
    return take_line(last, lines);
}
