/*
 * Works out yt-dlp's format selector and audio quality from the text of the quality chosen in the
 * form. The lists offered and the parsing depend on the same wording: a bit rate somewhere in an
 * audio text, a height followed by "p" in a video one, so the two have to change together.
 */
#include "ytdlp/format_selector.h"

using namespace Qt::StringLiterals;

namespace {

const QString best_audio = u"Best Audio Quality"_s;
const QString audio_caps[] = {u"320"_s, u"256"_s, u"192"_s, u"128"_s};

QString audio_selector(const QString &quality)
{
    if (quality == best_audio)
        return u"bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio"_s;
    // "192 kbps (Standard)" contains "192" and gives "bestaudio[abr<=192]/bestaudio"; the part
    // after the slash serves when no stream keeps to the cap.
    for (const QString &cap : audio_caps) {
        if (quality.contains(cap))
            return u"bestaudio[abr<=%1]/bestaudio"_s.arg(cap);
    }
    return u"bestaudio"_s;
}

QString video_selector(const QString &quality)
{
    if (quality == u"Best Quality")
        return u"bestvideo+bestaudio[ext=m4a]/bestvideo+bestaudio[ext=mp3]/bestvideo+bestaudio"_s;
    if (quality.endsWith(u'p')) {
        // "720p" loses its last character and gives "bestvideo[height<=720]", which the one arg
        // call below puts in all three places of %1.
        const QString video = u"bestvideo[height<=%1]"_s.arg(quality.chopped(1));
        return u"%1+bestaudio[ext=m4a]/%1+bestaudio[ext=mp3]/%1+bestaudio"_s.arg(video);
    }
    return u"bestvideo+bestaudio"_s;
}

} // namespace

QString format_selector(DownloadType type, const QString &quality)
{
    return type == DownloadType::audio ? audio_selector(quality) : video_selector(quality);
}

QString audio_quality_setting(const QString &quality)
{
    if (quality != best_audio) {
        for (const QString &cap : audio_caps) {
            if (quality.contains(cap))
                return cap + u'K';
        }
    }
    // Reached by the best choice and by a text that names none of the rates.
    return u"0"_s;
}

QStringList video_qualities()
{
    return {u"Best Quality"_s, u"1080p"_s, u"720p"_s, u"480p"_s, u"360p"_s, u"240p"_s};
}

QStringList audio_qualities()
{
    return {best_audio, u"320 kbps (High)"_s, u"256 kbps (Good)"_s, u"192 kbps (Standard)"_s,
            u"128 kbps (Lower)"_s};
}

QString default_video_quality()
{
    return u"720p"_s;
}

QString default_audio_quality()
{
    return best_audio;
}

EntryFormat entry_format(const RunChoices &choices)
{
    const bool audio = choices.type == DownloadType::audio;
    const QString &quality = audio ? choices.audio_quality : choices.video_quality;
    return {.selector = format_selector(choices.type, quality),
            .audio_quality = audio ? audio_quality_setting(quality) : QString()};
}
