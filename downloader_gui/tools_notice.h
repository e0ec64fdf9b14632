#pragma once

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;

// The offer of the current tools: a row of the form, shown when the tool in use is old,
// missing or blamed, with its button, and while they are got its bar and Cancel. The
// controller connects the buttons; this knows only what the row shows. UI thread only.
class ToolsNotice {
public:
    ToolsNotice();

    // Shown, saying why.
    void offer(const QString &why);
    // Getting them: the bar at 0, Cancel in the button's place, with the focus.
    void show_getting();
    // Getting them ended: the button back in Cancel's place, the focus with it if Cancel had
    // it. Returns whether Cancel had the focus.
    bool show_ended();
    void set_status(const QString &text);
    void set_progress(double percent);

    QFrame *tools_frame = nullptr; // hidden until offered
    QLabel *tools_label = nullptr;
    QProgressBar *tools_bar = nullptr;
    QPushButton *get_tools_btn = nullptr;
    QPushButton *cancel_tools_btn = nullptr;
};
