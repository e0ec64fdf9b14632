#include "urls/url_check.h"

namespace {

bool is_id_character(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-';
}

// Letters and digits outside the BMP arrive as surrogate pairs.
qsizetype id_character_length(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        const char32_t code = QChar::surrogateToUcs4(c, text[at + 1]);
        return QChar::isLetterOrNumber(code) ? 2 : 0;
    }
    return is_id_character(c) ? 1 : 0;
}

bool starts_with_id(QStringView rest)
{
    return !rest.isEmpty() && id_character_length(rest, 0) > 0;
}

// Leaves the view untouched when the prefix is missing, so that the next alternative can be tried
// on the same text.
bool skip(QStringView &text, QStringView prefix)
{
    if (!text.startsWith(prefix))
        return false;
    text = text.mid(prefix.size());
    return true;
}

} // namespace

bool core::_is_valid_url(const QString &url)
{
    QStringView rest(url);
    if (!skip(rest, u"https://"))
        skip(rest, u"http://");
    skip(rest, u"www.");

    const QStringView main_domain(service_main_domain);
    const QStringView short_domain(service_short_domain);
    for (const auto &[domain, path] : {std::pair{main_domain, QStringView(u"/watch?v=")},
                                       std::pair{short_domain, QStringView(u"/")},
                                       std::pair{main_domain, QStringView(u"/playlist?list=")}}) {
        // Each pattern starts from its own copy: a playlist link loses its domain to the
        // "/watch?v=" try, and the third pattern needs that domain again.
        QStringView candidate = rest;
        if (skip(candidate, domain) && skip(candidate, path) && starts_with_id(candidate))
            return true;
    }
    return false;
}

QString video_id_in(const QString &url)
{
    QStringView rest(url);
    if (!skip(rest, u"https://"))
        skip(rest, u"http://");
    skip(rest, u"www.");
    if (!(skip(rest, service_main_domain) && skip(rest, u"/watch?v=")) &&
        !(skip(rest, service_short_domain) && skip(rest, u"/")))
        return {};
    qsizetype length = 0;
    while (length < rest.size() && rest[length].unicode() < 128 && is_id_character(rest[length]))
        ++length;
    return rest.first(length).toString();
}
