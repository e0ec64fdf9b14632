#pragma once

#include "downloader_gui/bound_value.h"
#include "downloader_gui/bridge.h"
#include "downloader_gui/download_form.h"
#include "downloader_gui/entry_rows.h"
#include "downloader_gui/form_job_window.h"
#include "downloader_gui/tools_notice.h"
#include "downloader_gui/window_boxes.h"
#include "downloader_gui/window_jobs.h"
#include "downloader_gui/window_picker.h"
#include "downloader_gui/window_tools.h"

#include "jobs/format_listing.h"
#include "jobs/run_host.h"
#include "ytdlp/run_choices.h"
#include "ytdlp/tools_in_use.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// The controller of the program's window: it holds the loaded list and the busy flag, names
// the values the form shows, and has one method per action of the form. The form
// (DownloadForm) and the tools notice (ToolsNotice) are its rooms: they build, show and hold
// the values, it acts. Its background work is jobs (WindowJobs): it starts each, and reacts
// to each one's end; a job reaches the window only through its JobWindow side
// (FormJobWindow). The tools in use, their check and getting them are its tools side's
// (WindowTools), which it tells when; listing a playlist into "Choose Videos" and handing the
// chosen entries to a run are its picking side's (WindowPicker).
class YouTubeDownloaderGUI : public QObject {
    Q_OBJECT
public:
    explicit YouTubeDownloaderGUI(QWidget *root);
    ~YouTubeDownloaderGUI() override;

    void setup_ui();
    void toggle_mode();
    void toggle_download_type();
    void setup_yt_dlp();
    // Any thread: the controller's log service promises that much. This program's own
    // background work logs through its RunHost instead, which makes the same step on the
    // UI thread; from a background thread this waits until the line is in the log.
    void log_message(const QString &message);

    void browse_file();
    void load_urls_from_file(const QString &file_path);
    void browse_folder();
    // "Choose File…" beside "Cookies from:": asks for the file, and takes it as
    // choose_cookies_file does; a cancelled dialog changes nothing.
    void browse_cookies_file();
    // Takes the file as the cookies' source when it is a cookies file yt-dlp reads; else says
    // why in a box and keeps the choice as it was. UI thread.
    bool choose_cookies_file(const QString &path);
    void clear_fields();
    void start_download();
    // Cancels the run under way: its tool now, and every entry after it. UI thread.
    void stop_download();
    void show_formats();
    // "Choose Videos…": its picking side's (WindowPicker). UI thread.
    void choose_videos();
    // The notice's button: gets the newest yt-dlp of the build in use (a release, or a
    // nightly build once the user has one), unless a run is under way. UI thread.
    void get_current_tools();
    // The same for yt-dlp's newest nightly build, and back to its newest release.
    void get_nightly_yt_dlp();
    void back_to_stable_yt_dlp();

    // Modal box with one button; returns once it has been closed. UI thread.
    void show_box(BoxKind kind, const QString &title, const QString &text);
    // Ends all background work: no more steps reach the window, every tool is ended.
    void shut_down();

    QWidget *root;
    // The rooms: the offer of the current tools, and the form it is a row of.
    ToolsNotice notice;
    DownloadForm form;
    EntryRows entry_rows;
    EntryRows chosen_rows{form.chosen_listbox}; // the last run of a playlist's chosen videos

    // The form's values by name; the form's widgets hold them, and the choices start at
    // RunChoices' defaults. A quality is a cap (RunChoices).
    BoundValue<QString> download_folder = form.choice(&RunChoices::folder);
    BoundValue<int> video_quality_var = form.choice(&RunChoices::video_quality);
    BoundValue<int> audio_quality_var = form.choice(&RunChoices::audio_quality);
    BoundValue<QString> url_var = form.entry_value(form.url_entry);
    bool is_downloading = false; // UI thread only, as every value here
    BoundValue<bool> batch_mode = form.batch_value();
    BoundValue<DownloadType> download_type = form.choice(&RunChoices::type);
    QStringList loaded_urls;
    BoundValue<QString> file_path_var = form.entry_value(form.file_entry);
    BoundValue<double> progress_var = form.progress_value();
    BoundValue<QString> status_var = form.status_value();
    // How long a format listing may take; tests shorten it.
    int listing_time_limit_ms = format_listing_time_limit_ms;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The form's and the notice's signals to the actions.
    void connect_actions();
    // The notice's buttons: the tools side gets them unless busy_refusal says no.
    void get_tools(YtDlpChannel channel);
    enum class Action { download, list_formats, list_playlist, get_tools };
    // Which jobs exclude which, all in one place: why the action can't start now; empty when
    // it can. One run at a time; a run takes the tools in place when it starts, never ones
    // being replaced; while a run is under way no listing starts, and no tool is replaced.
    QString busy_refusal(Action action) const;
    bool ensure_download_folder(const QString &folder);
    // A run of the entries handed, whatever the mode gave them (the one URL, the loaded list):
    // the folder made and locked, the form showing a run, the job started. The list's rows
    // follow the run when the list shows its entries.
    // chosen_rows: for a run of a playlist's chosen entries, the rows its own list shows
    // instead of the loaded list (one a URL); empty for any other run.
    void start_run(const QStringList &urls, const QStringList &chosen_rows = {});
    // The end of a run, once its final box is closed or it was stopped.
    void finish_run();

    // Held while a run writes into its folder; it outlives the jobs' threads.
    std::unique_ptr<QLockFile> folder_lock_;
    WindowBoxes boxes_;
    // Jobs see the window as this side of it only.
    FormJobWindow job_window_{form, notice, entry_rows, chosen_rows, boxes_};
    JobWindow *job_window() { return &job_window_; }
    Bridge bridge_;
    WindowJobs jobs_{bridge_};
    WindowJobs::Id download_job_ = 0; // the run under way, or the last one

public:
    // The tools side, after the jobs it starts and the window they reach; tests point its
    // folders and sources at their own.
    WindowTools window_tools{form, notice, jobs_, bridge_, job_window_};
    // Its tools in use and the program's folder, by the names every part knows them by.
    ToolsInUse &tools = window_tools.tools;
    const QString &app_dir = window_tools.app_dir;

private:
    // The picking side, after the tools side whose tools its listing runs; busy_refusal says
    // whether its listing or its run may start.
    WindowPicker picker_;
};
