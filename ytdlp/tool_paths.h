#pragma once

#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
inline constexpr char16_t yt_dlp_file_name[] = u"yt-dlp.exe";
inline constexpr char16_t ffmpeg_file_name[] = u"ffmpeg.exe";
inline constexpr char16_t deno_file_name[] = u"deno.exe";
#else
inline constexpr char16_t yt_dlp_file_name[] = u"yt-dlp";
inline constexpr char16_t ffmpeg_file_name[] = u"ffmpeg";
inline constexpr char16_t deno_file_name[] = u"deno";
#endif

// Used when no downloader lies beside the program: the system looks it up on PATH.
inline constexpr char16_t yt_dlp_bare_name[] = u"yt-dlp";

struct ToolPaths {
    QString yt_dlp_path;
    QString ffmpeg_path;
    QString deno_path; // the program's own deno, handed to yt-dlp; empty: none
    QString warning;   // the log line to write, empty when the downloader was found
    QString instead;   // after the warning: which yt-dlp runs instead, from the PATH, or none
    // When no ffmpeg lies beside the program or on the PATH: yt-dlp then can't merge or
    // convert, and every MP4 and MP3 download fails. Empty when one was found.
    QString ffmpeg_warning;
};

// Looks for the downloader beside the program, then in the program's own tools folder (where
// the program puts the tools it gets when its own folder is not writable), else on the PATH
// (search_path: the PATH's folders, as QStandardPaths::findExecutable takes them; empty for
// the system's own). deno in the same two folders. ffmpeg: beside the program, where yt-dlp
// is told of it, else the PATH's, which yt-dlp finds by itself.
ToolPaths locate_tools(const QString &app_dir, const QString &tools_dir,
                       const QStringList &search_path = {});

// Where the program puts the tools it gets: beside itself where it may write there (a
// portable bundle, a build), else its own tools folder. Never into an installed layout,
// whose files are the package's even where the user may write (root).
QString tools_destination(const QString &app_dir, const QString &tools_dir);

// The program's own tools folder, in the user's data folder.
QString default_tools_dir();
