/*
 * Turns one request into the tool's argument list: fixed options first, then those that depend on
 * the ffmpeg path and the run type, then the URL.
 */
#include "tool/download_arguments.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList download_arguments(const DownloadRequest &request)
{
    const QString name_template = QString::fromUtf16(output_template);
    // -k keeps the separate streams on disk after a merge or conversion, so a run can leave more
    // files than the final one.
    QStringList arguments{u"-P"_s,
                          request.folder,
                          u"--ignore-errors"_s,
                          u"-N"_s,
                          u"8"_s,
                          u"--fragment-retries"_s,
                          u"20"_s,
                          u"--no-playlist"_s,
                          u"-k"_s};
    // An empty path or a folder fails this test, and the option is left out with its value.
    if (QFileInfo(request.ffmpeg_path).isFile())
        arguments << u"--ffmpeg-location"_s << request.ffmpeg_path;
    const bool audio = request.run_type == u"audio";
    if (audio)
        arguments << u"-x"_s << u"--audio-format"_s << u"mp3"_s << u"--audio-quality"_s
                  << request.audio_quality;
    else
        arguments << u"--recode-video"_s << u"mp4"_s;
    arguments << u"-o"_s << name_template << u"-f"_s << request.format_selector;
    if (!audio)
        arguments << u"-S"_s << QString::fromUtf16(video_sort_order);
    arguments << u"--"_s << request.url;
    return arguments;
}
