#pragma once

#include "jobs/job_result.h"
#include "jobs/run_host.h"
#include "ytdlp/failure_hints.h"
#include "ytdlp/format_selector.h"
#include "ytdlp/invocation.h"

#include <QString>
#include <QStringList>

#include <optional>

class ProcessGroups;

// What one run downloads, and with what: the tools and the choices as the run started
// (its type and folder hold for all its entries).
struct DownloadBatch {
    QStringList urls{};
    Invocation invocation{};
};

namespace core {
// The entry's format: the quality of the run's type, as the form shows it when the entry
// starts, so that switching the type mid-run never puts an audio selector under video
// conversion. Nothing when the window is gone.
std::optional<EntryFormat> _get_format_string(RunHost &host, DownloadType run_type);

// Downloads the entries one after another, reporting everything through the host, and
// ends with the summary, the outcome box and the bar's final value. A playlist counts by
// its videos; a video found in the folder counts as there, not as downloaded, and a link the
// list repeats as no video at all. The folder
// is absolute. Ending the set cancels the run: its tool now, and every entry after it.
// Returns early, ending the running tool, as soon as the host says the window is gone.
// done: something is in the folder; failed: nothing is. Its value: what the run's hints call
// for the tools notice to offer (FailureHints::offer), however the run ended.
JobResult<ToolOffer> _download_videos(RunHost &host, ProcessGroups &groups,
                                      const DownloadBatch &batch);
} // namespace core
