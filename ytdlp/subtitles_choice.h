#pragma once

#include "ytdlp/choice.h"

#include <QList>
#include <QString>
#include <QStringList>

// "Subtitles:" for a video: none, the tracks of one language, or every track of the video's
// own. The chosen tracks are embedded into the MP4 with their language; an MP3 takes none.
struct SubtitlesChoice {
    enum class Kind { none, language, own };
    Kind kind = Kind::none;
    QString language{}; // ISO 639-1, as the service names its tracks ("en"); for language only

    friend bool operator==(const SubtitlesChoice &, const SubtitlesChoice &) = default;
};

// What the form offers, the default first: "None", the desktop's language (an ISO 639-1 code,
// as QLocale names it) where it is not English, "English", "All the video's own".
QList<Choice<SubtitlesChoice>> subtitles_options(const QString &desktop_language);

// The download's arguments for the choice, for a video; none for "None".
QStringList subtitles_arguments(const SubtitlesChoice &choice);

// The languages the record says were taken, and what the log says when the chosen ones are
// missing (the video has none, or the tool dropped a track it could not fetch: "There are
// missing subtitles languages because a PO token was not provided", 2026.08.19): nothing
// fails, the record's "requested_subtitles" shows it. Empty when the choice was met.
QString missing_subtitles_note(const SubtitlesChoice &choice, const QStringList &taken);
