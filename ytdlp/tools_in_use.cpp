/*
 * Holds the paths and version of the tools in use, and answers from them what can run and which
 * build it is.
 */
#include "ytdlp/tools_in_use.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

ToolsInUse ToolsInUse::located(const ToolPaths &paths)
{
    return {.yt_dlp_path = paths.yt_dlp_path,
            .deno_path = paths.deno_path,
            .ffmpeg_path = paths.ffmpeg_path};
}

void ToolsInUse::take_got(const ToolPaths &paths)
{
    // An empty warning means the program's folders had a yt-dlp; otherwise the path would be just
    // the bare name.
    if (paths.warning.isEmpty())
        yt_dlp_path = paths.yt_dlp_path;
    deno_path = paths.deno_path;
    // Until the new tool answers, channel() falls back on got_channel.
    yt_dlp_version.clear();
    known_current = false;
}

bool ToolsInUse::has_yt_dlp() const
{
    return QDir::isAbsolutePath(yt_dlp_path)
               ? QFileInfo(yt_dlp_path).isFile()
               : !QStandardPaths::findExecutable(yt_dlp_path).isEmpty();
}

bool ToolsInUse::runtime_at_hand() const
{
    return !deno_path.isEmpty() || !QStandardPaths::findExecutable(u"deno"_s).isEmpty();
}

YtDlpChannel ToolsInUse::channel() const
{
    return yt_dlp_channel_of(yt_dlp_version).value_or(got_channel);
}
