#pragma once

#include <QString>

// A URL that passes the URL check and tells the stand-in tool what to do: see standin-yt-dlp.
inline QString standin_url(const QString &mode)
{
    return QStringLiteral("https://www.youtube.com/watch?v=") + mode;
}

// Another link to the same mode, the n-th (from 1): a run passes over a link it repeats.
inline QString standin_url(const QString &mode, int n)
{
    return QStringLiteral("https://www.youtube.com/watch?t=%1&v=").arg(n) + mode;
}

// A playlist link the stand-in lists as a release listed the video service's playlist
// ("listing-five": tests/core/ytdlp/transcripts/RELEASE/listing-five.out).
inline QString standin_playlist_url(const QString &scenario)
{
    return QStringLiteral("https://www.youtube.com/playlist?list=") + scenario;
}
