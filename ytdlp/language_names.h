#pragma once

#include <QString>

// A language by its ISO 639-1 code ("de"), named in English as the form's other words are
// ("German"); the code itself where Qt knows no such language.
QString language_name(const QString &code);

// Whether a track's language, as yt-dlp records it ("de", or the service's "de-DE"), is the
// language of that code.
bool is_language(const QString &track, const QString &code);
