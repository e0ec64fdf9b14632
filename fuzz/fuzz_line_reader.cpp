// The output reader: the same bytes in any chunking give the same lines, or the same
// error. The first byte picks where the chunks are cut.
#include "process/line_reader.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Result {
    QStringList lines;
    QString error;
};

Result read(QByteArrayView bytes, qsizetype piece)
{
    LineReader reader;
    Result result;
    bool ok = true;
    for (qsizetype at = 0; ok && at < bytes.size(); at += piece)
        ok = reader.feed(bytes.sliced(at, qMin(piece, bytes.size() - at)), result.lines);
    if (ok)
        reader.finish(result.lines);
    result.error = reader.error();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 7;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Result whole = read(bytes, qMax<qsizetype>(bytes.size(), 1));
    const Result chunked = read(bytes, piece);
    if (whole.error != chunked.error)
        std::abort();
    // On an error the lines before it may depend on where the chunks ended.
    if (whole.error.isEmpty() && whole.lines != chunked.lines)
        std::abort();
    for (const QString &line : whole.lines)
        if (line.contains(u'\n') || line.contains(u'\r'))
            std::abort();
    return 0;
}
