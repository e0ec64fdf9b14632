#include "downloader_gui/youtube_downloader_gui.h"

#include "downloader_gui/form_scroll_area.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/users_height.h"
#include "downloader_gui/window_run_host.h"

#include "tool/download_folder.h"
#include "tool/download_run.h"
#include "tool/download_type.h"
#include "tool/format_listing.h"
#include "tool/tool_getter.h"
#include "tool/tool_paths.h"
#include "tool/tool_version.h"
#include "urls/links_file.h"
#include "urls/url_check.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The bar counts hundredths of a percent, so that 33.33 shows as such.
constexpr int bar_steps_per_percent = 100;

// The rows of main_frame's grid, top to bottom.
namespace row {
enum : int {
    title,
    tools,
    download_type,
    download_mode,
    single_url,
    links_file,
    loaded_urls,
    quality,
    folder,
    buttons,
    progress,
    status,
    log_label,
    log,
};
} // namespace row
// The fewest lines the log and rows the list keep when the window is made small: they give
// way first, down to these; below them the form scrolls.
constexpr int shrunk_log_lines = 4;
constexpr int shrunk_list_rows = 3;

const QStringList video_qualities{u"Best Quality"_s, u"1080p"_s, u"720p"_s,
                                  u"480p"_s,         u"360p"_s,  u"240p"_s};
const QStringList audio_qualities{u"Best Audio Quality"_s, u"320 kbps (High)"_s,
                                  u"256 kbps (Good)"_s, u"192 kbps (Standard)"_s,
                                  u"128 kbps (Lower)"_s};

QString default_download_folder()
{
    return QDir::toNativeSeparators(QDir::homePath() + u"/Downloads/YouTube Videos"_s);
}

int characters_wide(const QWidget *widget, int characters)
{
    return widget->fontMetrics().averageCharWidth() * characters;
}

void bind_line_edit(BoundValue<QString> &value, QLineEdit *edit)
{
    value.bind([edit](const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&value](const QString &text) {
        if (value.get() != text)
            value.set(text);
    });
}

void bind_combo(BoundValue<QString> &value, QComboBox *combo)
{
    value.bind([combo](const QString &text) {
        if (combo->currentText() != text)
            combo->setCurrentText(text);
    });
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [&value](const QString &text) {
        if (value.get() != text)
            value.set(text);
    });
}

// Starts as every Windows icon file does: reserved 0, type 1.
bool is_icon_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayView("\0\0\1\0", 4);
}

QLabel *buddy_label(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

YouTubeDownloaderGUI::YouTubeDownloaderGUI(QWidget *root) : root(root)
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
    shut_down();
    jobs_.join_all();
}

void YouTubeDownloaderGUI::setup_ui()
{
    status_var.set(u"Ready to download"_s);

    main_frame = new QFrame;
    main_frame->installEventFilter(this);
    form_scroll = new FormScrollArea(main_frame);
    users_height_ = new UsersHeight(root);
    auto *window_layout = new QGridLayout(root);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->addWidget(form_scroll, 0, 0);
    window_layout->setRowStretch(0, 1);
    window_layout->setColumnStretch(0, 1);

    form_grid_ = new QGridLayout(main_frame);
    form_grid_->setContentsMargins(10, 10, 10, 10);
    form_grid_->setColumnStretch(1, 1);

    build_header_rows(form_grid_);
    build_tools_rows(form_grid_);
    build_input_rows(form_grid_);
    build_quality_rows(form_grid_);
    build_action_rows(form_grid_);
    build_log_rows(form_grid_);

    form_grid_->setRowStretch(row::loaded_urls, 1);
    form_grid_->setRowStretch(row::log, 1);
    // The arrangement follows the values, however they change; binding applies it now.
    batch_mode.bind([this](bool) { toggle_mode(); });
    download_type.bind([this](const QString &) { toggle_download_type(); });
    url_entry->setFocus();
}

void YouTubeDownloaderGUI::build_header_rows(QGridLayout *grid)
{
    auto *title = new QLabel(u"Downloader by Velsamo"_s);
    title->setFont(QFont(u"Arial"_s, 16, QFont::Bold));
    title->setContentsMargins(0, 0, 0, 20);
    grid->addWidget(title, row::title, 0, 1, 3, Qt::AlignCenter);

    auto radio_group = [&](const QString &caption, int grid_row, QRadioButton *first,
                           QRadioButton *second) {
        auto *group = new QGroupBox(caption);
        auto *layout = new QHBoxLayout(group);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(first);
        layout->addSpacing(20);
        layout->addWidget(second);
        layout->addStretch(1);
        grid->addWidget(group, grid_row, 0, 1, 3);
        return group;
    };

    video_radio = new QRadioButton(u"&Video (MP4)"_s);
    audio_radio = new QRadioButton(u"Audio &Only (MP3)"_s);
    type_frame = radio_group(u"Download Type"_s, row::download_type, video_radio, audio_radio);
    download_type.bind([this](const QString &type) {
        video_radio->setChecked(download_type_from(type) == DownloadType::video);
        audio_radio->setChecked(download_type_from(type) == DownloadType::audio);
    });
    // Toggled, not clicked: arrow keys, assistive technology and code check a radio too.
    connect(video_radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            download_type.set(type_text(DownloadType::video));
    });
    connect(audio_radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            download_type.set(type_text(DownloadType::audio));
    });

    single_radio = new QRadioButton(u"&Single URL"_s);
    batch_radio = new QRadioButton(u"&Batch from File"_s);
    mode_frame = radio_group(u"Download Mode"_s, row::download_mode, single_radio, batch_radio);
    batch_mode.bind([this](bool batch) {
        single_radio->setChecked(!batch);
        batch_radio->setChecked(batch);
    });
    connect(single_radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            batch_mode.set(false);
    });
    connect(batch_radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            batch_mode.set(true);
    });
}

void YouTubeDownloaderGUI::build_tools_rows(QGridLayout *grid)
{
    tools_frame = new QFrame;
    tools_frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(tools_frame);
    tools_label = new QLabel;
    tools_label->setWordWrap(true);
    tools_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tools_bar = new QProgressBar;
    tools_bar->setRange(0, 100);
    tools_bar->setAccessibleName(u"Getting the current tools"_s);
    tools_bar->hide();
    get_tools_btn = new QPushButton(u"&Get the current yt-dlp"_s);
    get_tools_btn->setAccessibleDescription(
        u"Downloads the newest yt-dlp and deno, each checked before it runs"_s);
    cancel_tools_btn = new QPushButton(u"Ca&ncel"_s);
    cancel_tools_btn->setAccessibleName(u"Cancel getting the current tools"_s);
    cancel_tools_btn->hide();
    layout->addWidget(tools_label, 1);
    layout->addWidget(tools_bar);
    layout->addWidget(get_tools_btn);
    layout->addWidget(cancel_tools_btn);
    connect(get_tools_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::get_current_tools);
    connect(cancel_tools_btn, &QPushButton::clicked, this,
            &YouTubeDownloaderGUI::cancel_getting_tools);
    tools_frame->hide();
    grid->addWidget(tools_frame, row::tools, 0, 1, 3);
}

void YouTubeDownloaderGUI::offer_current_tools(const QString &why)
{
    if (getting_tools)
        return;
    tools_label->setText(why);
    tools_frame->show();
    form_changed();
}

void YouTubeDownloaderGUI::get_current_tools()
{
    if (is_downloading) {
        show_box(BoxKind::warning, u"Warning"_s,
                 u"Please wait for current operation to complete"_s);
        return;
    }
    if (getting_tools)
        return;
    getting_tools = true;
    get_tools_btn->hide();
    cancel_tools_btn->show();
    tools_bar->setValue(0);
    tools_bar->show();
    cancel_tools_btn->setFocus();
    tools_label->setText(u"Asking for the newest yt-dlp release..."_s);
    const ToolRequest request{.sources = tool_sources,
                              .folder = tools_folder,
                              .gpgv = gpgv_path,
                              .current_version = yt_dlp_version};
    tools_job_ = jobs_.start(
        std::make_unique<WindowRunHost>(bridge_, job_window(), -1, JobPlace::tools),
        [request](RunHost &host, ProcessGroups &tools) {
            return core::_get_current_tools(host, tools, request);
        },
        [this](JobOutcome outcome) { tools_got(outcome); });
}

void YouTubeDownloaderGUI::cancel_getting_tools()
{
    if (getting_tools)
        jobs_.cancel(tools_job_);
}

void YouTubeDownloaderGUI::tools_got(JobOutcome outcome)
{
    getting_tools = false;
    tools_bar->hide();
    const bool had_focus = cancel_tools_btn->hasFocus();
    cancel_tools_btn->hide();
    get_tools_btn->show();
    if (had_focus)
        get_tools_btn->setFocus();
    if (outcome != JobOutcome::done) {
        tools_label->setText(outcome == JobOutcome::cancelled
                                 ? u"Getting the current tools was cancelled."_s
                                 : u"The current tools could not be got: the log says why."_s);
        return;
    }
    // The next run and the check take the tools just got. A yt-dlp in use elsewhere that
    // was the newest stays in use: then only its runtime was got.
    const ToolPaths paths = locate_tools(app_dir, tools_dir);
    if (paths.warning.isEmpty()) // found in the program's folder or in its tools folder
        yt_dlp_path = paths.yt_dlp_path;
    deno_path = paths.deno_path;
    yt_dlp_version.clear();
    yt_dlp_known_current = false;
    if (had_focus || get_tools_btn->hasFocus())
        download_btn->setFocus();
    tools_frame->hide();
    form_changed();
    check_yt_dlp_version();
}

void YouTubeDownloaderGUI::build_input_rows(QGridLayout *grid)
{
    single_frame = new QFrame;
    auto *single = new QGridLayout(single_frame);
    single->setContentsMargins(0, 5, 0, 5);
    single->setColumnStretch(1, 1);
    url_entry = new QLineEdit;
    url_entry->setMinimumWidth(characters_wide(url_entry, 50));
    bind_line_edit(url_var, url_entry);
    connect(url_entry, &QLineEdit::returnPressed, this, &YouTubeDownloaderGUI::start_download);
    single->addWidget(buddy_label(u"YouTube &URL:"_s, url_entry), 0, 0, Qt::AlignLeft);
    single->addWidget(url_entry, 0, 1, 1, 2);
    single->setHorizontalSpacing(10);
    grid->addWidget(single_frame, row::single_url, 0, 1, 3);

    batch_frame = new QFrame;
    auto *batch = new QGridLayout(batch_frame);
    batch->setContentsMargins(0, 5, 0, 5);
    batch->setColumnStretch(1, 1);
    file_entry = new QLineEdit;
    file_entry->setReadOnly(true);
    file_entry->setMinimumWidth(characters_wide(file_entry, 40));
    bind_line_edit(file_path_var, file_entry);
    browse_file_btn = new QPushButton(u"Browse F&ile"_s);
    browse_file_btn->setAccessibleName(u"Browse for links file"_s);
    connect(browse_file_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::browse_file);
    batch->addWidget(buddy_label(u"Links &File:"_s, file_entry), 0, 0, Qt::AlignLeft);
    batch->addWidget(file_entry, 0, 1);
    batch->addWidget(browse_file_btn, 0, 2);
    batch->setHorizontalSpacing(10);
    grid->addWidget(batch_frame, row::links_file, 0, 1, 3);

    urls_frame = new QGroupBox(u"Loaded URLs"_s);
    auto *urls = new QGridLayout(urls_frame);
    urls->setContentsMargins(5, 5, 5, 5);
    urls_listbox = new QListWidget;
    urls_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    urls_listbox->setUniformItemSizes(true);
    urls_listbox->setAccessibleName(u"Loaded URLs"_s);
    // A row's state mark stands as tall as its text, so the rows stay lines of text.
    const int mark = urls_listbox->fontMetrics().height();
    urls_listbox->setIconSize(QSize(mark, mark));
    entry_rows = EntryRows(urls_listbox);
    // On a small screen the list gives way first, with the log, down to a few rows; a
    // screen too small for them (a large scale factor) scrolls the form instead. A row is
    // measured with a mark, which makes it taller than its text.
    QPixmap probe_mark(mark, mark);
    probe_mark.fill(Qt::transparent);
    urls_listbox->addItem(new QListWidgetItem(QIcon(probe_mark), u"M"_s));
    const int row = urls_listbox->sizeHintForRow(0);
    urls_listbox->clear();
    urls_listbox->setMinimumHeight(shrunk_list_rows * row + 2 * urls_listbox->frameWidth());
    urls->addWidget(urls_listbox, 0, 0);
    urls->setRowStretch(0, 1);
    urls->setColumnStretch(0, 1);
    urls_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    grid->addWidget(urls_frame, row::loaded_urls, 0, 1, 3);
}

void YouTubeDownloaderGUI::build_quality_rows(QGridLayout *grid)
{
    quality_frame = new QFrame;
    auto *qualities = new QGridLayout(quality_frame);
    qualities->setContentsMargins(0, 5, 0, 5);

    auto quality_row = [&](const QString &caption, const QStringList &choices, int width,
                           BoundValue<QString> &value, QComboBox *&combo) {
        auto *frame = new QFrame;
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 5, 0, 5);
        combo = new QComboBox;
        combo->addItems(choices);
        combo->setMinimumContentsLength(width);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        bind_combo(value, combo);
        // A drop-down list is otherwise announced by its current value alone.
        combo->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
        row->addWidget(buddy_label(caption, combo));
        row->addSpacing(10);
        row->addWidget(combo);
        row->addStretch(1);
        return frame;
    };
    video_quality_frame = quality_row(u"Video &Quality:"_s, video_qualities, 15, video_quality_var,
                                      video_quality_combo);
    audio_quality_frame = quality_row(u"Audio &Quality:"_s, audio_qualities, 20, audio_quality_var,
                                      audio_quality_combo);
    qualities->addWidget(video_quality_frame, 0, 0, 1, 3);
    qualities->addWidget(audio_quality_frame, 1, 0, 1, 3);
    grid->addWidget(quality_frame, row::quality, 0, 1, 3);

    folder_entry = new QLineEdit;
    folder_entry->setMinimumWidth(characters_wide(folder_entry, 40));
    bind_line_edit(download_folder, folder_entry);
    browse_folder_btn = new QPushButton(u"Bro&wse"_s);
    browse_folder_btn->setAccessibleName(u"Browse for download folder"_s);
    connect(browse_folder_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::browse_folder);
    grid->addWidget(buddy_label(u"Download &to:"_s, folder_entry), row::folder, 0, Qt::AlignLeft);
    auto *folder_cell = new QHBoxLayout;
    folder_cell->setContentsMargins(10, 5, 5, 5);
    folder_cell->addWidget(folder_entry);
    grid->addLayout(folder_cell, row::folder, 1);
    grid->addWidget(browse_folder_btn, row::folder, 2);
}

void YouTubeDownloaderGUI::build_action_rows(QGridLayout *grid)
{
    buttons_frame = new QFrame;
    auto *buttons = new QHBoxLayout(buttons_frame);
    buttons->setContentsMargins(0, 20, 0, 20);
    buttons->setSpacing(10);
    download_btn = new QPushButton;
    // The accent style's name for the main action; no style defines it, so the button is
    // drawn like the others.
    download_btn->setObjectName(u"Accent.TButton"_s);
    stop_btn = new QPushButton(u"Sto&p"_s);
    stop_btn->setAccessibleName(u"Stop the download"_s);
    stop_btn->hide();
    clear_btn = new QPushButton(u"&Clear"_s);
    formats_btn = new QPushButton(u"Show Available For&mats"_s);
    for (QPushButton *button : {download_btn, stop_btn, clear_btn, formats_btn})
        buttons->addWidget(button);
    connect(download_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::start_download);
    connect(stop_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::stop_download);
    connect(clear_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::clear_fields);
    connect(formats_btn, &QPushButton::clicked, this, &YouTubeDownloaderGUI::show_formats);
    grid->addWidget(buttons_frame, row::buttons, 0, 1, 3, Qt::AlignHCenter);

    progress_bar = new QProgressBar;
    progress_bar->setRange(0, 100 * bar_steps_per_percent);
    progress_bar->setMinimumWidth(400);
    progress_bar->setTextVisible(false);
    // The bar counts hundredths, so a screen reader gets the percentage as its description.
    progress_bar->setAccessibleName(u"Download progress"_s);
    progress_var.bind([this](double percent) {
        const double clamped = std::clamp(percent, 0.0, 100.0);
        // Every progress line comes through here: the description is only written anew
        // when the whole percentage changes.
        const long before = std::lround(progress_bar->value() / double(bar_steps_per_percent));
        progress_bar->setValue(int(std::lround(clamped * bar_steps_per_percent)));
        const long now = std::lround(clamped);
        if (now != before || progress_bar->accessibleDescription().isEmpty())
            progress_bar->setAccessibleDescription(u"%1%"_s.arg(now));
    });
    grid->addWidget(progress_bar, row::progress, 0, 1, 3);
    grid->setRowMinimumHeight(row::progress, progress_bar->sizeHint().height() + 20);

    status_label = new QLabel;
    status_var.bind([this](const QString &text) { status_label->setText(text); });
    grid->addWidget(status_label, row::status, 0, 1, 3, Qt::AlignCenter);
}

void YouTubeDownloaderGUI::build_log_rows(QGridLayout *grid)
{
    log_text = new LogView;
    // What the tool writes, its tables of formats among them, is laid out for a fixed width.
    log_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    log_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Nobody undoes a log line, and the undo history would grow with every one.
    log_text->setUndoRedoEnabled(false);
    log_text->setMinimumHeight(log_text->fontMetrics().lineSpacing() * shrunk_log_lines +
                               2 * log_text->frameWidth());
    log_text->setMinimumWidth(characters_wide(log_text, 70));
    auto *label = buddy_label(u"Download &Log:"_s, log_text);
    label->setContentsMargins(0, 5, 0, 0);
    grid->addWidget(label, row::log_label, 0, Qt::AlignLeft);
    log_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    grid->addWidget(log_text, row::log, 0, 1, 3);
}

void YouTubeDownloaderGUI::toggle_mode()
{
    const bool batch = batch_mode.get();
    single_frame->setVisible(!batch);
    batch_frame->setVisible(batch);
    urls_frame->setVisible(batch);
    // The list and the log share the extra height, each down to its own few lines; a
    // hidden list leaves no empty band behind, and the log takes the height instead. Qt
    // evens out their heights rather than their growth: past the few pixels by which the
    // list's minimum is the taller, both grow alike.
    form_grid_->setRowStretch(row::loaded_urls, batch ? 1 : 0);
    form_grid_->setRowMinimumHeight(row::loaded_urls,
                                    batch ? urls_frame->minimumSizeHint().height() : 0);
    form_grid_->setRowMinimumHeight(row::log, log_text->minimumHeight());
    form_changed();
    set_download_caption();
}

void YouTubeDownloaderGUI::toggle_download_type()
{
    const bool video = download_type_from(download_type.get()) == DownloadType::video;
    video_quality_frame->setVisible(video);
    audio_quality_frame->setVisible(!video);
    form_changed();
    set_download_caption();
}

void YouTubeDownloaderGUI::form_changed()
{
    form_scroll->form_changed();
    users_height_->form_changed();
}

void YouTubeDownloaderGUI::set_download_caption()
{
    const bool video = download_type_from(download_type.get()) == DownloadType::video;
    if (batch_mode.get())
        download_btn->setText(video ? u"&Download All Videos"_s : u"&Download All Audio"_s);
    else
        download_btn->setText(video ? u"&Download Video"_s : u"&Download Audio"_s);
}

void YouTubeDownloaderGUI::setup_yt_dlp()
{
    app_dir = QCoreApplication::applicationDirPath();
    const ToolPaths paths = locate_tools(app_dir, tools_dir);
    yt_dlp_path = paths.yt_dlp_path;
    ffmpeg_path = paths.ffmpeg_path;
    deno_path = paths.deno_path;
    tools_folder = tools_destination(app_dir, tools_dir);
    if (!paths.warning.isEmpty())
        log_message(paths.warning);
    if (!paths.instead.isEmpty())
        log_message(paths.instead);
    if (!paths.ffmpeg_warning.isEmpty())
        log_message(paths.ffmpeg_warning);
}

void YouTubeDownloaderGUI::check_yt_dlp_version()
{
    // Nothing to ask: the start-up lines have said that there is none, and a failure to
    // start it would say so a second time, in the system's words.
    const bool found = QDir::isAbsolutePath(yt_dlp_path)
                           ? QFileInfo(yt_dlp_path).isFile()
                           : !QStandardPaths::findExecutable(yt_dlp_path).isEmpty();
    if (!found) {
        offer_current_tools(u"No yt-dlp was found, and every download needs it: get the current "
                            u"one here."_s);
        return;
    }
    // Written by the job's thread before it ends, read here once it has.
    auto answered = std::make_shared<QString>();
    jobs_.start(
        std::make_unique<WindowRunHost>(bridge_, job_window()),
        [program = yt_dlp_path, deno = deno_path, today = QDate::currentDate(),
         answered](RunHost &host, ProcessGroups &tools) {
            // yt-dlp finds a deno on the PATH by itself.
            const bool runtime =
                !deno.isEmpty() || !QStandardPaths::findExecutable(u"deno"_s).isEmpty();
            return core::_check_tool_version(host, tools, program, today, runtime,
                                             version_check_time_limit_ms, answered.get());
        },
        [this, answered](JobOutcome outcome) {
            yt_dlp_version = *answered;
            if (outcome == JobOutcome::done)
                yt_dlp_known_current = true;
            if (outcome == JobOutcome::failed)
                offer_current_tools(
                    u"The yt-dlp in use is out of date, does not run, or has no JavaScript "
                    u"runtime (the log says which): downloads from the video service may fail."_s);
        });
}

void YouTubeDownloaderGUI::check_yt_dlp_version_once_painted()
{
    check_version_once_painted_ = true;
}

void YouTubeDownloaderGUI::log_message(const QString &message)
{
    if (QThread::currentThread() == thread())
        log_text->append_line(message);
    else
        bridge_.call([this, message] { log_text->append_line(message); });
}

void YouTubeDownloaderGUI::show_box(BoxKind kind, const QString &title, const QString &text)
{
    const QMessageBox::Icon icon = kind == BoxKind::warning ? QMessageBox::Warning
                                   : kind == BoxKind::error ? QMessageBox::Critical
                                                            : QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, root);
    open_box_ = &box;
    box.exec();
}

void YouTubeDownloaderGUI::finish_run()
{
    folder_lock_.reset();
    is_downloading = false;
    download_btn->setEnabled(true);
    // Hiding a focused Stop would hand the focus on to Clear, where the next Space would
    // empty the form.
    if (download_btn_had_focus_ || stop_btn->hasFocus())
        download_btn->setFocus();
    download_btn_had_focus_ = false;
    stop_btn->hide();
}

void YouTubeDownloaderGUI::run_tools_ended()
{
    // Nothing is left for Stop to stop. Hidden while focused, it would hand the focus on to
    // Clear; the download button takes it once the run has ended.
    if (stop_btn->hasFocus()) {
        download_btn_had_focus_ = true;
        stop_btn->clearFocus();
    }
    stop_btn->hide();
}

void YouTubeDownloaderGUI::stop_download()
{
    if (is_downloading)
        jobs_.cancel(download_job_);
}

void YouTubeDownloaderGUI::shut_down()
{
    jobs_.shut_down();
    if (open_box_)
        open_box_->done(QMessageBox::Ok);
}

bool YouTubeDownloaderGUI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == root && event->type() == QEvent::Close)
        shut_down();
    // The form, not the window: the window itself, covered by the form's scroll area, is
    // never painted.
    if (watched == main_frame && event->type() == QEvent::Paint && check_version_once_painted_) {
        check_version_once_painted_ = false;
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &YouTubeDownloaderGUI::check_yt_dlp_version);
    }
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
    loaded_urls.clear();
    urls_listbox->clear();
    entry_rows.renew();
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
    urls_listbox->addItems(rows);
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

void YouTubeDownloaderGUI::clear_fields()
{
    url_var.set(QString());
    file_path_var.set(QString());
    loaded_urls.clear();
    urls_listbox->clear();
    entry_rows.renew();
    log_text->clear_log();
    progress_var.set(0.0);
    // A run under way keeps its own status until its next entry sets it.
    if (!is_downloading)
        status_var.set(u"Ready to download"_s);
}

bool YouTubeDownloaderGUI::ensure_download_folder(const QString &folder)
{
    const QString named = QDir::toNativeSeparators(folder);
    if (folder.isEmpty()) {
        show_box(BoxKind::error, u"Error"_s,
                 u"Cannot create download folder: no folder is given. Type one, or choose one "
                 u"with Browse."_s);
        return false;
    }
    if (const QString error = create_download_folder(folder); !error.isEmpty()) {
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
    if (is_downloading) {
        show_box(BoxKind::warning, u"Warning"_s, u"Download already in progress"_s);
        return;
    }
    // A run takes the tool in place when it starts: not one being replaced.
    if (getting_tools) {
        show_box(BoxKind::warning, u"Warning"_s,
                 u"Please wait until the current tools are in place"_s);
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
    }
    // Resolved once, as the tool would read it (which trims it too): the folder created is
    // the one it writes to.
    const QString folder_text = download_folder.get().trimmed();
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

    is_downloading = true;
    // Disabling a focused button hands the focus to the next one, Clear, where the next
    // Space would empty the form.
    download_btn_had_focus_ = download_btn->hasFocus();
    if (download_btn_had_focus_)
        (batch_mode.get() ? static_cast<QWidget *>(file_entry) : url_entry)->setFocus();
    download_btn->setEnabled(false);
    progress_var.set(0.0);
    status_var.set(
        u"Starting %1 download..."_s.arg(type_text(download_type_from(download_type.get()))));
    stop_btn->show();
    const int rows = batch_mode.get() ? entry_rows.start_run() : -1;
    // Written by the run's thread before it ends, read here once it has.
    auto blamed = std::make_shared<bool>(false);
    DownloadBatch batch{.urls = urls,
                        .folder = folder,
                        .yt_dlp_path = yt_dlp_path,
                        .ffmpeg_path = ffmpeg_path,
                        .tool_known_current = yt_dlp_known_current,
                        .deno_path = deno_path,
                        .tool_version = yt_dlp_version};
    download_job_ = jobs_.start(
        std::make_unique<WindowRunHost>(bridge_, job_window(), rows),
        [batch = std::move(batch), blamed](RunHost &host, ProcessGroups &tools) {
            return core::_download_videos(host, tools, batch, blamed.get());
        },
        [this, rows, blamed](JobOutcome outcome) {
            if (outcome == JobOutcome::cancelled)
                entry_rows.mark_waiting_not_downloaded(rows);
            finish_run();
            if (*blamed)
                offer_current_tools(u"The failures look like those of an out-of-date yt-dlp, "
                                    u"or of one without its JavaScript runtime."_s);
        });
}

void YouTubeDownloaderGUI::show_formats()
{
    QString url;
    if (batch_mode.get()) {
        if (loaded_urls.isEmpty()) {
            show_box(BoxKind::warning, u"Warning"_s, u"Please load a file with URLs first"_s);
            return;
        }
        url = loaded_urls.first();
    } else {
        url = url_var.get().trimmed();
        if (url.isEmpty()) {
            show_box(BoxKind::warning, u"Warning"_s, u"Please enter a YouTube URL first"_s);
            return;
        }
    }
    if (is_downloading) {
        show_box(BoxKind::warning, u"Warning"_s,
                 u"Please wait for current operation to complete"_s);
        return;
    }
    log_message(u"Fetching available formats for: %1"_s.arg(url));
    status_var.set(u"Fetching formats..."_s);
    jobs_.start(
        std::make_unique<WindowRunHost>(bridge_, job_window()),
        [url, limit = listing_time_limit_ms,
         program = ListingTool{.yt_dlp_path = yt_dlp_path,
                               .deno_path = deno_path,
                               .version = yt_dlp_version}](RunHost &host, ProcessGroups &tools) {
            return core::_fetch_formats(host, tools, program, url, limit);
        },
        [this](JobOutcome) {
            // A run started meanwhile keeps its own status.
            if (!is_downloading)
                status_var.set(u"Ready to download"_s);
        });
}

void YouTubeDownloaderGUI::job_log(const QString &line)
{
    log_text->append_line(line);
}

void YouTubeDownloaderGUI::job_progress(JobPlace place, double percent)
{
    if (place == JobPlace::tools)
        tools_bar->setValue(int(percent));
    else
        progress_var.set(percent);
}

void YouTubeDownloaderGUI::job_status(JobPlace place, const QString &text)
{
    if (place == JobPlace::tools)
        tools_label->setText(text);
    else
        status_var.set(text);
}

bool YouTubeDownloaderGUI::job_ask(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    root);
    box.setDefaultButton(QMessageBox::Ok);
    open_box_ = &box;
    return box.exec() == QMessageBox::Ok;
}

QString YouTubeDownloaderGUI::job_choice(Choice which) const
{
    switch (which) {
    case Choice::download_type:
        return download_type.get();
    case Choice::video_quality:
        return video_quality_var.get();
    case Choice::audio_quality:
        return audio_quality_var.get();
    }
    return {};
}

void YouTubeDownloaderGUI::job_box(BoxKind kind, const QString &title, const QString &text)
{
    run_tools_ended();
    show_box(kind, title, text);
}

void YouTubeDownloaderGUI::job_entry_state(int rows, qsizetype entry, EntryState state,
                                           const QString &detail)
{
    entry_rows.mark(rows, entry, state, detail);
}

void YouTubeDownloaderGUI::job_entry_progress(int rows, qsizetype entry, double percent)
{
    entry_rows.mark_progress(rows, entry, percent);
}
