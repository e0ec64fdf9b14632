#pragma once

#include "jobs/job_result.h"
#include "jobs/run_host.h"
#include "ytdlp/tools_in_use.h"

#include <QDate>
#include <QString>
#include <QStringList>

class ProcessGroups;

inline constexpr int version_check_time_limit_ms = 30'000;

namespace core {
// Runs the tool once with "--version" and logs the warning, if any, or why it could not
// tell the version; a nightly build that needs no warning is named ("yt-dlp
// 2026.12.16.232512, nightly build"). Ends at the time limit, or at once when the program closes.
// done: the tool is current and has its runtime; failed: it is not, has none, or could not tell
// (the warning says which). Its value: what the tool answered, when it did (else empty).
JobResult<QString> _check_tool_version(RunHost &host, ProcessGroups &groups,
                                       const ToolsInUse &tools, QDate today, bool runtime_at_hand,
                                       int time_limit_ms = version_check_time_limit_ms);

// The first line a program answers to these arguments, or nothing (it failed, or its answer
// is not UTF-8); quietly, at most time_limit_ms.
QString _version_answer(ProcessGroups &groups, const QString &program, const QStringList &arguments,
                        int time_limit_ms = version_check_time_limit_ms);

// What the tool answers to "--version", or nothing; quietly, at most time_limit_ms.
QString _ask_tool_version(ProcessGroups &groups, const QString &yt_dlp_path,
                          int time_limit_ms = version_check_time_limit_ms);

// The tools with the version of their yt-dlp, where what it is handed depends on it (a
// runtime of the program's own): asked now when a job started before the version check had
// answered.
ToolsInUse _with_version(ProcessGroups &groups, ToolsInUse tools);
} // namespace core
