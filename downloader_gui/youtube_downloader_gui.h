#pragma once

#include "downloader_gui/bound_value.h"
#include "downloader_gui/bridge.h"
#include "downloader_gui/entry_rows.h"
#include "downloader_gui/job_window.h"
#include "downloader_gui/window_jobs.h"

#include "tool/format_listing.h"
#include "tool/run_host.h"
#include "tool/tool_paths.h"
#include "tool/tool_sources.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class FormScrollArea;
class UsersHeight;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class LogView;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

// The controller of the program's window: it owns the form, every value the form shows, the loaded
// list, the busy flag and the tool paths, and has one method per action of the form. Its
// background work is jobs (WindowJobs): it starts each, and reacts to each one's end; a job
// reaches the window only through the JobWindow side of it.
class YouTubeDownloaderGUI : public QObject, private JobWindow {
    Q_OBJECT
public:
    explicit YouTubeDownloaderGUI(QWidget *root);
    ~YouTubeDownloaderGUI() override;

    void setup_ui();
    void toggle_mode();
    void toggle_download_type();
    void setup_yt_dlp();
    // Asks the located yt-dlp for its version in the background and logs a warning when it
    // is old or can't run.
    void check_yt_dlp_version();
    // The same, once the window has been painted: the tool's own start-up then takes nothing
    // from the first frame. main calls this.
    void check_yt_dlp_version_once_painted();
    // Any thread: the controller's log service promises that much. This program's own
    // background work logs through its RunHost instead, which makes the same step on the
    // UI thread; from a background thread this waits until the line is in the log.
    void log_message(const QString &message);

    void browse_file();
    void load_urls_from_file(const QString &file_path);
    void browse_folder();
    void clear_fields();
    void start_download();
    // Cancels the run under way: its tool now, and every entry after it. UI thread.
    void stop_download();
    void show_formats();
    // The notice's button: asks for the newest yt-dlp release, says what will be fetched,
    // and gets it with deno, each verified, into tools_folder. UI thread.
    void get_current_tools();
    // The notice's Cancel while they are fetched.
    void cancel_getting_tools();

    // Modal box with one button; returns once it has been closed. UI thread.
    void show_box(BoxKind kind, const QString &title, const QString &text);
    // Ends all background work: no more steps reach the window, every tool is ended.
    void shut_down();

    QWidget *root;
    BoundValue<QString> download_folder;
    BoundValue<QString> video_quality_var{QStringLiteral("720p")};
    BoundValue<QString> audio_quality_var{QStringLiteral("Best Audio Quality")};
    BoundValue<QString> url_var;
    bool is_downloading = false; // UI thread only, as every value here
    BoundValue<bool> batch_mode{false};
    BoundValue<QString> download_type{QStringLiteral("video")};
    QStringList loaded_urls;
    BoundValue<QString> file_path_var;
    BoundValue<double> progress_var{0.0};
    BoundValue<QString> status_var;
    QString app_dir;
    QString yt_dlp_path;
    QString ffmpeg_path;
    QString deno_path;      // the program's own JavaScript runtime for yt-dlp; empty: none
    QString yt_dlp_version; // what it answered the version check; empty: not yet
    bool yt_dlp_known_current = false; // the version check found it current
    // The program's own tools folder (where the tools it gets go when its own folder is not
    // writable); tests point it elsewhere.
    QString tools_dir = default_tools_dir();
    // Where the tools the program gets go (tools_destination); tests point it elsewhere.
    QString tools_folder;
    // Where they come from and what they must match; tests serve their own.
    ToolSources tool_sources = ToolSources::official();
    QString gpgv_path = QStringLiteral("gpgv");
    bool getting_tools = false; // UI thread only
    // How long a format listing may take; tests shorten it.
    int listing_time_limit_ms = format_listing_time_limit_ms;

    FormScrollArea *form_scroll = nullptr; // holds main_frame
    QFrame *main_frame = nullptr;
    QGroupBox *type_frame = nullptr;
    QGroupBox *mode_frame = nullptr;
    QRadioButton *video_radio = nullptr;
    QRadioButton *audio_radio = nullptr;
    QRadioButton *single_radio = nullptr;
    QRadioButton *batch_radio = nullptr;
    QFrame *single_frame = nullptr;
    QLineEdit *url_entry = nullptr;
    QFrame *batch_frame = nullptr;
    QLineEdit *file_entry = nullptr;
    QPushButton *browse_file_btn = nullptr;
    QGroupBox *urls_frame = nullptr;
    QListWidget *urls_listbox = nullptr;
    QFrame *quality_frame = nullptr;
    QFrame *video_quality_frame = nullptr;
    QComboBox *video_quality_combo = nullptr;
    QFrame *audio_quality_frame = nullptr;
    QComboBox *audio_quality_combo = nullptr;
    QLineEdit *folder_entry = nullptr;
    QPushButton *browse_folder_btn = nullptr;
    QFrame *buttons_frame = nullptr;
    QPushButton *download_btn = nullptr;
    QPushButton *stop_btn = nullptr; // shown while a run is under way
    QPushButton *clear_btn = nullptr;
    QPushButton *formats_btn = nullptr;
    QProgressBar *progress_bar = nullptr;
    QLabel *status_label = nullptr;
    // The offer of the current tools, shown when the tool in use is old, missing or blamed.
    QFrame *tools_frame = nullptr;
    QLabel *tools_label = nullptr;
    QProgressBar *tools_bar = nullptr;
    QPushButton *get_tools_btn = nullptr;
    QPushButton *cancel_tools_btn = nullptr;
    LogView *log_text = nullptr;
    EntryRows entry_rows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_header_rows(QGridLayout *grid);
    void build_tools_rows(QGridLayout *grid);
    void offer_current_tools(const QString &why);
    void tools_got(JobOutcome outcome);
    void build_input_rows(QGridLayout *grid);
    void build_quality_rows(QGridLayout *grid);
    void build_action_rows(QGridLayout *grid);
    void build_log_rows(QGridLayout *grid);
    void set_download_caption();
    // Rows of the form were shown or hidden.
    void form_changed();
    bool ensure_download_folder(const QString &folder);
    // The end of a run, once its final box is closed or it was stopped.
    void finish_run();
    // The run's tools have all ended, before its final box: Stop goes.
    void run_tools_ended();

    // Jobs see the window as this side of it only.
    JobWindow *job_window() { return this; }
    void job_log(const QString &line) override;
    void job_progress(JobPlace place, double percent) override;
    void job_status(JobPlace place, const QString &text) override;
    QString job_choice(Choice which) const override;
    void job_box(BoxKind kind, const QString &title, const QString &text) override;
    bool job_ask(const QString &title, const QString &text) override;
    void job_entry_state(int rows, qsizetype entry, EntryState state,
                         const QString &detail) override;
    void job_entry_progress(int rows, qsizetype entry, double percent) override;

    QGridLayout *form_grid_ = nullptr;
    UsersHeight *users_height_ = nullptr; // the window's
    // Held while a run writes into its folder; it outlives the jobs' threads.
    std::unique_ptr<QLockFile> folder_lock_;
    Bridge bridge_;
    WindowJobs jobs_{bridge_};
    WindowJobs::Id download_job_ = 0; // the run under way, or the last one
    WindowJobs::Id tools_job_ = 0;    // getting the tools, under way or last
    QPointer<QMessageBox> open_box_;
    bool download_btn_had_focus_ = false;
    bool check_version_once_painted_ = false;
};
