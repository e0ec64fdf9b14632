#pragma once

#include <QString>
#include <QStringList>

inline constexpr char16_t output_template[] = u"%(title)s [%(id)s].%(ext)s";

// Sorted by height, then frame rate, then H.264 first: at the height the selector allows,
// an H.264 stream merges straight into MP4, where VP9 or AV1 would be re-encoded whole.
inline constexpr char16_t video_sort_order[] = u"res,fps,vcodec:h264";

struct DownloadRequest {
    QString folder;
    QString run_type;        // "audio" or anything else for video
    QString format_selector; // worked out for this entry
    QString audio_quality;   // "--audio-quality" value, for the audio type
    QString ffmpeg_path;     // handed on only when a file lies there
    QString url;
};

// The arguments after the program, in the order the tool gets them; the URL comes last,
// after "--", so that no URL can be taken for an option.
QStringList download_arguments(const DownloadRequest &request);
