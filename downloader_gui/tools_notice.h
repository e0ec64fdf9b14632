#pragma once

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;

// The offer of the current tools: a row of the form, shown when the tool in use is old,
// missing or blamed, or a nightly build, with its buttons, and while they are got its bar
// and Cancel. The controller connects the buttons; this knows only what the row shows. UI
// thread only.
class ToolsNotice {
public:
    ToolsNotice();

    // Which of its buttons an offer shows.
    struct Buttons {
        bool current = false;        // "Get the current yt-dlp"
        bool nightly = false;        // "Get the nightly yt-dlp"
        bool back_to_stable = false; // "Back to the stable yt-dlp"
    };

    // Shown, saying why, with those buttons.
    void offer(const QString &why, Buttons buttons);
    // Getting them: the bar at 0, Cancel in the buttons' place, with the focus.
    void show_getting(const QString &what);
    // Getting them ended: the buttons back in Cancel's place, the focus with the first if
    // Cancel had it. Returns whether Cancel had the focus.
    bool show_ended();
    // Whether one of its buttons has the focus.
    bool has_focus() const;
    void set_status(const QString &text);
    void set_progress(double percent);

    QFrame *tools_frame = nullptr; // hidden until offered
    QLabel *tools_label = nullptr;
    QProgressBar *tools_bar = nullptr;
    QPushButton *get_tools_btn = nullptr;
    QPushButton *get_nightly_btn = nullptr;
    QPushButton *back_to_stable_btn = nullptr;
    QPushButton *cancel_tools_btn = nullptr;

private:
    void show_buttons(bool shown);

    Buttons buttons_;
};
