#pragma once

#include <QString>

// What a run makes. The window holds it as the text "video" or "audio", and the run reads
// that text once, at its start; anything but "audio" is video.
enum class DownloadType { video, audio };

inline DownloadType download_type_from(QStringView text)
{
    return text == u"audio" ? DownloadType::audio : DownloadType::video;
}

// As the messages say it.
inline QString type_text(DownloadType type)
{
    return type == DownloadType::audio ? QStringLiteral("audio") : QStringLiteral("video");
}

// The extension of the run's results, without its dot.
inline QString result_extension(DownloadType type)
{
    return type == DownloadType::audio ? QStringLiteral("mp3") : QStringLiteral("mp4");
}
