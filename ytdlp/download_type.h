#pragma once

#include <QString>

// What a run makes: the form's choice, which a run takes once, at its start.
enum class DownloadType { video, audio };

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
