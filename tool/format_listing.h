#pragma once

#include <QString>

#include "tool/run_host.h"

class ProcessGroups;

inline constexpr int format_listing_time_limit_ms = 30'000;

// The tool a listing runs and the runtime it needs for the video service: a yt-dlp that
// takes --js-runtimes gets deno's path; when the version check has not answered yet, the
// listing asks the tool's version first.
struct ListingTool {
    QString yt_dlp_path{};
    QString deno_path{}; // none: no runtime to hand over
    QString version{};   // what the version check found; empty: not known yet
};

namespace core {
// Asks the tool for the formats of one URL and logs its answer, or why there is none.
// done: the formats are in the log.
JobOutcome _fetch_formats(RunHost &host, ProcessGroups &groups, const ListingTool &tool,
                          const QString &url, int time_limit_ms = format_listing_time_limit_ms);
} // namespace core
