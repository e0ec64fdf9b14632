#pragma once

#include "ytdlp/run_choices.h"

#include <QString>
#include <QStringList>

// The "-f" selector for a download type and the quality chosen for it.
QString format_selector(DownloadType type, const QString &quality);

// The "--audio-quality" value for an audio quality choice: "0" (the best VBR setting) for
// the best choice, else the chosen bit rate such as "192K", so that the MP3 has that rate.
QString audio_quality_setting(const QString &quality);

// The qualities the form offers for each type, best first; the selector is worked out from
// the text chosen.
QStringList video_qualities();
QStringList audio_qualities();
// What the form shows at each start.
QString default_video_quality();
QString default_audio_quality();

// What one entry passes to the tool for its format.
struct EntryFormat {
    QString selector{};
    QString audio_quality{};
};

// The format of the choices' type, from its quality.
EntryFormat entry_format(const RunChoices &choices);
