/*
 * Builds the arguments that list a playlist, parses each printed line into a PlaylistEntry, and
 * words the messages for links that have no list to choose from. The template decides which JSON
 * fields are there for playlist_entry_of and unavailable_of to read, so a field read there must be
 * named in it too. Lines are parsed independently, with no state kept between them.
 */
#include "ytdlp/playlist_listing.h"

#include "urls/playlist_link.h"
#include "urls/url_check.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The fields as yt-dlp names them; "%()j" of a set of fields writes one JSON object.
constexpr char16_t entry_template[] =
    u"%(.{playlist_index,id,title,duration,availability,live_status})j";

bool is_service_id(const QString &id)
{
    if (id.isEmpty())
        return false;
    // The ASCII test is needed because isLetterOrNumber() also accepts letters and digits of other
    // scripts, such as "é".
    for (const QChar c : id)
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == u'_' || c == u'-'))
            return false;
    return true;
}

QString one_line(const QString &title)
{
    QString line = title;
    // simplified() alone would leave control characters that aren't whitespace, such as U+0001.
    // Turned into spaces first, they are trimmed or merged with the rest: "a\tb\n" becomes "a b".
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return line.simplified();
}

// What keeps the entry from being downloaded, in the form's words. A private or deleted
// video is listed under a title of the service's own, with nothing else said about it.
QString unavailable_of(const QJsonObject &entry)
{
    const QString title = entry.value(u"title").toString();
    const QString availability = entry.value(u"availability").toString();
    const QString live_status = entry.value(u"live_status").toString();
    // The first match wins, so the order decides what is shown: a members-only stream that is live
    // now reads "members only".
    if (title == u"[Private video]" || availability == u"private")
        return u"private"_s;
    if (title == u"[Deleted video]")
        return u"deleted"_s;
    if (availability == u"subscriber_only")
        return u"members only"_s;
    if (live_status == u"is_live")
        return u"live"_s;
    if (live_status == u"is_upcoming")
        return u"upcoming"_s;
    // A missing field reads as an empty string and matches none of the tests, so an entry with
    // nothing known against it counts as downloadable.
    return {};
}

} // namespace

QStringList playlist_listing_arguments(const Invocation &invocation, const QString &playlist_link)
{
    return invocation_arguments(invocation)
           << u"--flat-playlist"_s << u"--lazy-playlist"_s << u"--print"_s
           << QString::fromUtf16(entry_template) << u"--"_s << playlist_link;
}

std::optional<PlaylistEntry> playlist_entry_of(const QString &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject entry = document.object();
    // Whole numbers, as 2023.03.04 writes some durations ("205.0").
    const double index = entry.value(u"playlist_index").toDouble(-1);
    const QString id = entry.value(u"id").toString();
    // A missing or non-numeric index has become -1 and fails here. The range is checked before the
    // conversion below, as converting a double that int can't hold is undefined. 2.0 passes, 2.5
    // fails the floor test.
    if (index < 1 || index > std::numeric_limits<int>::max() || index != std::floor(index) ||
        !is_service_id(id))
        return std::nullopt;
    PlaylistEntry listed{.index = int(index),
                         .id = id,
                         .title = one_line(entry.value(u"title").toString()),
                         .unavailable = unavailable_of(entry)};
    // The default of -1 leaves a missing duration unset, distinct from a real 0. Fractions are
    // rounded, so 205.5 gives 206; a duration out of range is dropped while the entry is kept.
    if (const double seconds = entry.value(u"duration").toDouble(-1);
        seconds >= 0 && seconds <= std::numeric_limits<int>::max())
        listed.duration_seconds = int(std::lround(seconds));
    return listed;
}

QString empty_listing_text(EmptyListing why, const QString &url)
{
    switch (why) {
    case EmptyListing::no_videos:
        return u"The playlist has no videos to choose from."_s;
    case EmptyListing::no_such_playlist:
        return u"The video service has no such playlist: check that the link was copied whole. "
               u"A private playlist is listed only with its owner's cookies (under "
               u"\"Cookies from:\")."_s;
    case EmptyListing::mix:
        break;
    }
    // Only a Mix gets here, as the other cases have returned. The sentence added to this depends
    // on whether the link also names a video.
    const QString mix = u"This link is a Mix, which the video service makes anew for each "
                        u"viewer at each visit: it has no fixed list of videos to choose from."_s;
    return video_id_in(url).isEmpty()
               ? mix + u" Open one of its videos and download that video's link."_s
               : mix + u" The download button downloads its one video."_s;
}

QString playlist_of_video_note(const QString &url)
{
    const QString playlist = playlist_id_in(url);
    if (playlist.isEmpty() || is_mix(playlist) || video_id_in(url).isEmpty())
        return {};
    return u"This video belongs to a playlist: the download button downloads the video alone, "
           u"and \"Choose Videos…\" picks videos from the playlist."_s;
}
