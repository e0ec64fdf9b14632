#pragma once

#include <QString>

#include <optional>

enum class Choice { download_type, video_quality, audio_quality };
enum class BoxKind { warning, error, information };

// The window as a background run sees it. Every call is carried out on the UI thread
// while the caller waits; false (or nothing) means the window is gone and the run should end.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual bool log(const QString &message) = 0;
    // A progress line: logged, then the bar set, in one step on the UI thread.
    virtual bool log_progress(const QString &line, double percent) = 0;
    virtual bool set_status(const QString &text) = 0;
    virtual bool set_progress(double percent) = 0;
    virtual std::optional<QString> read(Choice which) = 0;
    // Returns once the user has closed the box.
    virtual bool show_box(BoxKind kind, const QString &title, const QString &text) = 0;
    // Clears the busy flag, enables the download button and sets the bar.
    virtual void run_ended(bool any_succeeded) = 0;
};
