#pragma once

#include "ytdlp/tool_output.h"
#include "ytdlp/tool_paths.h"

#include <QString>

// The tools every invocation runs with: located when the program starts, told the version
// once the check has answered, located anew once the current ones are got. The window
// holds the one in use; each job takes a copy when it starts, so that a run never mixes two.
struct ToolsInUse {
    QString yt_dlp_path{};
    QString yt_dlp_version{};   // what it answered "--version"; empty: not known yet
    bool known_current = false; // the version check found it current, with its runtime
    QString deno_path{};        // the program's own JavaScript runtime; empty: none
    QString ffmpeg_path{};      // beside the program; yt-dlp is told of it only where it lies
    // Which build the program's record says it got, for a yt-dlp it put in its folder.
    YtDlpChannel got_channel = YtDlpChannel::stable;

    static ToolsInUse located(const ToolPaths &paths);
    // The tools just got, found in the program's folders: a yt-dlp that was not found there
    // (the PATH's, which was the newest) stays in use. Its version is asked anew.
    void take_got(const ToolPaths &paths);
    // Whether there is a yt-dlp to ask at all: a path that names a file, or a bare name the
    // PATH has.
    bool has_yt_dlp() const;
    // A deno for yt-dlp to run: the program's own, or one on the PATH, which yt-dlp finds.
    bool runtime_at_hand() const;
    // Which build the yt-dlp is: as its version says, once it has answered one; as got, when
    // it has not (a nightly build that does not run is still one).
    YtDlpChannel channel() const;
};
