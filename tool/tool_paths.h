#pragma once

#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
inline constexpr char16_t yt_dlp_file_name[] = u"yt-dlp.exe";
inline constexpr char16_t ffmpeg_file_name[] = u"ffmpeg.exe";
#else
inline constexpr char16_t yt_dlp_file_name[] = u"yt-dlp";
inline constexpr char16_t ffmpeg_file_name[] = u"ffmpeg";
#endif

// Used when no downloader lies beside the program: the system looks it up on PATH.
inline constexpr char16_t yt_dlp_bare_name[] = u"yt-dlp";

struct ToolPaths {
    QString yt_dlp_path;
    QString ffmpeg_path;
    QString warning; // the log line to write, empty when the downloader was found
    QString instead; // after the warning: which yt-dlp runs instead, from the PATH, or none
};

// Looks for the downloader beside the program, else on the PATH (search_path: the PATH's
// folders, as QStandardPaths::findExecutable takes them; empty for the system's own);
// ffmpeg is only named, never checked here.
ToolPaths locate_tools(const QString &app_dir, const QStringList &search_path = {});
