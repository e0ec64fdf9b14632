/*
 * Decides which downloader the program runs and where it expects ffmpeg. A downloader beside the
 * program wins; otherwise the bare name is used, and two messages tell the user so.
 */
#include "tool/tool_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

ToolPaths locate_tools(const QString &app_dir, const QStringList &search_path)
{
    const QDir dir(app_dir);
    ToolPaths paths;
    paths.yt_dlp_path =
        QDir::toNativeSeparators(dir.filePath(QString::fromUtf16(yt_dlp_file_name)));
    paths.ffmpeg_path =
        QDir::toNativeSeparators(dir.filePath(QString::fromUtf16(ffmpeg_file_name)));
    // A folder of that name doesn't count as the tool.
    if (!QFileInfo(paths.yt_dlp_path).isFile()) {
        paths.warning = u"Warning: %1 not found in application directory"_s.arg(
            QString::fromUtf16(yt_dlp_file_name));
        paths.yt_dlp_path = QString::fromUtf16(yt_dlp_bare_name);
        // The system looks it up at each start; this is the one it would find now.
        const QString found = QStandardPaths::findExecutable(paths.yt_dlp_path, search_path);
        // The search result only feeds this message: yt_dlp_path keeps the bare name whether or
        // not anything was found.
        paths.instead =
            found.isEmpty()
                ? u"No yt-dlp on the PATH either: every download will fail until one is installed."_s
                : u"Running yt-dlp from the PATH instead: %1"_s.arg(
                      QDir::toNativeSeparators(found));
    }
    return paths;
}
