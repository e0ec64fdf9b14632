#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns a child program's output, chunk by chunk as it arrives, into lines. LF, CR LF and CR each
// end a line; a partial line is carried to the next chunk, so any chunking of the same
// bytes gives the same lines. The bytes must be strict UTF-8; the first invalid byte stops
// the reader with an error that names its offset in the stream.
class LineReader {
public:
    // Appends the lines completed by this chunk; false once the output is not valid UTF-8.
    bool feed(QByteArrayView chunk, QStringList &lines);
    // Appends the last line if it had no line end; false on invalid UTF-8.
    bool finish(QStringList &lines);

    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }

private:
    bool take_line(QByteArrayView tail, QStringList &lines);

    QByteArray partial_;
    qint64 partial_offset_ = 0; // where the partial line starts in the stream
    qint64 consumed_ = 0;       // bytes of the stream seen so far
    bool after_cr_ = false;     // the last chunk ended in CR: a leading LF belongs to it
    QString error_;
};
