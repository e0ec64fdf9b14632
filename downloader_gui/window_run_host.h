#pragma once

#include "downloader_gui/bridge.h"
#include "downloader_gui/job_window.h"

#include "jobs/run_host.h"

// The window's side of a background job: each call is one step through the bridge. Steps
// capture only copies and the window, which outlives every background thread.
class WindowRunHost final : public RunHost {
public:
    // rows: the handle of the list rows the job's entries are (EntryRows), or -1 for none.
    WindowRunHost(Bridge bridge, JobWindow *window, int rows = -1, JobPlace place = JobPlace::run)
        : bridge_(std::move(bridge)), window_(window), rows_(rows), place_(place)
    {}

    bool log(const QString &message) override;
    bool log_progress(const QString &line, double percent, double entry_percent) override;
    bool set_status(const QString &text) override;
    bool set_progress(double percent) override;
    bool set_progress_busy() override;
    std::optional<RunChoices> read_choices() override;
    bool show_box(BoxKind kind, const QString &title, const QString &text) override;
    std::optional<bool> ask(const QString &title, const QString &text) override;
    bool set_entry_state(qsizetype entry, EntryState state, const QString &detail) override;
    bool add_playlist_entries(const QList<PlaylistEntry> &entries) override;

private:
    Bridge bridge_;
    JobWindow *window_;
    int rows_;
    JobPlace place_;
    qsizetype entry_ = -1; // the entry under way; the job's own thread only
};
