#pragma once

#include "ytdlp/cookies.h"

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
// for the mode and the type. It holds no value and runs no action: the controller binds
// its values to these widgets and its actions to their signals. UI thread only.
class DownloadForm {
public:
    // notice: the tools notice's frame, which takes the row under the title.
    DownloadForm(QWidget *root, QFrame *notice);

    // Single URL or links file; video or audio: which rows show, and the main button's words.
    void arrange(bool batch, bool video);
    // Rows were shown or hidden: the scroll area and the window's height follow.
    void form_changed();
    // While a run goes its bar and status stay in view, and the log where the height allows,
    // with the control that has the focus. Returns whether the bar and the status are whole
    // in view with it: when not, the focus should move nearer.
    bool show_run(bool running);
    // The bar, clamped to 0 to 100, and its description for screen readers.
    void show_progress(double percent);
    // The bar busy, its share unknown, until the next progress.
    void show_progress_busy();

    // "Cookies from:" holds a choice as a text: empty for none, a browser as yt-dlp names it,
    // or cookies_file_choice's prefix and a file's path. A file is chosen with the button
    // beside it: moving through the list never opens a dialog.
    static constexpr char16_t cookies_file_choice[] = u"file:";
    // None, these browsers and the file chosen, if any. A choice no longer offered shows
    // none.
    void offer_cookie_sources(const QList<CookieBrowser> &browsers);
    // The item of the choice, shown; a file's item is made for it.
    void show_cookies(const QString &choice);
    QString cookies_choice_at(int index) const;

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

    QGridLayout *grid_ = nullptr;
    UsersHeight *users_height_ = nullptr; // the window's
};
