/*
 * Runs a tool as a child process, waits for it up to a time limit and turns what it wrote into a
 * version string. The check made for the window reports its result through the host's log, while
 * the other functions log nothing and give an empty string on failure. Those quiet ones build on
 * each other, down to one function that starts the process and keeps its first line.
 */
#include "jobs/version_check.h"

#include "process/tool_process.h"
#include "text/utf8_check.h"
#include "ytdlp/invocation.h"
#include "ytdlp/tool_output.h"
#include "ytdlp/tool_version.h"

using namespace Qt::StringLiterals;

namespace {

// What the tool wrote, or nothing when it is not UTF-8: a version is never in such bytes.
QString text_of(const QByteArray &bytes)
{
    return first_invalid_utf8(bytes) ? QString() : decode_checked_utf8(bytes).trimmed();
}

} // namespace

JobResult<QString> core::_check_tool_version(RunHost &host, ProcessGroups &groups,
                                             const ToolsInUse &tools, QDate today,
                                             bool runtime_at_hand, int time_limit_ms)
{
    ToolProcess tool(groups, ToolProcess::Channels::separate);
    tool.start(tools.yt_dlp_path, version_arguments(tools));
    // A tool still running when the wait gives up is ended first, so the outcome read below is
    // final.
    if (!tool.wait_for_end(time_limit_ms))
        tool.end();
    QString problem;
    switch (tool.outcome()) {
    case ToolOutcome::cancelled:
        return {JobOutcome::cancelled};
    case ToolOutcome::not_started:
        problem = tool.error();
        break;
    case ToolOutcome::timed_out:
        // Dividing by 1000.0 keeps fractions: 1500 ms reads as 1.5 seconds, 30000 ms as 30.
        problem = u"it gave no answer within %1 seconds"_s.arg(time_limit_ms / 1000.0);
        break;
    case ToolOutcome::succeeded: {
        const QString answer = text_of(tool.read_output());
        const QString warning = version_warning(answer, today, runtime_at_hand);
        // A release that runs as it should says nothing; a nightly build is said, as the
        // warning would name it.
        if (warning.isEmpty())
            return {yt_dlp_channel_of(answer) != YtDlpChannel::nightly ||
                            host.log(yt_dlp_named(answer))
                        ? JobOutcome::done
                        : JobOutcome::window_gone,
                    answer};
        // The answer goes back even with a warning, so the caller still learns the version.
        return {host.log(warning) ? JobOutcome::failed : JobOutcome::window_gone, answer};
    }
    default: {
        // The text is already trimmed, so a final line end doesn't leave an empty last line:
        // "a\nb\n" gives "b".
        const QString last_error = text_of(tool.read_errors()).section(u'\n', -1).trimmed();
        problem = last_error.isEmpty() ? u"it failed"_s : last_error;
    }
    }
    const bool logged = host.log(
        u"Warning: yt-dlp could not be run for its version (%1), so downloads will fail. %2"_s.arg(
            problem, current_tool_advice()));
    return {logged ? JobOutcome::failed : JobOutcome::window_gone};
}

QString core::_version_answer(ProcessGroups &groups, const QString &program,
                              const QStringList &arguments, int time_limit_ms)
{
    ToolProcess tool(groups, ToolProcess::Channels::separate);
    tool.start(program, arguments);
    if (!tool.wait_for_end(time_limit_ms))
        tool.end();
    if (tool.outcome() != ToolOutcome::succeeded)
        return {};
    // Trimming again drops the CR that a CR LF line end leaves behind.
    return text_of(tool.read_output()).section(u'\n', 0, 0).trimmed();
}

QString core::_ask_tool_version(ProcessGroups &groups, const QString &yt_dlp_path,
                                int time_limit_ms)
{
    return _version_answer(groups, yt_dlp_path, version_arguments({.yt_dlp_path = yt_dlp_path}),
                           time_limit_ms);
}

ToolsInUse core::_with_version(ProcessGroups &groups, ToolsInUse tools)
{
    // No process is started when the version is known or there is no deno path. A failed ask
    // leaves the version empty.
    if (tools.yt_dlp_version.isEmpty() && !tools.deno_path.isEmpty())
        tools.yt_dlp_version = _ask_tool_version(groups, tools.yt_dlp_path);
    return tools;
}
