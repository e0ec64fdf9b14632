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
