#pragma once

#include "ytdlp/download_type.h"
#include "ytdlp/subtitles_choice.h"

#include <QString>

// A quality is a cap: for video the greatest height in pixels, for audio the greatest bit rate
// in kbit/s; best_quality caps neither. The form's labels for them are in format_selector.h.
inline constexpr int best_quality = 0;

// The form's choices, as one value (DownloadForm::choices()): a job takes it when it starts,
// and a run's entry takes its quality from a fresh one when it starts (the quality of the
// run's own type, so that switching the type mid-batch never mixes the two). Every field
// holds what yt-dlp is handed for its choice, never a label; its initial value is the
// form's at each start.
struct RunChoices {
    DownloadType type = DownloadType::video;
    int video_quality = 720;
    int audio_quality = best_quality;
    SubtitlesChoice subtitles{}; // subtitles_options(), for a video
    QString audio_language{};    // audio_language_options(): empty, the original track
    // The download folder: as typed in the form; a run's, absolute and created.
    QString folder{};
    // Where yt-dlp takes the user's cookies from: a browser, as yt-dlp names it ("firefox"),
    // or a cookies file; neither: none. The form's file is the user's; a job hands yt-dlp a
    // copy of its own instead (yt-dlp rewrites the file it is given at the end of a run).
    QString cookies_browser{};
    QString cookies_file{};

    bool any_cookies() const { return !cookies_browser.isEmpty() || !cookies_file.isEmpty(); }
};
