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
// it would read any. Each item's reason stands beside it (invocation.cpp).
QStringList invocation_arguments(const Invocation &invocation);

QStringList version_arguments(const ToolsInUse &tools);
// The URL comes last, after "--", so that no URL can be taken for an option.
QStringList listing_arguments(const Invocation &invocation, const QString &url);
