/*
 * Offers audio languages as codes with labels, adds the chosen code to a yt-dlp selector, and
 * words the note for a video without it; an empty code stands for the original track throughout.
 */
#include "ytdlp/audio_language.h"

#include "ytdlp/language_names.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

QList<Choice<QString>> audio_language_options(const QString &desktop_language)
{
    QList<Choice<QString>> options{{{}, u"Original"_s}};
    QStringList codes{u"en"_s, u"es"_s, u"fr"_s, u"de"_s, u"pt"_s, u"it"_s, u"ja"_s, u"hi"_s};
    if (QLocale::codeToLanguage(desktop_language) != QLocale::AnyLanguage) {
        // Taken out before it goes in front, so that it is listed once: "fr" gives fr, en, es, de
        // and so on.
        codes.removeAll(desktop_language);
        codes.prepend(desktop_language);
    }
    for (const QString &code : codes)
        options.append({code, language_name(code)});
    return options;
}

QString with_audio_language(const QString &selector, const QString &language)
{
    if (language.isEmpty())
        return selector;
    // The language as the service names its tracks: alone ("de") or with a region ("de-DE").
    QStringList chosen;
    for (const QString &alternative : selector.split(u'/')) {
        // For "de", "a/b" becomes
        // "a[language=de]/a[language^=de-]/b[language=de]/b[language^=de-]/a/b"; the hyphen keeps
        // out longer codes that merely begin with the same letters.
        chosen << alternative + u"[language=%1]"_s.arg(language)
               << alternative + u"[language^=%1-]"_s.arg(language);
    }
    return chosen.join(u'/') + u'/' + selector;
}

QString missing_audio_note(const QString &language, const QString &recorded)
{
    if (language.isEmpty() || is_language(recorded, language))
        return {};
    return u"no %1 audio for this video: its original audio instead"_s.arg(language_name(language));
}
