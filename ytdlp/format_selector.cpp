/*
 * Turns a download type and a quality cap into the strings yt-dlp is handed. entry_format picks
 * the quality that belongs to the type, has format_selector build the selector and passes that
 * through with_audio_language. Each result is computed from the arguments alone; no state is kept.
 */
#include "ytdlp/format_selector.h"

#include "ytdlp/audio_language.h"

using namespace Qt::StringLiterals;

namespace {

QString audio_selector(int kbps)
{
    if (kbps == best_quality)
        return u"bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio"_s;
    // The capped choice is tried first, then the uncapped one: 128 gives
    // "bestaudio[abr<=128]/bestaudio", so a video without audio that low still gets some.
    return u"bestaudio[abr<=%1]/bestaudio"_s.arg(kbps);
}

QString video_selector(int height)
{
    if (height == best_quality)
        return u"bestvideo+bestaudio[ext=m4a]/bestvideo+bestaudio[ext=mp3]/bestvideo+bestaudio"_s;
    const QString video = u"bestvideo[height<=%1]"_s.arg(height);
    // One arg() fills all three "%1", so the height cap stands in each alternative. Unlike the
    // audio selector, none falls back to an uncapped stream.
    return u"%1+bestaudio[ext=m4a]/%1+bestaudio[ext=mp3]/%1+bestaudio"_s.arg(video);
}

} // namespace

QString format_selector(DownloadType type, int quality)
{
    return type == DownloadType::audio ? audio_selector(quality) : video_selector(quality);
}

QString audio_quality_setting(int quality)
{
    return quality == best_quality ? u"0"_s : u"%1K"_s.arg(quality);
}

QList<Choice<int>> video_qualities()
{
    return {{best_quality, u"Best Quality"_s},
            {1080, u"1080p"_s},
            {720, u"720p"_s},
            {480, u"480p"_s},
            {360, u"360p"_s},
            {240, u"240p"_s}};
}

QList<Choice<int>> audio_qualities()
{
    return {{best_quality, u"Best Audio Quality"_s},
            {320, u"320 kbps (High)"_s},
            {256, u"256 kbps (Good)"_s},
            {192, u"192 kbps (Standard)"_s},
            {128, u"128 kbps (Lower)"_s}};
}

EntryFormat entry_format(const RunChoices &choices)
{
    const bool audio = choices.type == DownloadType::audio;
    const int quality = audio ? choices.audio_quality : choices.video_quality;
    return {.selector =
                with_audio_language(format_selector(choices.type, quality), choices.audio_language),
            .audio_quality = audio ? audio_quality_setting(quality) : QString(),
            .audio_language = choices.audio_language};
}
