/*
 * Turns the window's buttons and keys into background jobs, and puts the results back into the
 * form. A handler that starts a job runs on the UI thread: it checks its input and busy_refusal(),
 * copies the choices and the tools in use into the job, and returns at once; the job's ending
 * later resets what the start had set. A single URL, a loaded file and the picker's choice all
 * meet in start_run(). From there until finish_run(), is_downloading and folder_lock_ mark the
 * run. Closing the window ends the jobs' tools, and the destructor then waits for their threads.
 */
#include "downloader_gui/youtube_downloader_gui.h"

#include "downloader_gui/log_view.h"
#include "downloader_gui/window_run_host.h"

#include "jobs/download_run.h"
#include "jobs/folder_preparation.h"
#include "jobs/format_listing.h"
#include "urls/links_file.h"
#include "urls/url_check.h"
#include "ytdlp/cookies.h"
#include "ytdlp/download_folder.h"
#include "ytdlp/playlist_listing.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// For a home of /home/u this is /home/u/Downloads/YouTube Videos, with backslashes on Windows. The
// folder is not created until a run starts.
QString default_download_folder()
{
    return QDir::toNativeSeparators(QDir::homePath() + u"/Downloads/YouTube Videos"_s);
}

// Starts as every Windows icon file does: reserved 0, type 1.
bool is_icon_file(const QString &path)
{
    QFile file(path);
    // The length is given because the bytes start with a zero, where a C string would end. A
    // missing or shorter file fails the test, and the theme's icon is used.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayView("\0\0\1\0", 4);
}

} // namespace

YouTubeDownloaderGUI::YouTubeDownloaderGUI(QWidget *root)
    : root(root), form(root, notice.tools_frame), entry_rows(form.urls_listbox), boxes_(root),
      picker_(root, form, boxes_, jobs_, bridge_, job_window_, window_tools,
              {.listing_refusal = [this] { return busy_refusal(Action::list_playlist); },
               .run_refusal = [this] { return busy_refusal(Action::download); },
               .running = [this] { return is_downloading; },
               .start_run = std::bind_front(&YouTubeDownloaderGUI::start_run, this)})
{
    root->setWindowTitle(u"Downloader by Velsamo"_s);
    root->resize(750, 650);
    // A bundle carries its icon as "icon.ico" in the folder it is started from; an
    // installed program finds its own in the icon theme.
    // Decoding it now would load every image plugin before the window is on screen: its
    // first bytes tell an icon file, and it is decoded when it is drawn.
    root->setWindowIcon(is_icon_file(u"icon.ico"_s) ? QIcon(u"icon.ico"_s)
                                                    : QIcon::fromTheme(u"velsamo-downloader"_s));
    root->installEventFilter(this);
    download_folder.set(default_download_folder());
    setup_ui();
    setup_yt_dlp();
}

YouTubeDownloaderGUI::~YouTubeDownloaderGUI()
{
    // Ends the tools first: a join alone would wait for a whole download. The threads must be gone
    // before the members their hosts point to are destroyed.
    shut_down();
    jobs_.join_all();
}

void YouTubeDownloaderGUI::setup_ui()
{
    progress_var.set(0.0);
    status_var.set(u"Ready to download"_s);
    connect_actions();
    // No radio has toggled yet, so the form is arranged by hand for its starting state.
    toggle_mode();
    toggle_download_type();
    form.url_entry->setFocus();
}

void YouTubeDownloaderGUI::connect_actions()
{
    // Toggled, not clicked: arrow keys, assistive technology and code check a radio too. The
    // second radio of each pair toggles with every change.
    connect(form.batch_radio, &QRadioButton::toggled, this, &YouTubeDownloaderGUI::toggle_mode);
    connect(form.audio_radio, &QRadioButton::toggled, this,
            &YouTubeDownloaderGUI::toggle_download_type);
    connect(form.url_entry, &QLineEdit::returnPressed, this, &YouTubeDownloaderGUI::start_download);
    using Self = YouTubeDownloaderGUI;
    for (const auto &[button, action] : {std::pair{form.browse_file_btn, &Self::browse_file},
                                         {form.cookies_file_btn, &Self::browse_cookies_file},
                                         {form.browse_folder_btn, &Self::browse_folder},
                                         {form.download_btn, &Self::start_download},
                                         {form.stop_btn, &Self::stop_download},
                                         {form.clear_btn, &Self::clear_fields},
                                         {form.formats_btn, &Self::show_formats},
                                         {notice.get_tools_btn, &Self::get_current_tools},
                                         {notice.get_nightly_btn, &Self::get_nightly_yt_dlp},
                                         {notice.back_to_stable_btn, &Self::back_to_stable_yt_dlp}})
        connect(button, &QPushButton::clicked, this, action);
    connect(notice.cancel_tools_btn, &QPushButton::clicked, &window_tools,
            &WindowTools::cancel_getting_tools);
}

void YouTubeDownloaderGUI::get_current_tools()
{
    // Read at the press, so someone on a nightly build asks for a newer nightly, not a release.
    get_tools(tools.channel());
}

void YouTubeDownloaderGUI::get_nightly_yt_dlp()
{
    get_tools(YtDlpChannel::nightly);
}

void YouTubeDownloaderGUI::back_to_stable_yt_dlp()
{
    get_tools(YtDlpChannel::stable);
}

void YouTubeDownloaderGUI::get_tools(YtDlpChannel channel)
{
    if (const QString refusal = busy_refusal(Action::get_tools); !refusal.isEmpty()) {
        show_box(BoxKind::warning, u"Warning"_s, refusal);
        return;
    }
    window_tools.get_tools(channel);
}

void YouTubeDownloaderGUI::toggle_mode()
{
    // Both settings are read afresh, so the same call serves whichever of them changed.
    form.arrange(batch_mode.get(), download_type.get() == DownloadType::video);
}

void YouTubeDownloaderGUI::toggle_download_type()
{
    form.arrange(batch_mode.get(), download_type.get() == DownloadType::video);
}

void YouTubeDownloaderGUI::setup_yt_dlp()
{
    window_tools.set_up();
}

void YouTubeDownloaderGUI::log_message(const QString &message)
{
    // Widgets may be touched on the UI thread alone, so from any other thread the line goes
    // through the bridge.
    if (QThread::currentThread() == thread())
        form.log_text->append_line(message);
    else
        bridge_.call([this, message] { form.log_text->append_line(message); });
}

void YouTubeDownloaderGUI::show_box(BoxKind kind, const QString &title, const QString &text)
{
    boxes_.show(kind, title, text);
}

void YouTubeDownloaderGUI::finish_run()
{
    // A run that was started ends here, whatever its outcome, if the window is still there.
    // Dropping the lock lets another download use the folder.
    folder_lock_.reset();
    is_downloading = false;
    form.show_run(false);
}

void YouTubeDownloaderGUI::stop_download()
{
    // The run is not over yet: is_downloading stays true until the job's ending calls
    // finish_run().
    if (is_downloading)
        jobs_.cancel(download_job_);
}

void YouTubeDownloaderGUI::shut_down()
{
    // The bridge closes first, so that no job can open a new box after the open ones have been
    // closed. After a Close the destructor comes through here again.
    jobs_.shut_down();
    boxes_.close_open();
}

bool YouTubeDownloaderGUI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == root && event->type() == QEvent::Close)
        shut_down();
    return QObject::eventFilter(watched, event);
}

void YouTubeDownloaderGUI::browse_file()
{
    const QString path = QFileDialog::getOpenFileName(root, u"Select Links File"_s, QString(),
                                                      u"Text files (*.txt);;All files (*.*)"_s);
    if (path.isEmpty())
        return;
    file_path_var.set(path);
    load_urls_from_file(path);
}

void YouTubeDownloaderGUI::load_urls_from_file(const QString &file_path)
{
    // Emptied before the file is read, so that a file that can't be loaded leaves no URLs of an
    // earlier one behind to be downloaded.
    loaded_urls.clear();
    form.urls_listbox->clear();
    entry_rows.renew({});
    const LinksFile file = read_links_file(file_path);
    if (!file.error.isEmpty()) {
        log_message(u"Error loading file: %1"_s.arg(file.error));
        show_box(BoxKind::error, u"Error"_s, u"Failed to load file: %1"_s.arg(file.error));
        return;
    }
    QStringList rows;
    rows.reserve(file.entries.size());
    for (const QString &url : file.entries) {
        loaded_urls.append(url);
        rows.append(u"%1. %2"_s.arg(loaded_urls.size()).arg(url));
    }
    for (const RefusedLine &line : file.refused)
        log_message(u"Warning: Invalid URL on line %1: %2"_s.arg(line.line_number).arg(line.text));
    form.urls_listbox->addItems(rows);
    entry_rows.renew(loaded_urls);
    log_message(u"Loaded %1 valid URLs from file"_s.arg(loaded_urls.size()));
    status_var.set(u"Loaded %1 URLs"_s.arg(loaded_urls.size()));
}

void YouTubeDownloaderGUI::browse_folder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(root, u"Select Download Folder"_s, download_folder.get());
    if (!folder.isEmpty())
        download_folder.set(QDir::toNativeSeparators(folder));
}

void YouTubeDownloaderGUI::browse_cookies_file()
{
    const QString path = QFileDialog::getOpenFileName(root, u"Select Cookies File"_s, QString(),
                                                      u"Cookies files (*.txt);;All files (*.*)"_s);
    if (!path.isEmpty())
        choose_cookies_file(path);
}

bool YouTubeDownloaderGUI::choose_cookies_file(const QString &path)
{
    // Checked before anything changes, so a refused file leaves the current cookies choice as it
    // was.
    if (const QString problem = cookies_file_problem(path); !problem.isEmpty()) {
        show_box(BoxKind::error, u"Error"_s,
                 u"\"%1\" can't be used for cookies: %2."_s.arg(QDir::toNativeSeparators(path),
                                                                problem));
        return false;
    }
    RunChoices choices = form.choices();
    // One source of cookies at a time: a file replaces the browser. Going through choices() and
    // show() keeps the other settings.
    choices.cookies_browser.clear();
    choices.cookies_file = path;
    form.show(choices);
    return true;
}

void YouTubeDownloaderGUI::clear_fields()
{
    url_var.set(QString());
    file_path_var.set(QString());
    loaded_urls.clear();
    form.urls_listbox->clear();
    entry_rows.renew({});
    form.chosen_listbox->clear();
    chosen_rows.renew({});
    toggle_mode();
    form.log_text->clear_log();
    progress_var.set(0.0);
    // A run under way keeps its own status until its next entry sets it.
    if (!is_downloading)
        status_var.set(u"Ready to download"_s);
}

bool YouTubeDownloaderGUI::ensure_download_folder(const QString &folder)
{
    const QString named = QDir::toNativeSeparators(folder);
    // Each step relies on the one before: a folder has to be named to be created, and to exist
    // before a write into it can be tried.
    if (folder.isEmpty()) {
        show_box(BoxKind::error, u"Error"_s,
                 u"Cannot create download folder: no folder is given. Type one, or choose one "
                 u"with Browse."_s);
        return false;
    }
    if (const QString error = create_download_folder(folder); !error.isEmpty()) {
        // Both texts go into one arg() call, which fills them in together: a folder name that
        // itself holds %2 is shown as it is.
        show_box(BoxKind::error, u"Error"_s,
                 u"Cannot create download folder \"%1\": %2."_s.arg(named, error));
        return false;
    }
    // The tool would try three times and fail with its own words.
    if (const QString error = check_writable(folder); !error.isEmpty()) {
        show_box(BoxKind::error, u"Error"_s,
                 u"Cannot write to the download folder \"%1\": %2."_s.arg(named, error));
        return false;
    }
    return true;
}

void YouTubeDownloaderGUI::start_download()
{
    if (const QString refusal = busy_refusal(Action::download); !refusal.isEmpty()) {
        show_box(BoxKind::warning, u"Warning"_s, refusal);
        return;
    }
    QStringList urls;
    if (batch_mode.get()) {
        if (loaded_urls.isEmpty()) {
            show_box(BoxKind::warning, u"Warning"_s, u"Please load a file with URLs first"_s);
            return;
        }
        urls = loaded_urls;
    } else {
        const QString url = url_var.get().trimmed();
        if (url.isEmpty()) {
            show_box(BoxKind::warning, u"Warning"_s, u"Please enter a YouTube URL"_s);
            return;
        }
        if (!core::_is_valid_url(url)) {
            show_box(BoxKind::error, u"Error"_s, u"Please enter a valid YouTube URL"_s);
            return;
        }
        urls = {url};
        // Once for each press: the one video is downloaded, and the picker has the rest.
        if (const QString note = playlist_of_video_note(url); !note.isEmpty())
            log_message(note);
    }
    // No rows are given, which in single mode makes start_run() clear the list left by an earlier
    // choice of videos.
    start_run(urls);
}

// Everything that can refuse the run comes before is_downloading is set, so an early return leaves
// the form as it was. Callers have already asked busy_refusal(): a second run would replace
// folder_lock_ and so release the first one's folder.
void YouTubeDownloaderGUI::start_run(const QStringList &urls, const QStringList &chosen_rows_text)
{
    RunChoices choices = form.choices();
    // Resolved once, as the tool would read it (which trims it too): the folder created is
    // the one it writes to.
    const QString folder_text = choices.folder.trimmed();
    if (const QString variable = unset_variable(folder_text); !variable.isEmpty()) {
        show_box(BoxKind::error, u"Error"_s,
                 u"The download folder names an environment variable that is not set: %1"_s.arg(
                     variable));
        return;
    }
    const QString folder = resolve_download_folder(folder_text, QDir::currentPath());
    if (!ensure_download_folder(folder))
        return;
    bool held_elsewhere = false;
    // Needs the folder to exist, hence after ensure_download_folder(). It is held in a member
    // until finish_run(), and held_elsewhere tells a folder in use from one where no lock file can
    // be made.
    folder_lock_ = lock_download_folder(folder, &held_elsewhere);
    if (!folder_lock_) {
        const QString named = QDir::toNativeSeparators(folder);
        show_box(BoxKind::warning, u"Warning"_s,
                 held_elsewhere ? u"Another download is writing into %1: wait until it has "
                                  u"ended, or choose another folder."_s.arg(named)
                                : u"Cannot write to the download folder \"%1\": its lock file "
                                  u"can't be made there."_s.arg(named));
        return;
    }

    // The chosen videos' rows, or none: a single URL's run leaves no list of an earlier one.
    if (!batch_mode.get() && (form.chosen_listbox->count() > 0 || !chosen_rows_text.isEmpty())) {
        form.chosen_listbox->clear();
        form.chosen_listbox->addItems(chosen_rows_text);
        // Kept in step with the listbox: row n shows the video of URL n. In batch mode both are
        // left alone, since the loaded list shows the run.
        chosen_rows.renew(chosen_rows_text.isEmpty() ? QStringList() : urls);
        toggle_mode();
    }
    is_downloading = true;
    form.show_run(true);
    progress_var.set(0.0);
    status_var.set(u"Starting %1 download..."_s.arg(type_text(choices.type)));
    // The handle of the rows that show this run. The loaded list is asked first, and the picker's
    // only when the loaded one has none for these URLs.
    const int loaded_rows = entry_rows.start_run(urls);
    const int rows = loaded_rows != EntryRows::no_rows ? loaded_rows : chosen_rows.start_run(urls);
    // The run gets the resolved folder, not the text typed, so that the tool writes into the
    // folder just checked and locked.
    choices.folder = folder;
    // A copy of everything: edits to the form or a newly located tool don't reach a run already
    // started.
    DownloadBatch batch{.urls = urls, .invocation = {.tools = tools, .choices = choices}};
    download_job_ = jobs_.start<ToolOffer>(
        std::make_unique<WindowRunHost>(bridge_, job_window(), rows),
        [batch = std::move(batch)](RunHost &host, ProcessGroups &group) {
            return core::_download_videos(host, group, batch);
        },
        [this, rows, cookies = choices.any_cookies()](JobResult<ToolOffer> ran) {
            if (ran.outcome == JobOutcome::cancelled) {
                // rows doesn't say which of the two lists it belongs to, so both are told.
                entry_rows.mark_waiting_not_downloaded(rows);
                chosen_rows.mark_waiting_not_downloaded(rows);
            }
            finish_run();
            // Past the service with cookies: the tool works there, whatever failed before.
            if (ran.done() && cookies)
                window_tools.stop_blaming_the_tool();
            else
                window_tools.offer_after_failure(ran.value);
        });
}

// Decides which jobs exclude which; an empty text means go ahead. During a run all four actions
// are refused. While tools are being fetched, a download and a playlist listing are refused, but a
// format listing is not. Format and playlist listings under way refuse nothing here: WindowPicker
// keeps its own check against a second listing.
QString YouTubeDownloaderGUI::busy_refusal(Action action) const
{
    switch (action) {
    case Action::download:
        if (is_downloading)
            return u"Download already in progress"_s;
        if (window_tools.getting_tools)
            return u"Please wait until the current tools are in place"_s;
        break;
    // A listing runs the tool a run would, and leads to a run.
    case Action::list_playlist:
        if (is_downloading)
            return u"Please wait for current operation to complete"_s;
        if (window_tools.getting_tools)
            return u"Please wait until the current tools are in place"_s;
        break;
    case Action::list_formats:
    case Action::get_tools:
        if (is_downloading)
            return u"Please wait for current operation to complete"_s;
        break;
    }
    return {};
}

void YouTubeDownloaderGUI::show_formats()
{
    QString url;
    if (batch_mode.get()) {
        if (loaded_urls.isEmpty()) {
            show_box(BoxKind::warning, u"Warning"_s, u"Please load a file with URLs first"_s);
            return;
        }
        // One URL stands for the batch: with ten loaded, the formats asked for are those of the
        // first.
        url = loaded_urls.first();
    } else {
        url = url_var.get().trimmed();
        if (url.isEmpty()) {
            show_box(BoxKind::warning, u"Warning"_s, u"Please enter a YouTube URL first"_s);
            return;
        }
    }
    if (const QString refusal = busy_refusal(Action::list_formats); !refusal.isEmpty()) {
        show_box(BoxKind::warning, u"Warning"_s, refusal);
        return;
    }
    log_message(u"Fetching available formats for: %1"_s.arg(url));
    status_var.set(u"Fetching formats..."_s);
    // The invocation and the time limit are copied as the job starts; is_downloading is not set,
    // so a run can start before this listing ends.
    jobs_.start<ToolOffer>(
        std::make_unique<WindowRunHost>(bridge_, job_window()),
        [url, limit = listing_time_limit_ms,
         invocation = Invocation{.tools = tools, .choices = form.choices()}](RunHost &host,
                                                                             ProcessGroups &group) {
            return core::_fetch_formats(host, group, invocation, url, limit);
        },
        [this](JobResult<ToolOffer> listed) {
            // A run started meanwhile keeps its own status.
            if (!is_downloading)
                status_var.set(u"Ready to download"_s);
            window_tools.offer_after_failure(listed.value);
        });
}

void YouTubeDownloaderGUI::choose_videos()
{
    // No check here: the picker asks listing_refusal itself before it opens.
    picker_.choose_videos();
}
