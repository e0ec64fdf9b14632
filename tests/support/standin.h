#pragma once

#include <QString>

// A URL that passes the URL check and tells the stand-in tool what to do: see standin-yt-dlp.
inline QString standin_url(const QString &mode)
{
    return QStringLiteral("https://www.youtube.com/watch?v=") + mode;
}
