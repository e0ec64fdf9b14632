/*
 * Keeps track of which yt-dlp and helper tools are in use, and moves them through a cycle: locate
 * them, check the version in the background, offer better ones in the notice, fetch those, then
 * locate and check again. Jobs work on copies taken as they start, and their endings write the
 * results back on the UI thread. getting_tools guards the fetch: while it is set, no second fetch
 * starts and no offer replaces the progress shown. set_up() has to come first, because the later
 * steps rely on the folders it fills in.
 */
#include "downloader_gui/window_tools.h"

#include "downloader_gui/download_form.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/tools_notice.h"
#include "downloader_gui/window_run_host.h"

#include "jobs/got_tools.h"
#include "jobs/tool_getter.h"
#include "jobs/version_check.h"
#include "ytdlp/cookies.h"
#include "ytdlp/tool_version.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

WindowTools::WindowTools(DownloadForm &form, ToolsNotice &notice, WindowJobs &jobs, Bridge bridge,
                         JobWindow &job_window)
    : form_(form), notice_(notice), jobs_(jobs), bridge_(std::move(bridge)), job_window_(job_window)
{
    form_.main_frame->installEventFilter(this);
}

void WindowTools::set_up()
{
    app_dir = QCoreApplication::applicationDirPath();
    // In this order: the destination is worked out from app_dir, and locating the tools needs
    // both.
    tools_folder = tools_destination(app_dir, tools_dir);
    locate_tools_in_use();
}

void WindowTools::locate_tools_in_use()
{
    const ToolPaths paths = locate_tools(app_dir, tools_dir);
    tools = ToolsInUse::located(paths);
    // After tools is filled in, because channel_got() compares the path just located.
    tools.got_channel = channel_got();
    for (const QString &line : {paths.warning, paths.instead, paths.ffmpeg_warning})
        if (!line.isEmpty())
            form_.log_text->append_line(line);
}

void WindowTools::check_yt_dlp_version()
{
    // Nothing to ask: the start-up lines have said that there is none, and a failure to
    // start it would say so a second time, in the system's words.
    if (!tools.has_yt_dlp()) {
        offer_tools(u"No yt-dlp was found, and every download needs it: get the current one "
                    u"here."_s,
                    ToolOffer::current);
        return;
    }
    // The job checks a copy of tools, so the UI thread may replace the original meanwhile.
    jobs_.start<QString>(
        std::make_unique<WindowRunHost>(bridge_, &job_window_),
        [in_use = tools, today = QDate::currentDate()](RunHost &host, ProcessGroups &group) {
            return core::_check_tool_version(host, group, in_use, today, in_use.runtime_at_hand());
        },
        [this](JobResult<QString> answered) {
            const JobOutcome outcome = answered.outcome;
            // Stored for each outcome and before the branches, since the nightly notice names this
            // version. A cancelled check goes no further: it neither vouches for the tool nor
            // offers another.
            tools.yt_dlp_version = answered.value;
            // The browsers this yt-dlp reads; a choice it doesn't know goes back to none.
            form_.offer_cookie_sources(cookie_browsers(tools.yt_dlp_version));
            // stop_blaming_the_tool() reads this later, to choose between hiding the notice and
            // rewording it.
            if (outcome == JobOutcome::done)
                tools.known_current = true;
            if (outcome == JobOutcome::failed)
                offer_tools(
                    u"The yt-dlp in use is out of date, does not run, or has no JavaScript "
                    u"runtime (the log says which): downloads from the video service may fail."_s,
                    ToolOffer::current);
            // The way back to a release stays in view while a nightly build is in use.
            else if (outcome == JobOutcome::done && tools.channel() == YtDlpChannel::nightly)
                offer_tools(u"%1 is in use: yt-dlp's newest code, built each night and less "
                            u"tested than a release. Once a release has the fix you took it "
                            u"for, go back to the stable yt-dlp."_s.arg(
                                yt_dlp_as_subject(tools.yt_dlp_version)),
                            ToolOffer::current);
        });
}

void WindowTools::check_yt_dlp_version_once_painted()
{
    check_version_once_painted_ = true;
}

bool WindowTools::eventFilter(QObject *watched, QEvent *event)
{
    // The form, not the window: the window itself, covered by the form's scroll area, is
    // never painted.
    if (watched == form_.main_frame && event->type() == QEvent::Paint &&
        check_version_once_painted_) {
        // Disarmed at the first paint, so that the repaints after it start no further check.
        check_version_once_painted_ = false;
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &WindowTools::check_yt_dlp_version);
    }
    return QObject::eventFilter(watched, event);
}

void WindowTools::get_tools(YtDlpChannel channel)
{
    // Under way already: its buttons are hidden meanwhile.
    if (getting_tools)
        return;
    // Holds until tools_got() clears it; the controller refuses downloads and playlist listings
    // meanwhile.
    getting_tools = true;
    const bool nightly = channel == YtDlpChannel::nightly;
    notice_.show_getting(nightly ? u"Asking for the newest yt-dlp nightly build..."_s
                                 : u"Asking for the newest yt-dlp release..."_s);
    // All the job needs, copied here, so that it reads no member from its own thread.
    const ToolRequest request{.sources = tool_sources,
                              .folder = tools_folder,
                              .gpgv = gpgv_path,
                              .current_version = tools.yt_dlp_version,
                              .channel = channel,
                              .yt_dlp_in_use = tools.has_yt_dlp()};
    tools_job_ = jobs_.start<void>(
        std::make_unique<WindowRunHost>(bridge_, &job_window_, -1, JobPlace::tools),
        [request](RunHost &host, ProcessGroups &group) {
            return JobResult<void>{core::_get_current_tools(host, group, request)};
        },
        [this](JobResult<void> result) { tools_got(result.outcome); });
}

void WindowTools::cancel_getting_tools()
{
    // The flag stays set until the job's ending reaches tools_got(), so a new fetch can't overlap
    // one still stopping.
    if (getting_tools)
        jobs_.cancel(tools_job_);
}

void WindowTools::tools_got(JobOutcome outcome)
{
    // Cleared before the rest, because the check started below may call offer_tools(), which does
    // nothing while it is set.
    getting_tools = false;
    const bool had_focus = notice_.show_ended();
    // After a cancel or a failure the tools in use stay as they were, and the notice stays in view
    // with the reason.
    if (outcome != JobOutcome::done) {
        notice_.set_status(outcome == JobOutcome::cancelled
                               ? u"Getting the current tools was cancelled."_s
                               : u"The current tools could not be got: the log says why."_s);
        return;
    }
    // The next run and the check take the tools just got.
    tools.take_got(locate_tools(app_dir, tools_dir));
    tools.got_channel = channel_got();
    // Focus moves before the frame is hidden, so that a keyboard user lands on Download and not on
    // whatever Qt picks next.
    if (had_focus || notice_.has_focus())
        form_.download_btn->setFocus();
    notice_.tools_frame->hide();
    form_.form_changed();
    check_yt_dlp_version();
}

YtDlpChannel WindowTools::channel_got() const
{
    // Compared as text, so both paths need the platform's own separators. A yt-dlp located
    // anywhere else is not the one the record in tools_folder speaks of, and counts as stable.
    const QString got =
        QDir::toNativeSeparators(QDir(tools_folder).filePath(QString::fromUtf16(yt_dlp_file_name)));
    return tools.yt_dlp_path == got ? GotTools(tools_folder).yt_dlp_channel()
                                    : YtDlpChannel::stable;
}

void WindowTools::offer_tools(const QString &why, ToolOffer offer)
{
    // Callers pass on a hint of none unchecked; it ends here and leaves the notice as it is.
    if (getting_tools || offer == ToolOffer::none)
        return;
    const bool nightly_in_use = tools.channel() == YtDlpChannel::nightly;
    // With a nightly in use, an offer of current sets two choices, current and back_to_stable; an
    // offer of nightly sets just that one.
    notice_.offer(why, {.current = offer == ToolOffer::current,
                        .nightly = offer == ToolOffer::nightly,
                        .back_to_stable = offer == ToolOffer::current && nightly_in_use});
    form_.form_changed();
}

void WindowTools::offer_after_failure(ToolOffer offer)
{
    if (offer == ToolOffer::nightly)
        offer_tools(u"%1 is a recent stable release, and the video service has changed under "
                    u"it: fixes reach yt-dlp's nightly builds first, often within a day."_s.arg(
                        yt_dlp_as_subject(tools.yt_dlp_version)),
                    offer);
    else if (tools.channel() == YtDlpChannel::nightly)
        offer_tools(u"The failures look like those of a yt-dlp the video service has changed "
                    u"under: a newer nightly build may have the fix."_s,
                    offer);
    else
        offer_tools(u"The failures look like those of an out-of-date yt-dlp, or of one without "
                    u"its JavaScript runtime."_s,
                    offer);
}

void WindowTools::stop_blaming_the_tool()
{
    // A nightly build's notice stays: it holds the way back to a release.
    if (getting_tools || notice_.tools_frame->isHidden() ||
        tools.channel() == YtDlpChannel::nightly)
        return;
    // A check has passed, so there is nothing left to offer; otherwise the notice stays, with a
    // new reason.
    if (tools.known_current) {
        notice_.tools_frame->hide();
        form_.form_changed();
        return;
    }
    offer_tools(u"Downloads get past the video service with the cookies chosen. The yt-dlp in "
                u"use is still not current (the log says why): get the current one here before "
                u"the service changes again."_s,
                ToolOffer::current);
}
