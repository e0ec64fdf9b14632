#pragma once

#include <QString>
#include <QStringList>

#include "tool/run_host.h"

class ProcessGroups;

// What one run downloads, and with what.
struct DownloadBatch {
    QStringList urls{};
    QString folder{};
    QString yt_dlp_path{};
    QString ffmpeg_path{};
    bool tool_known_current = false; // the version check found the tool current
    QString deno_path{};             // the program's own JavaScript runtime; empty: none
    QString tool_version{};          // what the tool answered the version check; empty: not yet
};

namespace core {
// Downloads the entries one after another, reporting everything through the host, and
// ends with the summary, the outcome box and the bar's final value. A playlist counts by
// its videos; a video found in the folder counts as there, not as downloaded. The folder
// is absolute. Ending the set cancels the run: its tool now, and every entry after it.
// Returns early, ending the running tool, as soon as the host says the window is gone.
// done: something is in the folder; failed: nothing is.
// tool_blamed: set when a hint blamed the tool (its age, a missing JavaScript runtime).
JobOutcome _download_videos(RunHost &host, ProcessGroups &groups, const DownloadBatch &batch,
                            bool *tool_blamed = nullptr);
} // namespace core
