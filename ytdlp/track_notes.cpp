/*
 * Walks the record's videos in order and gathers the non-empty subtitle and audio notes into one
 * list.
 */
#include "ytdlp/track_notes.h"

#include "ytdlp/audio_language.h"

using namespace Qt::StringLiterals;

QStringList track_notes(const ResultRecord &record, const SubtitlesChoice &subtitles,
                        const QString &audio_language)
{
    QStringList notes;
    for (const ResultRecord::Video &video : record.videos()) {
        // Without recorded tracks, a missing language can't be told from an unknown one.
        if (video.result.isEmpty() || !video.tracks_recorded)
            continue;
        for (const QString &note : {missing_subtitles_note(subtitles, video.subtitle_languages),
                                    missing_audio_note(audio_language, video.audio_language)}) {
            // A video lacking both gives two lines, subtitles first.
            if (!note.isEmpty())
                notes << u"%1: %2"_s.arg(video.id, note);
        }
    }
    return notes;
}
