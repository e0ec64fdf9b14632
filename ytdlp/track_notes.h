#pragma once

#include "ytdlp/result_record.h"
#include "ytdlp/subtitles_choice.h"

#include <QStringList>

// What the log says of each video that ended well without the tracks chosen for it: no
// subtitles in the chosen language, or not the chosen audio language (the original track
// instead), each once a video, from the tool's record. Nothing of this fails a video.
QStringList track_notes(const ResultRecord &record, const SubtitlesChoice &subtitles,
                        const QString &audio_language);
