#pragma once

#include <QString>

#include "tool/run_host.h"

class ProcessGroups;

inline constexpr int format_listing_time_limit_ms = 30'000;

namespace core {
// Asks the tool for the formats of one URL and logs its answer, or why there is none.
// done: the formats are in the log.
JobOutcome _fetch_formats(RunHost &host, ProcessGroups &groups, const QString &yt_dlp_path,
                          const QString &url, int time_limit_ms = format_listing_time_limit_ms);
} // namespace core
