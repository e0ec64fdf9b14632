#include "progress_percent.h"

#include <QRegularExpression>

std::optional<double> progress_percent(QStringView line)
{
    if (!line.contains(u'%') || !line.contains(u"ETA"))
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("[0-9]+(?:\\.[0-9]+)?%"));
    const QRegularExpressionMatch match = number.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.capturedView(0).chopped(1).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
