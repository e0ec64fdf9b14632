#include "urls/playlist_link.h"

#include "urls/url_check.h"

using namespace Qt::StringLiterals;

namespace {

// The service's playlist ids: ASCII letters, digits, "_" and "-".
bool is_playlist_id_character(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'-');
}

} // namespace

QString playlist_id_in(const QString &url)
{
    if (!core::_is_valid_url(url))
        return {};
    // The query ends where a fragment or a note after a space begins.
    const qsizetype start = url.indexOf(u'?');
    if (start < 0)
        return {};
    qsizetype end = start + 1;
    while (end < url.size() && url[end] != u'#' && !url[end].isSpace())
        ++end;
    for (const QStringView parameter :
         QStringView(url).sliced(start + 1, end - start - 1).split(u'&')) {
        if (!parameter.startsWith(u"list="))
            continue;
        const QStringView value = parameter.sliced(5);
        qsizetype length = 0;
        while (length < value.size() && is_playlist_id_character(value[length]))
            ++length;
        // A value with other characters is no id the service gives.
        return length == value.size() ? value.toString() : QString();
    }
    return {};
}

QString playlist_link(const QString &playlist_id)
{
    return u"https://www."_s + QString::fromUtf16(service_main_domain) + u"/playlist?list="_s +
           playlist_id;
}

bool is_mix(const QString &playlist_id)
{
    return playlist_id.startsWith(u"RD"_s);
}

QString video_link(const QString &video_id)
{
    return u"https://www."_s + QString::fromUtf16(service_main_domain) + u"/watch?v="_s + video_id;
}
