#pragma once

#include "jobs/run_host.h"
#include "jobs/tool_sources.h"
#include "ytdlp/tool_output.h"

#include <QString>

class ProcessGroups;

// What getting the current tools needs.
struct ToolRequest {
    ToolSources sources{};
    QString folder{};          // where the tools go: the program's own tools folder
    QString gpgv{};            // the signature checker to run
    QString current_version{}; // what the yt-dlp in use answered, if anything
    // Which of yt-dlp's builds to get: its newest release, or its newest nightly build.
    YtDlpChannel channel = YtDlpChannel::stable;
    bool yt_dlp_in_use = true; // false: there is none, and a failure leaves none
};

namespace core {
// Gets the newest yt-dlp of the channel asked for and the pinned deno into the folder, each
// checked before it is run even once: yt-dlp's sums signed by its release key and its file
// matching them (a nightly build as strictly as a release, and only under a nightly's
// version), deno's zip and its entry matching their pinned hashes. A new file is written
// beside the old one, checked, then renamed over it; the old one is kept until the new one
// has answered with its version, and put back when it doesn't. An older build never replaces
// a newer one of its kind, nor a nightly build a release of a later day; a release is got in
// place of a nightly build whatever its day, as asked. The
// record in the folder (GotTools) says which build it got. Every failure leaves the old
// tools as they were, and says why in the log and in a box. Ending the set cancels it.
// done: both tools are current in the folder.
JobOutcome _get_current_tools(RunHost &host, ProcessGroups &groups, const ToolRequest &request);
} // namespace core
