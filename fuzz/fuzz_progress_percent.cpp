// The percentage finder: a value is found only in lines with "%" and "ETA", and the value
// found is written in the line, directly followed by "%".
#include "tool/progress_percent.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<double> percent = progress_percent(line);
    if (!percent)
        return 0;
    if (!line.contains(u"ETA") || !line.contains(u'%') || *percent < 0)
        std::abort();
    bool written = false;
    for (qsizetype at = line.indexOf(u'%'); at >= 0 && !written; at = line.indexOf(u'%', at + 1)) {
        qsizetype start = at;
        while (start > 0 && (line[start - 1].isDigit() || line[start - 1] == u'.'))
            --start;
        for (qsizetype from = start; from < at && !written; ++from)
            written = line.mid(from, at - from).toDouble() == *percent;
    }
    if (!written)
        std::abort();
    return 0;
}
