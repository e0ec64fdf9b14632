/*
 * Offers the browsers yt-dlp can take cookies from, examines a cookies file the user picked, and
 * words the log's line for the choice. One browser table serves both the offer and the log's
 * labels. The file functions reopen the path on each call and keep nothing between calls.
 */
#include "ytdlp/cookies.h"

#include "ytdlp/tool_version.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The order matters: Firefox must stay first and Whale last, as the offer is cut from the front by
// count.
const QList<CookieBrowser> every_browser{{u"firefox"_s, u"Firefox"_s},   {u"chrome"_s, u"Chrome"_s},
                                         {u"chromium"_s, u"Chromium"_s}, {u"edge"_s, u"Edge"_s},
                                         {u"brave"_s, u"Brave"_s},       {u"opera"_s, u"Opera"_s},
                                         {u"vivaldi"_s, u"Vivaldi"_s},   {u"whale"_s, u"Whale"_s}};

} // namespace

QList<CookieBrowser> cookie_browsers(const QString &yt_dlp_version)
{
#ifdef Q_OS_WIN
    Q_UNUSED(yt_dlp_version)
    return every_browser.first(1);
#else
    return released_since(yt_dlp_version, whale_since)
               ? every_browser
               : every_browser.first(every_browser.size() - 1);
#endif
}

QString cookies_file_problem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"it can't be read: %1"_s.arg(file.errorString());
    // Python's http.cookiejar.MozillaCookieJar looks for this in the first line.
    static const QRegularExpression header(u"#( Netscape)? HTTP Cookie File"_s);
    // The length limit keeps a file without line ends from being read whole. An empty file gives
    // an empty line and so fails the match.
    const QString first_line = QString::fromUtf8(file.readLine(4096));
    if (!header.match(first_line).hasMatch())
        return u"it is no cookies file in Netscape's format: its first line must be "
               u"\"# Netscape HTTP Cookie File\""_s;
    return {};
}

std::optional<qsizetype> cookie_lines(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qsizetype entries = 0;
    // As Python reads a text file: "\n", "\r\n" and "\r" end a line.
    QString text = QString::fromUtf8(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    constexpr QStringView http_only = u"#HttpOnly_";
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        // The prefix must go before the test for "#", or these cookies would count as comments:
        // "#HttpOnly_.example.com" is tested as ".example.com" and counted, while a bare
        // "#HttpOnly_" leaves a blank line and is not.
        if (line.startsWith(http_only))
            line = line.sliced(http_only.size());
        if (!line.startsWith(u'#') && !line.trimmed().isEmpty())
            ++entries;
    }
    return entries;
}

QString cookies_source_line(const RunChoices &choices)
{
    // A browser takes precedence over a file when both are set. A name the table lacks is shown as
    // it is stored.
    if (!choices.cookies_browser.isEmpty()) {
        for (const CookieBrowser &browser : every_browser)
            if (browser.name == choices.cookies_browser)
                return u"Cookies from "_s + browser.label;
        return u"Cookies from "_s + choices.cookies_browser;
    }
    if (!choices.cookies_file.isEmpty())
        return u"Cookies from "_s + QDir::toNativeSeparators(choices.cookies_file);
    return {};
}
