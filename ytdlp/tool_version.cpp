/*
 * Judges a yt-dlp by its answer to "--version" and words the warning for the log.
 * version_warning() checks in turn for an unreadable answer, a missing JavaScript runtime in a
 * current tool, and age, and returns at the first that settles it. The naming functions and the
 * advice supply the parts of its sentences.
 */
#include "ytdlp/tool_version.h"

#include "ytdlp/readme_location.h"
#include "ytdlp/tool_output.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QString current_tool_advice()
{
    return u"Install a current yt-dlp (see \"Getting a current yt-dlp\" in %1) and put it first on the PATH or beside the program."_s
        .arg(readme_reference(QCoreApplication::applicationDirPath()));
}

QString yt_dlp_named(const QString &version)
{
    // An answer that is no version has no channel, which never equals nightly, so it gets the
    // plain form.
    return yt_dlp_channel_of(version) == YtDlpChannel::nightly
               ? u"yt-dlp %1, nightly build"_s.arg(version)
               : u"yt-dlp %1"_s.arg(version);
}

QString yt_dlp_as_subject(const QString &version)
{
    const QString named = yt_dlp_named(version);
    // The comma closes the aside "nightly build" before the verb; a stable name has no aside to
    // close.
    return yt_dlp_channel_of(version) == YtDlpChannel::nightly ? named + u',' : named;
}

QString version_warning(const QString &answer, QDate today, bool runtime_at_hand)
{
    const QString version = answer.trimmed();
    const std::optional<QDate> released = yt_dlp_release_date(version);
    if (!released) {
        // An answer can be any text, such as an error message, so the log gets at most 60
        // characters of it and then "...".
        const QString shown = version.size() > 60 ? version.left(60) + u"..."_s : version;
        return u"Warning: yt-dlp answered no version (\"%1\"), so it may not work. %2"_s.arg(
            shown, current_tool_advice());
    }
    const qint64 age = released->daysTo(today);
    // A tool 90 days old is still current and one of 91 is not. A release date after today gives a
    // negative age and counts as current.
    if (age <= yt_dlp_days_current) {
        // A release before 2025.11.12 takes no runtime, so lacking one is no reason to warn.
        if (runtime_at_hand || !takes_js_runtimes(version))
            return {};
        return u"Warning: %1 needs a JavaScript runtime for the video service, and no deno was found: formats may be missing, often all but images. Install deno (see \"Getting a current yt-dlp\" in %2) and put it on the PATH or beside the program."_s
            .arg(yt_dlp_as_subject(version),
                 readme_reference(QCoreApplication::applicationDirPath()));
    }
    return u"Warning: %1 is %2 days old, and the video service changes often: downloads may fail. %3"_s
        .arg(yt_dlp_as_subject(version))
        .arg(age)
        .arg(current_tool_advice());
}

bool released_since(const QString &version, const int (&since)[3])
{
    const std::optional<QDate> released = yt_dlp_release_date(version);
    // The release day itself counts, and a nightly build is compared by its day alone, without its
    // time.
    return released && *released >= QDate(since[0], since[1], since[2]);
}

bool takes_js_runtimes(const QString &version)
{
    return released_since(version, js_runtimes_since);
}
