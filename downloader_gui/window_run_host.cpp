/*
 * Carries a background job's reports and questions to the window, each as one step through the
 * bridge. The steps hold copies of the place, row handle and entry, so nothing the job does
 * afterwards changes a step already on its way. What bridge_.call() returns is passed on to the
 * job; the two questions turn its false into no value.
 */
#include "downloader_gui/window_run_host.h"

#include <memory>

bool WindowRunHost::log(const QString &message)
{
    return bridge_.call([window = window_, message] { window->job_log(message); });
}

bool WindowRunHost::log_progress(const QString &line, double percent, double entry_percent)
{
    // The bars move even when there is no line to log. The entry is the one last given to
    // set_entry_state(), or -1 before the first.
    return bridge_.call([window = window_, line, percent, entry_percent, rows = rows_,
                         entry = entry_, place = place_] {
        if (!line.isEmpty())
            window->job_log(line);
        window->job_progress(place, percent);
        window->job_entry_progress(rows, entry, entry_percent);
    });
}

bool WindowRunHost::set_entry_state(qsizetype entry, EntryState state, const QString &detail)
{
    entry_ = entry;
    return bridge_.call([window = window_, rows = rows_, entry, state, detail] {
        window->job_entry_state(rows, entry, state, detail);
    });
}

bool WindowRunHost::add_playlist_entries(const QList<PlaylistEntry> &entries)
{
    return bridge_.call([window = window_, entries] { window->job_playlist_entries(entries); });
}

bool WindowRunHost::set_status(const QString &text)
{
    return bridge_.call(
        [window = window_, text, place = place_] { window->job_status(place, text); });
}

bool WindowRunHost::set_progress(double percent)
{
    return bridge_.call(
        [window = window_, percent, place = place_] { window->job_progress(place, percent); });
}

bool WindowRunHost::set_progress_busy()
{
    return bridge_.call([window = window_, place = place_] { window->job_progress_busy(place); });
}

std::optional<RunChoices> WindowRunHost::read_choices()
{
    // Owned by the step as well as by this call, so that the write has somewhere to land.
    auto value = std::make_shared<RunChoices>();
    const bool read = bridge_.call([window = window_, value] { *value = window->job_choices(); });
    return read ? std::optional(*value) : std::nullopt;
}

bool WindowRunHost::show_box(BoxKind kind, const QString &title, const QString &text)
{
    return bridge_.call(
        [window = window_, kind, title, text] { window->job_box(kind, title, text); });
}

std::optional<bool> WindowRunHost::ask(const QString &title, const QString &text)
{
    auto answer = std::make_shared<bool>(false);
    const bool asked = bridge_.call(
        [window = window_, title, text, answer] { *answer = window->job_ask(title, text); });
    // No value means the question was not put, which the job can tell from a no.
    return asked ? std::optional(*answer) : std::nullopt;
}
