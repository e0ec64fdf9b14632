#pragma once

#include "jobs/job_result.h"
#include "jobs/listed_playlist.h"
#include "jobs/run_host.h"
#include "ytdlp/invocation.h"

#include <QString>

class ProcessGroups;

// How long a listing may go without a new entry before its tool is taken for hung and ended.
// The tool asks the service for a page of about a hundred entries at a time and prints them
// as each page arrives, so a long playlist goes on for minutes but is never quiet for long:
// the first page waits on the tool's start and the playlist's own page, and the tool retries
// a failed request a few times, seconds apart. A minute of silence is none of that.
inline constexpr int playlist_listing_silence_limit_ms = 60'000;
// The most entries a listing reads. A playlist a user makes holds at most 5,000 videos, a
// channel's uploads some tens of thousands; a tool that goes on past this is listing
// something endless (a Mix under another name), which the silence limit would never end.
inline constexpr qsizetype playlist_listing_entry_limit = 50'000;

namespace core {
// Lists the playlist a link names (a playlist link, or a watch link with "list="), flat: the
// tool asked for its own page with the run's invocation (cookies and the rest), each entry
// handed to the window as it comes (RunHost::add_playlist_entries) and counted in the status.
// A Mix is refused in words before any tool runs. The tool's warnings and errors go to the
// log as they come; a failure ends with its hints and a box, and so does a listing with
// nothing to choose (no videos, no such playlist). done: at least one entry, all of them in
// the value. cancelled (the job's set ended): the tool ended at once, nothing said.
JobResult<ListedPlaylist> _list_playlist(RunHost &host, ProcessGroups &groups,
                                         const Invocation &asked, const QString &url,
                                         int silence_limit_ms = playlist_listing_silence_limit_ms);
} // namespace core
