/*
 * Decides which yt-dlp, ffmpeg and deno the program uses and words the log lines for those it
 * lacks. locate_tools() tries the program's folder and then the tools folder for yt-dlp and deno,
 * and turns to the PATH only for yt-dlp and ffmpeg. tools_destination() picks one of those same
 * two folders, so a tool put there is found by the next search.
 */
#include "ytdlp/tool_paths.h"

#include "ytdlp/readme_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The file in the first of the folders that has it; empty when none has.
QString first_in(const QStringList &folders, const char16_t *name)
{
    for (const QString &folder : folders) {
        // An empty QDir path means the current directory, so without this a tool in the working
        // folder would be picked up.
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(QString::fromUtf16(name));
        if (QFileInfo(path).isFile())
            return QDir::toNativeSeparators(path);
    }
    return {};
}

} // namespace

ToolPaths locate_tools(const QString &app_dir, const QString &tools_dir,
                       const QStringList &search_path)
{
    const QDir dir(app_dir);
    ToolPaths paths;
    paths.ffmpeg_path =
        QDir::toNativeSeparators(dir.filePath(QString::fromUtf16(ffmpeg_file_name)));
    // ffmpeg_path stays set even where no file lies there; only the warning tells whether one was
    // found. The two values go into one arg() call, so a "%1" inside the README's path is not
    // replaced in turn.
    if (!QFileInfo(paths.ffmpeg_path).isFile() &&
        QStandardPaths::findExecutable(u"ffmpeg"_s, search_path).isEmpty())
        paths.ffmpeg_warning =
            u"Warning: no %1 beside the program or on the PATH: yt-dlp cannot merge or convert what it downloads, and MP4 and MP3 downloads will fail. Get ffmpeg (see \"Where the tools come from\" in %2) and put %1 beside the program."_s
                .arg(QString::fromUtf16(ffmpeg_file_name), readme_reference(app_dir));
    paths.deno_path = first_in({app_dir, tools_dir}, deno_file_name);
    paths.yt_dlp_path = first_in({app_dir, tools_dir}, yt_dlp_file_name);
    // The warning is also the signal that neither folder had yt-dlp: ToolsInUse::take_got() tests
    // it for being empty.
    if (paths.yt_dlp_path.isEmpty()) {
        paths.warning = u"Warning: %1 not found in application directory"_s.arg(
            QString::fromUtf16(yt_dlp_file_name));
        // The bare name is kept as the path, and the full path found below serves only the
        // message.
        paths.yt_dlp_path = QString::fromUtf16(yt_dlp_bare_name);
        // The system looks it up at each start; this is the one it would find now.
        const QString found = QStandardPaths::findExecutable(paths.yt_dlp_path, search_path);
        paths.instead =
            found.isEmpty()
                ? u"No yt-dlp on the PATH either: every download will fail until one is installed."_s
                : u"Running yt-dlp from the PATH instead: %1"_s.arg(
                      QDir::toNativeSeparators(found));
    }
    return paths;
}

QString tools_destination(const QString &app_dir, const QString &tools_dir)
{
    // Both tests must pass for app_dir to be chosen; failing either one gives tools_dir.
    return QFileInfo(app_dir).isWritable() && installed_readme(app_dir).isEmpty() ? app_dir
                                                                                  : tools_dir;
}

QString default_tools_dir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/tools"_s;
}
