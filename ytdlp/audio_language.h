#pragma once

#include "ytdlp/choice.h"

#include <QList>
#include <QString>

// "Audio language:", for video and audio: the video's original track (empty, the default),
// or a language by its ISO 639-1 code. yt-dlp's own order prefers the original track (its
// "lang" field: 2026.08.19 the track the service names "original", 2023.03.04 the one it
// marks default), and the video sort order leaves it so, as audio formats tie on all three
// of its fields: "Original" adds nothing to the selector.
//
// What the form offers: "Original" first, then the desktop's language (an ISO 639-1 code, as
// QLocale names it), then the languages the service dubs into most.
QList<Choice<QString>> audio_language_options(const QString &desktop_language);

// The selector with the language's track tried first: each of its alternatives, whose audio
// format comes last in it, with the language's filter, in their order; then the selector as
// it was, for a video without that language, where yt-dlp takes the original track.
QString with_audio_language(const QString &selector, const QString &language);

// What the log says when the audio yt-dlp recorded for a video is not the chosen language's;
// empty when it is, or when the original was chosen.
QString missing_audio_note(const QString &language, const QString &recorded);
