#pragma once

#include <QString>

#include "jobs/job_result.h"
#include "jobs/run_host.h"
#include "ytdlp/failure_hints.h"
#include "ytdlp/invocation.h"

class ProcessGroups;

inline constexpr int format_listing_time_limit_ms = 30'000;

namespace core {
// Asks the tool for the formats of one URL and logs its answer, or why there is none, with
// the hints for the known signs in the tool's errors. A listing started before the version
// check had answered asks the version first. done: the formats are in the log. Its value:
// what its hints call for the tools notice to offer (FailureHints::offer).
JobResult<ToolOffer> _fetch_formats(RunHost &host, ProcessGroups &groups,
                                    const Invocation &invocation, const QString &url,
                                    int time_limit_ms = format_listing_time_limit_ms);
} // namespace core
