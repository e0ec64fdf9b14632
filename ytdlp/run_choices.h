#pragma once

#include "ytdlp/download_type.h"

#include <QString>

// The form's choices, as one value: a job takes it when it starts, and a run's entry takes
// its quality from a fresh one when it starts (the quality of the run's own type, so that
// switching the type mid-batch never mixes the two). A choice added to the form is a field
// here, read by the window's form_choices() and handed on by invocation_arguments().
struct RunChoices {
    DownloadType type = DownloadType::video;
    QString video_quality{}; // as the form offers it: video_qualities()
    QString audio_quality{}; // audio_qualities()
    QString folder{};        // the download folder, absolute and created; empty for a listing
    // Where yt-dlp takes the user's cookies from: a browser, as yt-dlp names it ("firefox"),
    // or a cookies file; neither: none. The form's file is the user's; a job hands yt-dlp a
    // copy of its own instead (yt-dlp rewrites the file it is given at the end of a run).
    QString cookies_browser{};
    QString cookies_file{};

    bool any_cookies() const { return !cookies_browser.isEmpty() || !cookies_file.isEmpty(); }
};
