#pragma once

#include "downloader_gui/bridge.h"
#include "downloader_gui/window_jobs.h"

#include "jobs/job_result.h"
#include "jobs/tool_sources.h"
#include "ytdlp/failure_hints.h"
#include "ytdlp/tool_paths.h"
#include "ytdlp/tools_in_use.h"

#include <QObject>
#include <QString>

class DownloadForm;
class JobWindow;
class ToolsNotice;

// The window's tools: the ones in use (each job takes a copy as it starts), the check of
// yt-dlp's version, getting the current ones, and what the tools notice offers meanwhile.
// The controller owns it and says when: it sets the tools up as the window is made, decides
// whether getting them may start now (which jobs exclude which is its to say, beside its
// other jobs), and hands over what a run's or a listing's end calls for. Apart from the
// controller so that how the tools are found, checked, got and offered is read in one
// place. UI thread only.
class WindowTools : public QObject {
public:
    WindowTools(DownloadForm &form, ToolsNotice &notice, WindowJobs &jobs, Bridge bridge,
                JobWindow &job_window);

    // Where the program's own executable lies, and the tools found there and in tools_dir.
    void set_up();
    // The tools in use as found in the program's folder and tools_dir, and which build of
    // yt-dlp the program got there (its record), logging what is missing: set_up's last
    // step, and how a test starts the program anew on a tools folder of its own.
    void locate_tools_in_use();
    // Asks the located yt-dlp for its version in the background and logs a warning when it
    // is old or can't run; the notice then offers the current tools.
    void check_yt_dlp_version();
    // The same, once the window has been painted: the tool's own start-up then takes nothing
    // from the first frame.
    void check_yt_dlp_version_once_painted();
    // Says what will be fetched, and gets the newest yt-dlp of the channel asked for, with
    // deno, each verified, into tools_folder. Nothing while they are being got.
    void get_tools(YtDlpChannel channel);
    // The notice's Cancel while they are fetched.
    void cancel_getting_tools();
    // What a failed run's or listing's hints called for, if anything.
    void offer_after_failure(ToolOffer offer);
    // A run got past the video service with cookies: the notice no longer says its failures
    // were the tool's.
    void stop_blaming_the_tool();

    QString app_dir;
    ToolsInUse tools; // what every invocation runs
    // The program's own tools folder (where the tools it gets go when its own folder is not
    // writable); tests point it elsewhere.
    QString tools_dir = default_tools_dir();
    // Where the tools the program gets go (tools_destination); tests point it elsewhere.
    QString tools_folder;
    // Where they come from and what they must match; tests serve their own.
    ToolSources tool_sources = ToolSources::official();
    QString gpgv_path = QStringLiteral("gpgv");
    bool getting_tools = false; // the notice shows its bar and Cancel meanwhile

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The notice shown, saying why, with the offer's buttons: the current tools (and, for a
    // nightly build, the way back to a release), or the nightly build.
    void offer_tools(const QString &why, ToolOffer offer);
    void tools_got(JobOutcome outcome);
    // Which build the getter's record says it got, for the yt-dlp in use if it put it there.
    YtDlpChannel channel_got() const;

    DownloadForm &form_;
    ToolsNotice &notice_;
    WindowJobs &jobs_;
    Bridge bridge_;
    JobWindow &job_window_;
    WindowJobs::Id tools_job_ = 0; // getting the tools, under way or last
    bool check_version_once_painted_ = false;
};
