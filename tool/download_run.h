#pragma once

#include <QString>
#include <QStringList>

class ProcessGroups;
class RunHost;

struct DownloadJob {
    QStringList urls;
    QString folder;
    QString yt_dlp_path;
    QString ffmpeg_path;
    bool tool_known_current = false; // the version check found the tool current
};

namespace core {
// Downloads the entries one after another, reporting everything through the host, and
// ends with the summary, the outcome box and run_ended. A playlist counts by its videos; a
// video found in the folder counts as there, not as downloaded. The folder is absolute.
// Returns early, ending the running tool, as soon as the host says the window is gone.
void _download_videos(RunHost &host, ProcessGroups &groups, const DownloadJob &job);
} // namespace core
