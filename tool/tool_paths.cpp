#include "tool/tool_paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ToolPaths locate_tools(const QString &app_dir)
{
    const QDir dir(app_dir);
    ToolPaths paths;
    paths.yt_dlp_path =
        QDir::toNativeSeparators(dir.filePath(QString::fromUtf16(yt_dlp_file_name)));
    paths.ffmpeg_path =
        QDir::toNativeSeparators(dir.filePath(QString::fromUtf16(ffmpeg_file_name)));
    if (!QFileInfo(paths.yt_dlp_path).isFile()) {
        paths.warning = u"Warning: %1 not found in application directory"_s.arg(
            QString::fromUtf16(yt_dlp_file_name));
        paths.yt_dlp_path = QString::fromUtf16(yt_dlp_bare_name);
    }
    return paths;
}
