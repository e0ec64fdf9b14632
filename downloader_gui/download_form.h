#pragma once

#include "downloader_gui/bound_value.h"

#include "ytdlp/cookies.h"
#include "ytdlp/run_choices.h"

#include <QList>
#include <QString>

class FormScrollArea;
class LogView;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class UsersHeight;

// The window's form: it builds the widgets into the root, in their rows, and arranges them
// for the mode and the type. Its widgets hold the values: the run's choices as one RunChoices,
// each list's items carrying their values, and the URL, the links file, the mode, the bar and
// the status. It runs no action: the controller connects its actions to the signals. UI
// thread only.
class DownloadForm {
public:
    // notice: the tools notice's frame, which takes the row under the title.
    DownloadForm(QWidget *root, QFrame *notice);

    // Single URL or links file; video or audio: which rows show, and the main button's words.
    void arrange(bool batch, bool video);
    // Rows were shown or hidden: the scroll area and the window's height follow.
    void form_changed();
    // The choices the form holds now, and new ones shown. A cookies file is shown as an item
    // of its own, in place of the one before; a browser no longer offered shows none.
    RunChoices choices() const;
    void show(const RunChoices &choices);
    // One choice of them, by name (the controller's download_folder, video_quality_var...).
    template <typename T> BoundValue<T> choice(T RunChoices::*field)
    {
        return {[this, field] { return choices().*field; },
                [this, field](const T &value) {
                    RunChoices shown = choices();
                    shown.*field = value;
                    show(shown);
                }};
    }
    // The form's other values, by name: an entry's text, the mode (true: batch), the bar's
    // value as last set (unclamped) and the status.
    BoundValue<QString> entry_value(QLineEdit *entry);
    BoundValue<bool> batch_value();
    BoundValue<double> progress_value();
    BoundValue<QString> status_value();

    // A run under way, or ended: Stop in place of the disabled download button, the focus
    // kept off Clear (where the next Space would empty the form), and the bar and status kept
    // in view, with the log where the height allows; then the download button back, with the
    // focus if it had it.
    void show_run(bool running);
    // The run's tools have all ended, before its final box: Stop goes.
    void show_tools_ended();
    // The bar, clamped to 0 to 100, and its description for screen readers.
    void show_progress(double percent);
    // The bar busy, its share unknown, until the next progress.
    void show_progress_busy();

    // "Cookies from:" offers none, these browsers and the file chosen, if any; a choice no
    // longer offered shows none. A file is chosen with the button beside it: moving through
    // the list never opens a dialog.
    void offer_cookie_sources(const QList<CookieBrowser> &browsers);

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
    QPushButton *choose_videos_btn = nullptr; // "Choose Videos…": a playlist's entries to pick
    QFrame *batch_frame = nullptr;
    QLineEdit *file_entry = nullptr;
    QPushButton *browse_file_btn = nullptr;
    QGroupBox *urls_frame = nullptr;
    QListWidget *urls_listbox = nullptr;
    // In the same frame, in single mode: the rows of the last run of a playlist's chosen videos.
    QListWidget *chosen_listbox = nullptr;
    QFrame *quality_frame = nullptr;
    QFrame *video_quality_frame = nullptr;
    QComboBox *video_quality_combo = nullptr;
    QFrame *audio_quality_frame = nullptr;
    QComboBox *audio_quality_combo = nullptr;
    QFrame *tracks_frame = nullptr;    // the subtitles and the audio language
    QFrame *subtitles_frame = nullptr; // a video's only
    QComboBox *subtitles_combo = nullptr;
    QComboBox *audio_language_combo = nullptr;
    QComboBox *cookies_combo = nullptr;
    QPushButton *cookies_file_btn = nullptr; // asks for a cookies file
    QLineEdit *folder_entry = nullptr;
    QPushButton *browse_folder_btn = nullptr;
    QFrame *buttons_frame = nullptr;
    QPushButton *download_btn = nullptr;
    QPushButton *stop_btn = nullptr; // shown while a run is under way
    QPushButton *clear_btn = nullptr;
    QPushButton *formats_btn = nullptr;
    QProgressBar *progress_bar = nullptr;
    QLabel *status_label = nullptr;
    LogView *log_text = nullptr;

private:
    void build_header_rows();
    void build_input_rows();
    void build_quality_rows();
    void build_action_rows();
    void build_log_rows();
    // The cookies item of that browser or file (-1: none such), the file's item, and the
    // item of the pair shown, made for a file when it has none.
    int cookies_item(const QString &browser, const QString &file) const;
    int cookies_file_item() const;
    void show_cookies(const QString &browser, const QString &file);

    // What the subtitles' and the audio language's items stand for, item by item.
    QList<Choice<SubtitlesChoice>> subtitles_offered_;
    QList<Choice<QString>> audio_languages_offered_;
    QGridLayout *grid_ = nullptr;
    UsersHeight *users_height_ = nullptr; // the window's
    double progress_ = 0.0;
    bool download_btn_had_focus_ = false; // when the run started, or when Stop went
};
