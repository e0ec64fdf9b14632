// The percentage finder against its definition: the first run of digits, optionally with a
// dot and more digits, directly followed by "%", in lines that hold "%" and "ETA".
#include "ytdlp/tool_output.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<double> expected;
    if (line.contains(u'%') && line.contains(u"ETA")) {
        static const QRegularExpression number(QStringLiteral("[0-9]+(?:\\.[0-9]+)?%"));
        const QRegularExpressionMatch match = number.match(line);
        bool ok = false;
        const double value = match.hasMatch() ? match.captured(0).chopped(1).toDouble(&ok) : 0;
        if (ok)
            expected = value;
    }
    if (progress_percent(line) != expected)
        std::abort();
    return 0;
}
