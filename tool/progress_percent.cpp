#include "tool/progress_percent.h"

namespace {

bool is_ascii_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype end_of_digits(QStringView line, qsizetype from)
{
    while (from < line.size() && is_ascii_digit(line[from]))
        ++from;
    return from;
}

} // namespace

// A scan instead of a regular expression: it runs for every line the tool writes.
std::optional<double> progress_percent(QStringView line)
{
    if (!line.contains(u'%') || !line.contains(u"ETA"))
        return std::nullopt;
    for (qsizetype start = 0; start < line.size();) {
        if (!is_ascii_digit(line[start])) {
            ++start;
            continue;
        }
        const qsizetype whole_end = end_of_digits(line, start);
        qsizetype number_end = -1;
        if (whole_end < line.size() && line[whole_end] == u'%') {
            number_end = whole_end;
        } else if (whole_end + 1 < line.size() && line[whole_end] == u'.' &&
                   is_ascii_digit(line[whole_end + 1])) {
            const qsizetype fraction_end = end_of_digits(line, whole_end + 1);
            if (fraction_end < line.size() && line[fraction_end] == u'%')
                number_end = fraction_end;
        }
        if (number_end >= 0) {
            bool ok = false;
            const double value = line.sliced(start, number_end - start).toDouble(&ok);
            return ok ? std::optional(value) : std::nullopt;
        }
        // A number starting later in the same run of digits would end where this one did.
        start = whole_end;
    }
    return std::nullopt;
}
