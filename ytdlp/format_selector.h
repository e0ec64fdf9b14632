#pragma once

#include "ytdlp/choice.h"
#include "ytdlp/run_choices.h"

#include <QList>
#include <QString>

// The "-f" selector for a download type and the quality chosen for it (a cap, or
// best_quality).
QString format_selector(DownloadType type, int quality);

// The "--audio-quality" value for an audio quality: "0" (the best VBR setting) for the best,
// else the chosen bit rate such as "192K", so that the MP3 has that rate.
QString audio_quality_setting(int quality);

// The qualities the form offers for each type, best first, with their labels.
QList<Choice<int>> video_qualities();
QList<Choice<int>> audio_qualities();

// What one entry passes to the tool for its format.
struct EntryFormat {
    QString selector{};
    QString audio_quality{};
    QString audio_language{}; // the one its selector tries first (audio_language.h); empty: none
};

// The format of the choices' type, from its quality and audio language.
EntryFormat entry_format(const RunChoices &choices);
