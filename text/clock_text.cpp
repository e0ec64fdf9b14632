/*
 * Builds minutes and seconds first, then prefixes hours from 3600 seconds up.
 */
#include "text/clock_text.h"

using namespace Qt::StringLiterals;

QString clock_text(qint64 seconds)
{
    const QString minutes_seconds =
        u"%1:%2"_s.arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    if (seconds < 3600)
        return minutes_seconds;
    // For 3723, "2:03" is padded to "02:03", giving "1:02:03".
    return u"%1:%2"_s.arg(seconds / 3600).arg(minutes_seconds.rightJustified(5, u'0'));
}
