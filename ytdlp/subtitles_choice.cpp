#include "ytdlp/subtitles_choice.h"

#include "ytdlp/language_names.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<Choice<SubtitlesChoice>> subtitles_options(const QString &desktop_language)
{
    QList<Choice<SubtitlesChoice>> options{{{}, u"None"_s}};
    const auto language = [&options](const QString &code) {
        options.append(
            {{.kind = SubtitlesChoice::Kind::language, .language = code}, language_name(code)});
    };
    if (!desktop_language.isEmpty() && desktop_language != u"en" &&
        QLocale::codeToLanguage(desktop_language) != QLocale::AnyLanguage)
        language(desktop_language);
    language(u"en"_s);
    options.append({{.kind = SubtitlesChoice::Kind::own}, u"All the video's own"_s});
    return options;
}

QStringList subtitles_arguments(const SubtitlesChoice &choice)
{
    // Into the MP4 as mov_text with the track's language ("eng"). Embedded, the files are the
    // tool's to remove: without the compat option both releases keep every ".vtt" they wrote
    // beside the video, "--write-subs" and "--embed-subs" together.
    const QStringList embed{u"--embed-subs"_s, u"--compat-options"_s, u"no-keep-subs"_s};
    switch (choice.kind) {
    case SubtitlesChoice::Kind::none:
        return {};
    case SubtitlesChoice::Kind::own:
        // The video's own tracks only: machine translations come with the automatic ones.
        return QStringList{u"--write-subs"_s, u"--sub-langs"_s, u"all"_s} + embed;
    case SubtitlesChoice::Kind::language:
        break;
    }
    // One exact code, never a pattern such as "en.*", which also takes every machine
    // translation into the language (dozens of requests, which the service answers with 429).
    // The video's own track is taken first; where it has none, its automatic captions under
    // that code ("--sub-langs" can't tell an own "en" from an automatic one): the service's
    // speech recognition where the video speaks the language (the same track as "en-orig",
    // which would only come twice), a machine translation into it where the video speaks
    // another (one request with "tlang=en", as both releases made it against a stand-in of
    // the service). The skip keeps the tool from listing the translations of every own track.
    return QStringList{u"--write-subs"_s,     u"--write-auto-subs"_s,
                       u"--sub-langs"_s,      choice.language,
                       u"--extractor-args"_s, u"youtube:skip=translated_subs"_s} +
           embed;
}

QString missing_subtitles_note(const SubtitlesChoice &choice, const QStringList &taken)
{
    switch (choice.kind) {
    case SubtitlesChoice::Kind::none:
        return {};
    case SubtitlesChoice::Kind::own:
        return taken.isEmpty() ? u"no subtitles of its own for this video"_s : QString();
    case SubtitlesChoice::Kind::language:
        break;
    }
    const bool met = std::any_of(taken.begin(), taken.end(), [&choice](const QString &track) {
        return is_language(track, choice.language);
    });
    return met ? QString()
               : u"no %1 subtitles for this video"_s.arg(language_name(choice.language));
}
