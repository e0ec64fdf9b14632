#pragma once

#include <QString>
#include <QStringList>

inline constexpr char16_t output_template[] = u"%(title)s [%(id)s].%(ext)s";

struct DownloadRequest {
    QString folder;
    QString run_type;        // "audio" or anything else for video
    QString format_selector; // worked out for this entry
    QString ffmpeg_path;     // handed on only when a file lies there
    QString url;
};

// The arguments after the program, in the order the tool gets them; the URL comes last,
// after "--", so that no URL can be taken for an option.
QStringList download_arguments(const DownloadRequest &request);
