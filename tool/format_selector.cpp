/*
 * Builds the tool's "-f" selector from the download type and the quality chosen for it.
 * _get_format_string() reads the type first, since it decides which quality to read, and gives
 * nothing once the window is gone.
 */
#include "format_selector.h"

#include "run_host.h"

using namespace Qt::StringLiterals;

namespace {

QString audio_selector(const QString &quality)
{
    if (quality == u"Best Audio Quality")
        return u"bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio"_s;
    // The choice only has to contain the number: "192 kbps" gives bestaudio[abr<=192]/bestaudio,
    // whose second part serves when no stream is that low.
    for (const QString &cap : {u"320"_s, u"256"_s, u"192"_s, u"128"_s}) {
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
        // "1080p" gives bestvideo[height<=1080]. Sound is tried as m4a, then mp3, then any; the
        // height limit holds in all three.
        const QString video = u"bestvideo[height<=%1]"_s.arg(quality.chopped(1));
        return u"%1+bestaudio[ext=m4a]/%1+bestaudio[ext=mp3]/%1+bestaudio"_s.arg(video);
    }
    return u"bestvideo+bestaudio"_s;
}

} // namespace

QString format_selector(const QString &download_type, const QString &quality)
{
    return download_type == u"audio" ? audio_selector(quality) : video_selector(quality);
}

std::optional<QString> _get_format_string(RunHost &host)
{
    const std::optional<QString> type = host.read(Choice::download_type);
    if (!type)
        return std::nullopt;
    const std::optional<QString> quality =
        host.read(*type == u"audio" ? Choice::audio_quality : Choice::video_quality);
    if (!quality)
        return std::nullopt;
    return format_selector(*type, *quality);
}
