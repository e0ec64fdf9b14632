#include "downloader_gui/window_run_host.h"

#include "downloader_gui/youtube_downloader_gui.h"

#include <memory>

bool WindowRunHost::log(const QString &message)
{
    return bridge_.call([gui = gui_, message] { gui->log_message(message); });
}

bool WindowRunHost::log_progress(const QString &line, double percent, double entry_percent)
{
    return bridge_.call([gui = gui_, line, percent, entry_percent, rows = rows_, entry = entry_] {
        gui->log_message(line);
        gui->progress_var.set(percent);
        gui->entry_rows.mark_progress(rows, entry, entry_percent);
    });
}

bool WindowRunHost::set_entry_state(qsizetype entry, EntryState state, const QString &detail)
{
    entry_ = entry;
    return bridge_.call([gui = gui_, rows = rows_, entry, state, detail] {
        gui->entry_rows.mark(rows, entry, state, detail);
    });
}

bool WindowRunHost::set_status(const QString &text)
{
    return bridge_.call([gui = gui_, text] { gui->status_var.set(text); });
}

bool ListingRunHost::set_status(const QString &text)
{
    return bridge_.call([gui = gui_, text] {
        if (!gui->is_downloading)
            gui->status_var.set(text);
    });
}

bool WindowRunHost::set_progress(double percent)
{
    return bridge_.call([gui = gui_, percent] { gui->progress_var.set(percent); });
}

std::optional<QString> WindowRunHost::read(Choice which)
{
    auto value = std::make_shared<QString>();
    const bool read = bridge_.call([gui = gui_, which, value] {
        switch (which) {
        case Choice::download_type:
            *value = gui->download_type.get();
            break;
        case Choice::video_quality:
            *value = gui->video_quality_var.get();
            break;
        case Choice::audio_quality:
            *value = gui->audio_quality_var.get();
            break;
        }
    });
    return read ? std::optional(*value) : std::nullopt;
}

bool WindowRunHost::show_box(BoxKind kind, const QString &title, const QString &text)
{
    // A run's box is its last word, once its tools have ended.
    return bridge_.call([gui = gui_, kind, title, text] {
        gui->run_tools_ended();
        gui->show_box(kind, title, text);
    });
}

void WindowRunHost::run_ended(double progress, bool stopped)
{
    bridge_.call([gui = gui_, progress, stopped, rows = rows_] {
        if (stopped)
            gui->entry_rows.mark_waiting_not_downloaded(rows);
        gui->finish_run(progress);
    });
}
