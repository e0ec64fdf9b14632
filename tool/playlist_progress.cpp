/*
 * Follows the tool's place in a playlist from its item lines and scales a stream's percentage to
 * the whole list. Before the first such line the percentage passes through unchanged.
 */
#include "tool/playlist_progress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

void PlaylistProgress::note(const QString &line)
{
    static constexpr QStringView item_line = u"[download] Downloading item ";
    static const QRegularExpression item(u"^\\[download\\] Downloading item (\\d+) of (\\d+)$"_s);
    // Every progress line comes here: the expression only for the lines it can match.
    if (!line.startsWith(item_line))
        return;
    const QRegularExpressionMatch match = item.match(line);
    const qsizetype position = match.captured(1).toLongLong();
    const qsizetype size = match.captured(2).toLongLong();
    // A number too large for the conversion reads as 0 and is refused here, which keeps the last
    // good place.
    if (match.hasMatch() && position >= 1 && position <= size) {
        position_ = position;
        size_ = size;
    }
}

double PlaylistProgress::entry_percent(double stream_percent) const
{
    if (size_ <= 0)
        return stream_percent;
    // Item 3 of 4 at 50 percent: (200 + 50) / 4 = 62.5.
    return ((position_ - 1) * 100 + stream_percent) / double(size_);
}
