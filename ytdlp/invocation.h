#pragma once

#include "ytdlp/run_choices.h"
#include "ytdlp/tools_in_use.h"

#include <QString>
#include <QStringList>

// What one invocation of yt-dlp runs with: the tools in use and the form's choices, both as
// the job took them when it started.
struct Invocation {
    ToolsInUse tools{};
    RunChoices choices{};
};

// What every invocation (a download, a listing, the version check) starts with, so that an
// option added here reaches each. The form's choices (the cookies) reach the download and the
// listing: the version check runs with the tools alone, as yt-dlp answers "--version" before
// it would read any. "--ignore-config": a configuration file of the user's own
// (an "-o", an "--embed-thumbnail", a "--no-continue") would change what the tool writes,
// and with it what the program says is in the folder. "--no-update": a release older than
// 90 days prints a block telling the user to run "yt-dlp -U" at every invocation; the
// program's own warning says it in a window user's words. "--js-runtimes": the video
// service needs one, and yt-dlp would look for it on the PATH; only a release that takes it
// is handed it, so its version must be known by then (core::_with_version). "--cookies-from-
// browser" or "--cookies": the user's cookies, past the video service's bot check; the file
// is the job's own copy, as yt-dlp rewrites the file it is handed.
QStringList invocation_arguments(const Invocation &invocation);

QStringList version_arguments(const ToolsInUse &tools);
// The URL comes last, after "--", so that no URL can be taken for an option.
QStringList listing_arguments(const Invocation &invocation, const QString &url);
