#pragma once

#include "ytdlp/run_choices.h"

#include <QList>
#include <QString>

#include <optional>

// Where yt-dlp takes the user's cookies from, the way past the video service's bot check.

// A browser as yt-dlp names it ("--cookies-from-browser firefox") and as the form shows it.
struct CookieBrowser {
    QString name;
    QString label;
};

// The first release that reads Whale's cookies (yt-dlp added it in April 2024).
inline constexpr int whale_since[] = {2024, 5, 26};

// The browsers the form offers for the yt-dlp that answered this version (empty: not known
// yet): those whose cookies it can read on this system. On Windows that is Firefox alone:
// yt-dlp can't decrypt the cookies of Chrome, Edge or any Chromium browser there since
// Chrome 127's app-bound encryption, and a running one keeps its database locked.
QList<CookieBrowser> cookie_browsers(const QString &yt_dlp_version);

// Why the file is no cookies file yt-dlp reads: its first line must carry Netscape's header,
// as Python's cookie jar, which yt-dlp loads it with, demands. Empty when it is one.
QString cookies_file_problem(const QString &path);

// How many lines of the cookies file yt-dlp takes for cookies: all but comments and blank
// lines ("#HttpOnly_" starts a cookie). yt-dlp warns of each of them that it skips.
// Nothing for no file (an empty path); 0 for one it can't read.
std::optional<qsizetype> cookie_lines(const QString &path);

// The log's line for the form's choice, once a run, naming the source and never a cookie's
// value: "Cookies from Firefox", "Cookies from FILE"; empty for none.
QString cookies_source_line(const RunChoices &choices);
