/*
 * Asks the tool for its version and turns the answer into a warning for the log, or into silence
 * when there is nothing to say. _check_tool_version() runs the tool and sorts the ways that can
 * end; version_warning() judges the answer by the release date it yields. _version_answer() and
 * _ask_tool_version() ask in the same way but log nothing and just return the text.
 */
#include "tool/tool_version.h"

#include "process/tool_process.h"
#include "text/utf8_check.h"
#include "tool/readme_location.h"
#include "tool/run_host.h"
#include "tool/tool_output.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

QString what_to_do()
{
    return u"Install a current yt-dlp (see \"Getting a current yt-dlp\" in %1) and put it first on the PATH or beside the program."_s
        .arg(readme_reference(QCoreApplication::applicationDirPath()));
}

// What the tool wrote, or nothing when it is not UTF-8: a version is never in such bytes.
QString text_of(const QByteArray &bytes)
{
    return first_invalid_utf8(bytes) ? QString() : decode_checked_utf8(bytes).trimmed();
}

} // namespace

QString version_warning(const QString &answer, QDate today, bool runtime_at_hand)
{
    const QString version = answer.trimmed();
    const std::optional<QDate> released = yt_dlp_release_date(version);
    if (!released) {
        // The answer could be any output at all, so only its first 60 characters are quoted.
        const QString shown = version.size() > 60 ? version.left(60) + u"..."_s : version;
        return u"Warning: yt-dlp answered no version (\"%1\"), so it may not work. %2"_s.arg(
            shown, what_to_do());
    }
    const qint64 age = released->daysTo(today);
    // A tool exactly yt_dlp_days_current days old still passes, and so does one dated after today,
    // whose age is negative.
    if (age <= yt_dlp_days_current) {
        // A missing runtime matters only to versions that take one. A tool that is too old gets
        // the warning about its age alone.
        if (runtime_at_hand || !takes_js_runtimes(version))
            return {};
        return u"Warning: yt-dlp %1 needs a JavaScript runtime for the video service, and no deno was found: formats may be missing, often all but images. Install deno (see \"Getting a current yt-dlp\" in %2) and put it on the PATH or beside the program."_s
            .arg(version, readme_reference(QCoreApplication::applicationDirPath()));
    }
    return u"Warning: yt-dlp %1 is %2 days old, and the video service changes often: downloads may fail. %3"_s
        .arg(version)
        .arg(age)
        .arg(what_to_do());
}

// done means nothing was worth a warning, failed that one was logged, window_gone that it could
// not be. A cancelled check logs nothing. version is filled only when the tool succeeded, before
// the answer is judged, so it may hold text that is no version.
JobOutcome core::_check_tool_version(RunHost &host, ProcessGroups &groups,
                                     const QString &yt_dlp_path, QDate today, bool runtime_at_hand,
                                     int time_limit_ms, QString *version)
{
    ToolProcess tool(groups, ToolProcess::Channels::separate);
    // A failed start is sorted out below, through outcome(). --ignore-config keeps the user's
    // yt-dlp settings out of the answer.
    tool.start(yt_dlp_path, {u"--ignore-config"_s, u"--version"_s});
    if (!tool.wait_for_end(time_limit_ms))
        tool.end();
    QString problem;
    switch (tool.outcome()) {
    case ToolOutcome::cancelled:
        return JobOutcome::cancelled;
    case ToolOutcome::not_started:
        problem = tool.error();
        break;
    case ToolOutcome::timed_out:
        // Dividing by 1000.0 keeps fractions: 1500 ms reads as 1.5 seconds.
        problem = u"it gave no answer within %1 seconds"_s.arg(time_limit_ms / 1000.0);
        break;
    case ToolOutcome::succeeded: {
        const QString answer = text_of(tool.read_output());
        if (version)
            *version = answer;
        const QString warning = version_warning(answer, today, runtime_at_hand);
        if (warning.isEmpty())
            return JobOutcome::done;
        return host.log(warning) ? JobOutcome::failed : JobOutcome::window_gone;
    }
    default: {
        // The text is trimmed first, so the last section is the last line with words in it, not
        // the nothing after a final newline.
        const QString last_error = text_of(tool.read_errors()).section(u'\n', -1).trimmed();
        problem = last_error.isEmpty() ? u"it failed"_s : last_error;
    }
    }
    const bool logged = host.log(
        u"Warning: yt-dlp could not be run for its version (%1), so downloads will fail. %2"_s.arg(
            problem, what_to_do()));
    return logged ? JobOutcome::failed : JobOutcome::window_gone;
}

bool takes_js_runtimes(const QString &version)
{
    const std::optional<QDate> released = yt_dlp_release_date(version);
    // Without a release date the answer is no, so a tool of unknown age isn't taken to know the
    // option. The first day itself counts.
    return released &&
           *released >= QDate(js_runtimes_since[0], js_runtimes_since[1], js_runtimes_since[2]);
}

// Every failure gives the same empty text, whether the program didn't start, ran out of time or
// ended with an error; a caller can't tell them apart.
QString core::_version_answer(ProcessGroups &groups, const QString &program,
                              const QStringList &arguments, int time_limit_ms)
{
    ToolProcess tool(groups, ToolProcess::Channels::separate);
    tool.start(program, arguments);
    if (!tool.wait_for_end(time_limit_ms))
        tool.end();
    if (tool.outcome() != ToolOutcome::succeeded)
        return {};
    return text_of(tool.read_output()).section(u'\n', 0, 0).trimmed();
}

QString core::_ask_tool_version(ProcessGroups &groups, const QString &yt_dlp_path,
                                int time_limit_ms)
{
    return _version_answer(groups, yt_dlp_path, {u"--ignore-config"_s, u"--version"_s},
                           time_limit_ms);
}
