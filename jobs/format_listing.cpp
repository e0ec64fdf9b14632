#include "jobs/format_listing.h"

#include "jobs/prepared_invocation.h"
#include "jobs/run_host.h"
#include "process/tool_process.h"
#include "text/utf8_check.h"
#include "ytdlp/cookies.h"
#include "ytdlp/failure_hints.h"
#include "ytdlp/tool_output.h"

using namespace Qt::StringLiterals;

namespace {

// Strict UTF-8 with CR LF and bare CR turned into LF; nothing when a byte is invalid.
std::optional<QString> decode(const QByteArray &bytes, const char *stream, QString &error)
{
    if (const auto bad = first_invalid_utf8(bytes)) {
        error = u"invalid UTF-8 in the tool's %1 at byte offset %2"_s.arg(QLatin1StringView(stream))
                    .arg(*bad);
        return std::nullopt;
    }
    QString text = decode_checked_utf8(bytes);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

struct Answer {
    QString message{};                // none: cancelled, nothing to say
    std::optional<QString> listing{}; // logged after the message, on success only
    QStringList hints{};              // after a failure's message, as a download's
    ToolOffer offer = ToolOffer::none;
    bool window_gone = false;
};

// The tool's complaint as the log shows it, and what to do about its signs.
Answer failed(FailureHints &hints, const QString &errors)
{
    QStringList shown;
    for (const QString &line : errors.split(u'\n')) {
        const OutputLine said = read_output_line(line.trimmed());
        hints.note(said.signs);
        shown.append(said.shown_instead.value_or(line));
    }
    QStringList given = hints.take_for_failed_entry();
    return {u"Error fetching formats: %1"_s.arg(shown.join(u'\n')), {}, given, hints.offer()};
}

Answer fetch(RunHost &host, ProcessGroups &groups, const Invocation &asked, const QString &url,
             int time_limit_ms)
{
    // The tool's copy of the user's cookies, in a folder of the listing's own.
    const PreparedInvocation prepared(host, groups, asked, PreparedInvocation::Folder::for_cookies);
    if (prepared.window_gone())
        return {.window_gone = true};
    if (!prepared.error().isEmpty())
        return {u"Error: %1"_s.arg(prepared.error()), {}};
    const Invocation &invocation = prepared.invocation();
    // Before the tool rewrites the file.
    // A listing writes nothing: no folder for a hint to name.
    FailureHints hints(invocation.tools.known_current, QString(), invocation.tools.yt_dlp_version);
    hints.cookies_handed(invocation.choices.any_cookies(),
                         cookie_lines(invocation.choices.cookies_file));
    ToolProcess tool(groups, ToolProcess::Channels::separate);
    tool.start(invocation.tools.yt_dlp_path, listing_arguments(invocation, url));
    if (!tool.wait_for_end(time_limit_ms))
        tool.end();
    switch (tool.outcome()) {
    case ToolOutcome::cancelled:
        return {};
    case ToolOutcome::not_started:
        return {u"Error: %1"_s.arg(tool.error()), {}};
    case ToolOutcome::timed_out:
        return {u"Timeout: Failed to fetch formats"_s, {}};
    default:
        break;
    }
    QString error;
    const auto output = decode(tool.read_output(), "standard output", error);
    const auto errors = decode(tool.read_errors(), "standard error", error);
    if (!output || !errors)
        return {u"Error: %1"_s.arg(error), {}};
    if (tool.outcome() != ToolOutcome::succeeded)
        return failed(hints, *errors);
    return {u"Available formats:"_s, output};
}

} // namespace

JobResult<ToolOffer> core::_fetch_formats(RunHost &host, ProcessGroups &groups,
                                          const Invocation &invocation, const QString &url,
                                          int time_limit_ms)
{
    const Answer answer = fetch(host, groups, invocation, url, time_limit_ms);
    if (answer.window_gone)
        return {JobOutcome::window_gone};
    if (answer.message.isEmpty())
        return {JobOutcome::cancelled};
    if (!host.log(answer.message) || (answer.listing && !host.log(*answer.listing)))
        return {JobOutcome::window_gone};
    for (const QString &hint : answer.hints)
        if (!host.log(hint))
            return {JobOutcome::window_gone};
    return {answer.listing ? JobOutcome::done : JobOutcome::failed, answer.offer};
}
