/*
 * Names languages through Qt's tables and matches track tags by their prefix.
 */
#include "ytdlp/language_names.h"

#include <QLocale>

QString language_name(const QString &code)
{
    const QLocale::Language language = QLocale::codeToLanguage(code);
    return language == QLocale::AnyLanguage ? code : QLocale::languageToString(language);
}

bool is_language(const QString &track, const QString &code)
{
    // The hyphen keeps "de" from matching a longer code such as "den".
    return !code.isEmpty() && (track == code || track.startsWith(code + u'-'));
}
