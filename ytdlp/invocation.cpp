#include "ytdlp/invocation.h"

#include "ytdlp/tool_version.h"

using namespace Qt::StringLiterals;

QStringList invocation_arguments(const Invocation &invocation)
{
    const ToolsInUse &tools = invocation.tools;
    QStringList arguments{u"--ignore-config"_s, u"--no-update"_s};
    if (!tools.deno_path.isEmpty() && takes_js_runtimes(tools.yt_dlp_version))
        arguments << u"--js-runtimes"_s << u"deno:"_s + tools.deno_path;
    const RunChoices &choices = invocation.choices;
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
