#pragma once

#include "tool/run_host.h"

#include <QDate>
#include <QString>

class ProcessGroups;

// The first release that takes "--js-runtimes" (and needs a runtime for the video service).
inline constexpr int js_runtimes_since[] = {2025, 11, 12};

// Whether a yt-dlp that answered this version takes "--js-runtimes".
bool takes_js_runtimes(const QString &version);

// yt-dlp is known to stop working with the video service within weeks of a change there.
inline constexpr int yt_dlp_days_current = 90;
inline constexpr int version_check_time_limit_ms = 30'000;

// The "Warning:" line for what "yt-dlp --version" answered, judged on the given day;
// empty for a current tool that has what it needs. runtime_at_hand: a deno for it to run
// (the program's own, or one on the PATH, where yt-dlp finds it itself).
QString version_warning(const QString &answer, QDate today, bool runtime_at_hand);

namespace core {
// Runs the tool once with "--version" and logs the warning, if any, or why it could not
// tell the version. Ends at the time limit, or at once when the program closes. done: the
// tool is current and has its runtime; failed: it is not, has none, or could not tell (the
// warning says which). version: what the tool answered, when it did.
JobOutcome _check_tool_version(RunHost &host, ProcessGroups &groups, const QString &yt_dlp_path,
                               QDate today, bool runtime_at_hand,
                               int time_limit_ms = version_check_time_limit_ms,
                               QString *version = nullptr);

// The first line a program answers to these arguments, or nothing (it failed, or its answer
// is not UTF-8); quietly, at most time_limit_ms.
QString _version_answer(ProcessGroups &groups, const QString &program, const QStringList &arguments,
                        int time_limit_ms = version_check_time_limit_ms);

// What the tool answers to "--version", or nothing; quietly, at most time_limit_ms.
QString _ask_tool_version(ProcessGroups &groups, const QString &yt_dlp_path,
                          int time_limit_ms = version_check_time_limit_ms);
} // namespace core
