#include "ytdlp/tool_output.h"

#include <QRegularExpression>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

struct SignText {
    const char16_t *text;
    FailureSign sign;
};

const SignText sign_texts[] = {
    {u"HTTP Error 403", FailureSign::http_forbidden},
    {u"Requested format is not available", FailureSign::format_unavailable},
    {u"nsig extraction failed", FailureSign::signature_failed},
    {u"Signature extraction failed", FailureSign::signature_failed},
    // An error says "Unable to extract …", a warning "unable to extract …".
    {u"nable to extract ", FailureSign::unable_to_extract},
    {u"Failed to extract any player response", FailureSign::no_player_response},
    // Capitalised by the tool: "Only images are available for download. use --list-formats".
    {u"Only images are available for download", FailureSign::only_images},
    {u"No supported JavaScript runtime could be found", FailureSign::no_javascript_runtime},
    {u"Sign in to confirm you", FailureSign::sign_in},
    {u"n challenge solving failed", FailureSign::challenge_failed},
    {u"Signature solving failed", FailureSign::challenge_failed},
    {u"No space left on device", FailureSign::disk_full},
    {u"cookies are no longer valid", FailureSign::cookies_expired},
    {u"Failed to decrypt with DPAPI", FailureSign::cookies_unreadable},
    {u"cannot decrypt v10 cookies", FailureSign::cookies_unreadable},
    {u"cannot decrypt v11 cookies", FailureSign::cookies_unreadable},
    {u"secretstorage not available", FailureSign::cookies_unreadable},
    {u"Could not copy Chrome cookie database", FailureSign::cookies_locked},
    {u" cookies database in ", FailureSign::no_browser_profile},
    {u"skipping cookie file entry", FailureSign::cookie_entry_skipped},
};

constexpr QStringView error_marker = u"ERROR:";
// Every record template of the program's starts with a JSON array.
constexpr QStringView record_announcement = u"[info] Writing '[\"";
constexpr QStringView download_start = u"[download] ";
constexpr QStringView filtered = u" does not pass filter (";
constexpr QStringView filtered_end = u"), skipping ..";
constexpr QStringView item_start = u"[download] Downloading item ";
// "WARNING: skipping cookie file entry due to invalid length 1: '<the line>'".
constexpr QStringView skipped_cookie = u"skipping cookie file entry";
constexpr QStringView no_such_playlist = u"YouTube said: The playlist does not exist.";

std::optional<PlaylistItem> playlist_item(const QString &line)
{
    static const QRegularExpression item(u"^\\[download\\] Downloading item (\\d+) of (\\d+)$"_s);
    // Every progress line comes here: the expression only for the lines it can match.
    if (!line.startsWith(item_start))
        return std::nullopt;
    const QRegularExpressionMatch match = item.match(line);
    const qsizetype position = match.captured(1).toLongLong();
    const qsizetype size = match.captured(2).toLongLong();
    if (!match.hasMatch() || position < 1 || position > size)
        return std::nullopt;
    return PlaylistItem{.position = position, .size = size};
}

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

OutputLine read_output_line(const QString &line)
{
    OutputLine read;
    read.quiet = line.startsWith(u"[MetadataParser] ") || line.startsWith(record_announcement);
    // The title may hold the words too; the filter, the program's own, never does.
    if (line.startsWith(download_start) && line.endsWith(filtered_end)) {
        if (const qsizetype at = line.lastIndexOf(filtered); at >= download_start.size())
            read.passed_over = line.sliced(download_start.size(), at - download_start.size());
    }
    read.percent = progress_percent(line);
    read.item = playlist_item(line);
    // The reason stays; the entry, whatever follows it, goes.
    if (const qsizetype at = line.indexOf(skipped_cookie); at >= 0) {
        const qsizetype entry = line.indexOf(u": "_s, at + skipped_cookie.size());
        read.shown_instead = line.left(entry < 0 ? at + skipped_cookie.size() : entry);
    }
    const QString &shown = read.shown_instead ? *read.shown_instead : line;
    if (const qsizetype at = shown.indexOf(error_marker); at >= 0)
        read.error = shown.sliced(at);
    read.no_such_playlist = line.startsWith(error_marker) && line.endsWith(no_such_playlist);
    for (const SignText &sign : sign_texts) {
        if (line.contains(QStringView(sign.text)))
            read.signs.append(sign.sign);
    }
    return read;
}

namespace {

// A version's day and what follows it (a nightly's time, a release's revision), if it is one.
struct Version {
    QDate day;
    QString after_day;
};

std::optional<Version> version_of(const QString &version)
{
    // A nightly build adds the time it was built (".232755").
    static const QRegularExpression form(u"^(\\d{4})\\.(\\d{2})\\.(\\d{2})(?:\\.(\\d{1,6}))?$"_s);
    const QRegularExpressionMatch match = form.match(version);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return Version{day, match.captured(4)};
}

} // namespace

std::optional<QDate> yt_dlp_release_date(const QString &version)
{
    const std::optional<Version> read = version_of(version);
    return read ? std::optional(read->day) : std::nullopt;
}

std::optional<YtDlpChannel> yt_dlp_channel_of(const QString &version)
{
    const std::optional<Version> read = version_of(version);
    if (!read)
        return std::nullopt;
    return read->after_day.size() == 6 ? YtDlpChannel::nightly : YtDlpChannel::stable;
}

bool built_after(const QString &a, const QString &b)
{
    const std::optional<Version> first = version_of(a);
    const std::optional<Version> second = version_of(b);
    if (!first || !second)
        return false;
    if (first->day != second->day)
        return first->day > second->day;
    return first->after_day.toInt() > second->after_day.toInt();
}
