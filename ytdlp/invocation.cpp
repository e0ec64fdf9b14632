#include "ytdlp/invocation.h"

#include "ytdlp/tool_version.h"

using namespace Qt::StringLiterals;

QStringList invocation_arguments(const Invocation &invocation)
{
    const ToolsInUse &tools = invocation.tools;
    // "--ignore-config", before "-F" and "--version" too: a configuration file of the user's
    // own (~/.config/yt-dlp/config: an "-o", an "--embed-thumbnail", a "--no-continue") would
    // change what the tool writes, and with it what the program says is in the folder.
    // "--no-update": a release older than 90 days prints a block of four lines at every
    // invocation telling the user to run "yt-dlp -U"; the program's own warning says it in a
    // window user's words. Both releases take both.
    QStringList arguments{u"--ignore-config"_s, u"--no-update"_s};
    // The video service needs a runtime, and yt-dlp would look for one on the PATH. Only a
    // release that takes the option (2025.11.12 on) is handed it, so its version must be
    // known by then (core::_with_version).
    if (!tools.deno_path.isEmpty() && takes_js_runtimes(tools.yt_dlp_version))
        arguments << u"--js-runtimes"_s << u"deno:"_s + tools.deno_path;
    // "Cookies from:": the user's cookies, past the video service's bot check. A file is the
    // job's own copy of the user's in its temporary folder (jobs/cookies_copy), as yt-dlp
    // rewrites the file it is handed at the end of a run.
    const RunChoices &choices = invocation.choices;
    // A browser goes before a file: with both set, only the browser is passed.
    if (!choices.cookies_browser.isEmpty())
        arguments << u"--cookies-from-browser"_s << choices.cookies_browser;
    else if (!choices.cookies_file.isEmpty())
        arguments << u"--cookies"_s << choices.cookies_file;
    return arguments;
}

QStringList version_arguments(const ToolsInUse &tools)
{
    return invocation_arguments({.tools = tools}) << u"--version"_s;
}

QStringList listing_arguments(const Invocation &invocation, const QString &url)
{
    return invocation_arguments(invocation) << u"-F"_s << u"--"_s << url;
}
