#include "downloader_gui/download_form.h"

#include "downloader_gui/form_scroll_area.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/users_height.h"

#include "ytdlp/audio_language.h"
#include "ytdlp/format_selector.h"

#include <QComboBox>
#include <QDir>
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
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The bar counts hundredths of a percent, so that 33.33 shows as such.
constexpr int bar_steps_per_percent = 100;

// What a "Cookies from:" item hands yt-dlp: a browser's name, or a file's path; neither for
// none.
constexpr int browser_role = Qt::UserRole;
constexpr int file_role = Qt::UserRole + 1;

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
    cookies,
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

int characters_wide(const QWidget *widget, int characters)
{
    return widget->fontMetrics().averageCharWidth() * characters;
}

QLabel *buddy_label(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

DownloadForm::DownloadForm(QWidget *root, QFrame *notice)
{
    main_frame = new QFrame;
    form_scroll = new FormScrollArea(main_frame);
    users_height_ = new UsersHeight(root);
    auto *window_layout = new QGridLayout(root);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->addWidget(form_scroll, 0, 0);
    window_layout->setRowStretch(0, 1);
    window_layout->setColumnStretch(0, 1);

    grid_ = new QGridLayout(main_frame);
    grid_->setContentsMargins(10, 10, 10, 10);
    grid_->setColumnStretch(1, 1);

    build_header_rows();
    grid_->addWidget(notice, row::tools, 0, 1, 3);
    build_input_rows();
    build_quality_rows();
    build_action_rows();
    build_log_rows();

    grid_->setRowStretch(row::loaded_urls, 1);
    grid_->setRowStretch(row::log, 1);

    single_radio->setChecked(true);
    show(RunChoices{});
}

void DownloadForm::build_header_rows()
{
    auto *title = new QLabel(u"Downloader by Velsamo"_s);
    title->setFont(QFont(u"Arial"_s, 16, QFont::Bold));
    title->setContentsMargins(0, 0, 0, 20);
    grid_->addWidget(title, row::title, 0, 1, 3, Qt::AlignCenter);

    auto radio_group = [&](const QString &caption, int grid_row, QRadioButton *first,
                           QRadioButton *second) {
        auto *group = new QGroupBox(caption);
        auto *layout = new QHBoxLayout(group);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(first);
        layout->addSpacing(20);
        layout->addWidget(second);
        layout->addStretch(1);
        grid_->addWidget(group, grid_row, 0, 1, 3);
        return group;
    };

    video_radio = new QRadioButton(u"&Video (MP4)"_s);
    audio_radio = new QRadioButton(u"Audio &Only (MP3)"_s);
    type_frame = radio_group(u"Download Type"_s, row::download_type, video_radio, audio_radio);
    single_radio = new QRadioButton(u"&Single URL"_s);
    batch_radio = new QRadioButton(u"Batch f&rom File"_s);
    mode_frame = radio_group(u"Download Mode"_s, row::download_mode, single_radio, batch_radio);
}

void DownloadForm::build_input_rows()
{
    single_frame = new QFrame;
    auto *single = new QGridLayout(single_frame);
    single->setContentsMargins(0, 5, 0, 5);
    single->setColumnStretch(1, 1);
    url_entry = new QLineEdit;
    url_entry->setMinimumWidth(characters_wide(url_entry, 50));
    single->addWidget(buddy_label(u"YouTube &URL:"_s, url_entry), 0, 0, Qt::AlignLeft);
    single->addWidget(url_entry, 0, 1);
    // Enabled while the URL names a playlist (the controller follows the field).
    choose_videos_btn = new QPushButton(u"Choose V&ideos…"_s);
    choose_videos_btn->setAccessibleName(u"Choose videos of the playlist"_s);
    choose_videos_btn->setEnabled(false);
    single->addWidget(choose_videos_btn, 0, 2);
    single->setHorizontalSpacing(10);
    grid_->addWidget(single_frame, row::single_url, 0, 1, 3);

    batch_frame = new QFrame;
    auto *batch = new QGridLayout(batch_frame);
    batch->setContentsMargins(0, 5, 0, 5);
    batch->setColumnStretch(1, 1);
    // Read-only, and drawn so: the file is chosen in the dialog (where a path may be typed
    // or pasted too), so that the field always names the file whose links are loaded. Its
    // label's letter opens that dialog.
    file_entry = new QLineEdit;
    file_entry->setReadOnly(true);
    QPalette read_only = file_entry->palette();
    read_only.setBrush(QPalette::Base, read_only.window());
    file_entry->setPalette(read_only);
    file_entry->setAccessibleName(u"Links file"_s);
    file_entry->setAccessibleDescription(u"Read-only: Browse File chooses the file"_s);
    file_entry->setMinimumWidth(characters_wide(file_entry, 40));
    browse_file_btn = new QPushButton(u"Browse F&ile"_s);
    browse_file_btn->setAccessibleName(u"Browse for links file"_s);
    batch->addWidget(buddy_label(u"Links &File:"_s, browse_file_btn), 0, 0, Qt::AlignLeft);
    batch->addWidget(file_entry, 0, 1);
    batch->addWidget(browse_file_btn, 0, 2);
    batch->setHorizontalSpacing(10);
    grid_->addWidget(batch_frame, row::links_file, 0, 1, 3);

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
    // A run of a playlist's chosen videos in single mode has rows of its own, in the same
    // place: the loaded list stays as it was for the batch mode.
    chosen_listbox = new QListWidget;
    chosen_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chosen_listbox->setUniformItemSizes(true);
    chosen_listbox->setAccessibleName(u"Chosen videos"_s);
    chosen_listbox->setIconSize(urls_listbox->iconSize());
    chosen_listbox->setMinimumHeight(urls_listbox->minimumHeight());
    urls->addWidget(chosen_listbox, 0, 0);
    urls->setRowStretch(0, 1);
    urls->setColumnStretch(0, 1);
    urls_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    grid_->addWidget(urls_frame, row::loaded_urls, 0, 1, 3);
}

void DownloadForm::build_quality_rows()
{
    quality_frame = new QFrame;
    auto *qualities = new QGridLayout(quality_frame);
    qualities->setContentsMargins(0, 5, 0, 5);

    auto quality_row = [&](const QString &caption, const QList<Choice<int>> &choices, int width,
                           QComboBox *&combo) {
        auto *frame = new QFrame;
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        combo = new QComboBox;
        for (const auto &[value, label] : choices)
            combo->addItem(label, value);
        combo->setMinimumContentsLength(width);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // A drop-down list is otherwise announced by its current value alone.
        combo->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
        row->addWidget(buddy_label(caption, combo));
        row->addSpacing(10);
        row->addWidget(combo);
        row->addStretch(1);
        return frame;
    };
    video_quality_frame =
        quality_row(u"Video &Quality:"_s, video_qualities(), 15, video_quality_combo);
    audio_quality_frame =
        quality_row(u"Audio &Quality:"_s, audio_qualities(), 20, audio_quality_combo);
    qualities->addWidget(video_quality_frame, 0, 0, 1, 3);
    qualities->addWidget(audio_quality_frame, 1, 0, 1, 3);

    // On one line under the quality: a video's subtitles, and the audio language of either
    // type. Each item stands for the option of its place.
    const QString desktop = QLocale::languageToCode(QLocale().language(), QLocale::ISO639Part1);
    subtitles_offered_ = subtitles_options(desktop);
    audio_languages_offered_ = audio_language_options(desktop);
    auto choice_cell = [](const QString &caption, const QStringList &labels, QComboBox *&combo) {
        combo = new QComboBox;
        combo->addItems(labels);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
        auto *cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->addWidget(buddy_label(caption, combo));
        cell->addSpacing(10);
        cell->addWidget(combo);
        return cell;
    };
    auto labels = [](const auto &offered) {
        QStringList all;
        for (const auto &option : offered)
            all << option.label;
        return all;
    };
    tracks_frame = new QFrame;
    auto *tracks = new QHBoxLayout(tracks_frame);
    tracks->setContentsMargins(0, 0, 0, 0);
    subtitles_frame = new QFrame;
    subtitles_frame->setLayout(
        choice_cell(u"Su&btitles:"_s, labels(subtitles_offered_), subtitles_combo));
    subtitles_frame->layout()->setContentsMargins(0, 0, 0, 0);
    subtitles_combo->setAccessibleDescription(
        u"Embedded into the MP4: the video's own track, else its automatic captions"_s);
    tracks->addWidget(subtitles_frame);
    tracks->addSpacing(20);
    tracks->addLayout(
        choice_cell(u"&Audio language:"_s, labels(audio_languages_offered_), audio_language_combo));
    audio_language_combo->setAccessibleDescription(
        u"The video's original audio track, or a dubbed one in this language"_s);
    tracks->addStretch(1);
    qualities->addWidget(tracks_frame, 2, 0, 1, 3);
    grid_->addWidget(quality_frame, row::quality, 0, 1, 3);

    cookies_combo = new QComboBox;
    cookies_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A drop-down list is otherwise announced by its current value alone.
    cookies_combo->setAccessibleName(u"Cookies from"_s);
    cookies_combo->setAccessibleDescription(
        u"Where yt-dlp takes your cookies from, past the video service's bot check"_s);
    offer_cookie_sources(cookie_browsers(QString()));
    cookies_file_btn = new QPushButton(u"Choos&e File…"_s);
    cookies_file_btn->setAccessibleName(u"Choose a cookies file"_s);
    grid_->addWidget(buddy_label(u"Coo&kies from:"_s, cookies_combo), row::cookies, 0,
                     Qt::AlignLeft);
    auto *cookies_cell = new QHBoxLayout;
    cookies_cell->setContentsMargins(10, 5, 5, 5);
    cookies_cell->addWidget(cookies_combo);
    cookies_cell->addWidget(cookies_file_btn);
    cookies_cell->addStretch(1);
    grid_->addLayout(cookies_cell, row::cookies, 1, 1, 2);

    folder_entry = new QLineEdit;
    folder_entry->setMinimumWidth(characters_wide(folder_entry, 40));
    browse_folder_btn = new QPushButton(u"Bro&wse"_s);
    browse_folder_btn->setAccessibleName(u"Browse for download folder"_s);
    grid_->addWidget(buddy_label(u"Download &to:"_s, folder_entry), row::folder, 0, Qt::AlignLeft);
    auto *folder_cell = new QHBoxLayout;
    folder_cell->setContentsMargins(10, 5, 5, 5);
    folder_cell->addWidget(folder_entry);
    grid_->addLayout(folder_cell, row::folder, 1);
    grid_->addWidget(browse_folder_btn, row::folder, 2);
}

void DownloadForm::build_action_rows()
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
    grid_->addWidget(buttons_frame, row::buttons, 0, 1, 3, Qt::AlignHCenter);

    progress_bar = new QProgressBar;
    progress_bar->setRange(0, 100 * bar_steps_per_percent);
    progress_bar->setMinimumWidth(400);
    progress_bar->setTextVisible(false);
    // The bar counts hundredths, so a screen reader gets the percentage as its description.
    progress_bar->setAccessibleName(u"Download progress"_s);
    grid_->addWidget(progress_bar, row::progress, 0, 1, 3);
    grid_->setRowMinimumHeight(row::progress, progress_bar->sizeHint().height() + 20);

    status_label = new QLabel;
    grid_->addWidget(status_label, row::status, 0, 1, 3, Qt::AlignCenter);
}

void DownloadForm::build_log_rows()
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
    grid_->addWidget(label, row::log_label, 0, Qt::AlignLeft);
    log_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    grid_->addWidget(log_text, row::log, 0, 1, 3);
}

void DownloadForm::arrange(bool batch, bool video)
{
    single_frame->setVisible(!batch);
    batch_frame->setVisible(batch);
    // In single mode the list is that of the last run of a playlist's chosen videos, if any.
    const bool list = batch || chosen_listbox->count() > 0;
    urls_frame->setVisible(list);
    urls_frame->setTitle(batch ? u"Loaded URLs"_s : u"Chosen Videos"_s);
    urls_listbox->setVisible(batch);
    chosen_listbox->setVisible(!batch);
    // The list and the log share the extra height, each down to its own few lines; a
    // hidden list leaves no empty band behind, and the log takes the height instead. Qt
    // evens out their heights rather than their growth: past the few pixels by which the
    // list's minimum is the taller, both grow alike.
    grid_->setRowStretch(row::loaded_urls, list ? 1 : 0);
    grid_->setRowMinimumHeight(row::loaded_urls, list ? urls_frame->minimumSizeHint().height() : 0);
    grid_->setRowMinimumHeight(row::log, log_text->minimumHeight());
    video_quality_frame->setVisible(video);
    audio_quality_frame->setVisible(!video);
    subtitles_frame->setVisible(video);
    if (batch)
        download_btn->setText(video ? u"&Download All Videos"_s : u"&Download All Audio"_s);
    else
        download_btn->setText(video ? u"&Download Video"_s : u"&Download Audio"_s);
    form_changed();
}

void DownloadForm::form_changed()
{
    form_scroll->form_changed();
    users_height_->form_changed();
}

RunChoices DownloadForm::choices() const
{
    const int cookies = cookies_combo->currentIndex();
    return {.type = audio_radio->isChecked() ? DownloadType::audio : DownloadType::video,
            .video_quality = video_quality_combo->currentData().toInt(),
            .audio_quality = audio_quality_combo->currentData().toInt(),
            .subtitles = subtitles_offered_.value(subtitles_combo->currentIndex()).value,
            .audio_language =
                audio_languages_offered_.value(audio_language_combo->currentIndex()).value,
            .folder = folder_entry->text(),
            .cookies_browser = cookies_combo->itemData(cookies, browser_role).toString(),
            .cookies_file = cookies_combo->itemData(cookies, file_role).toString()};
}

void DownloadForm::show(const RunChoices &choices)
{
    (choices.type == DownloadType::audio ? audio_radio : video_radio)->setChecked(true);
    video_quality_combo->setCurrentIndex(video_quality_combo->findData(choices.video_quality));
    audio_quality_combo->setCurrentIndex(audio_quality_combo->findData(choices.audio_quality));
    const auto place = [](const auto &offered, const auto &value) {
        const auto found =
            std::find_if(offered.begin(), offered.end(),
                         [&value](const auto &option) { return option.value == value; });
        return found == offered.end() ? 0 : int(found - offered.begin());
    };
    subtitles_combo->setCurrentIndex(place(subtitles_offered_, choices.subtitles));
    audio_language_combo->setCurrentIndex(place(audio_languages_offered_, choices.audio_language));
    // Set anew, the text would lose the cursor's place.
    if (folder_entry->text() != choices.folder)
        folder_entry->setText(choices.folder);
    show_cookies(choices.cookies_browser, choices.cookies_file);
}

BoundValue<QString> DownloadForm::entry_value(QLineEdit *entry)
{
    return {[entry] { return entry->text(); },
            [entry](const QString &text) {
                if (entry->text() != text)
                    entry->setText(text);
            }};
}

BoundValue<bool> DownloadForm::batch_value()
{
    return {[this] { return batch_radio->isChecked(); },
            [this](bool batch) { (batch ? batch_radio : single_radio)->setChecked(true); }};
}

BoundValue<double> DownloadForm::progress_value()
{
    return {[this] { return progress_; }, [this](double percent) { show_progress(percent); }};
}

BoundValue<QString> DownloadForm::status_value()
{
    return {[this] { return status_label->text(); },
            [this](const QString &text) { status_label->setText(text); }};
}

void DownloadForm::show_run(bool running)
{
    if (running) {
        // Disabling a focused button hands the focus to the next one, Clear. The URL field or
        // the list of the run's rows take it, where a Space does no harm and which stay in
        // view with the bar; so they do when the focus is where the bar and the status can't
        // be seen with it (a small screen at a large scale).
        QWidget *run_focus = batch_radio->isChecked()      ? static_cast<QWidget *>(urls_listbox)
                             : chosen_listbox->isVisible() ? static_cast<QWidget *>(chosen_listbox)
                                                           : url_entry;
        download_btn_had_focus_ = download_btn->hasFocus();
        if (download_btn_had_focus_)
            run_focus->setFocus();
        download_btn->setEnabled(false);
        if (!form_scroll->keep_in_view({{progress_bar, status_label}, {log_text}}))
            run_focus->setFocus();
        stop_btn->show();
        return;
    }
    form_scroll->keep_in_view({});
    download_btn->setEnabled(true);
    // Hiding a focused Stop would hand the focus on to Clear.
    if (download_btn_had_focus_ || stop_btn->hasFocus())
        download_btn->setFocus();
    download_btn_had_focus_ = false;
    stop_btn->hide();
}

void DownloadForm::show_tools_ended()
{
    // Hidden while focused, Stop would hand the focus on to Clear; the download button takes
    // it once the run has ended.
    if (stop_btn->hasFocus()) {
        download_btn_had_focus_ = true;
        stop_btn->clearFocus();
    }
    stop_btn->hide();
}

void DownloadForm::offer_cookie_sources(const QList<CookieBrowser> &browsers)
{
    const int shown = cookies_combo->currentIndex();
    const QString browser = cookies_combo->itemData(shown, browser_role).toString();
    const QString chosen_file = cookies_combo->itemData(shown, file_role).toString();
    const int file = cookies_file_item();
    const QString file_path =
        file < 0 ? QString() : cookies_combo->itemData(file, file_role).toString();
    cookies_combo->clear();
    cookies_combo->addItem(u"None"_s);
    for (const CookieBrowser &browser : browsers)
        cookies_combo->addItem(browser.label, browser.name);
    if (!file_path.isEmpty())
        show_cookies(QString(), file_path);
    show_cookies(browser, chosen_file);
}

int DownloadForm::cookies_item(const QString &browser, const QString &file) const
{
    for (int i = 0; i < cookies_combo->count(); ++i)
        if (cookies_combo->itemData(i, browser_role).toString() == browser &&
            cookies_combo->itemData(i, file_role).toString() == file)
            return i;
    return -1;
}

int DownloadForm::cookies_file_item() const
{
    for (int i = 0; i < cookies_combo->count(); ++i)
        if (!cookies_combo->itemData(i, file_role).toString().isEmpty())
            return i;
    return -1;
}

void DownloadForm::show_cookies(const QString &browser, const QString &file)
{
    int index = cookies_item(browser, file);
    if (index < 0 && !file.isEmpty()) {
        // One file at a time: the one chosen before gives way.
        if (const int before = cookies_file_item(); before >= 0)
            cookies_combo->removeItem(before);
        index = cookies_combo->count();
        cookies_combo->addItem(u"File: "_s + QFileInfo(file).fileName());
        cookies_combo->setItemData(index, file, file_role);
        cookies_combo->setItemData(index, QDir::toNativeSeparators(file), Qt::ToolTipRole);
    }
    cookies_combo->setCurrentIndex(std::max(index, 0));
}

void DownloadForm::show_progress(double percent)
{
    progress_ = percent;
    const bool was_busy = progress_bar->maximum() == 0;
    if (was_busy)
        progress_bar->setRange(0, 100 * bar_steps_per_percent);
    const double clamped = std::clamp(percent, 0.0, 100.0);
    // Every progress line comes through here: the description is only written anew when the
    // whole percentage changes.
    const long before = std::lround(progress_bar->value() / double(bar_steps_per_percent));
    progress_bar->setValue(int(std::lround(clamped * bar_steps_per_percent)));
    const long now = std::lround(clamped);
    if (was_busy || now != before || progress_bar->accessibleDescription().isEmpty())
        progress_bar->setAccessibleDescription(u"%1%"_s.arg(now));
}

void DownloadForm::show_progress_busy()
{
    progress_bar->setRange(0, 0);
    progress_bar->setAccessibleDescription(u"Busy"_s);
}
