#pragma once

#include "jobs/run_host.h"

#include <QString>

// Where a job's status and progress show: the form's own (a run's), or the notice that
// offers the current tools (getting them).
enum class JobPlace { run, tools };

// What a background job may do to the window, and all it may: the window's side of a
// RunHost. UI thread only; the host carries each call there through the bridge.
class JobWindow {
public:
    virtual void job_log(const QString &line) = 0;
    virtual void job_progress(JobPlace place, double percent) = 0;
    // Busy until the next progress value: a step whose share is unknown.
    virtual void job_progress_busy(JobPlace place) = 0;
    virtual void job_status(JobPlace place, const QString &text) = 0;
    virtual RunChoices job_choices() const = 0;
    // A job's box is its last word, once its tools have ended: Stop goes first. Returns once
    // the user has closed it.
    virtual void job_box(BoxKind kind, const QString &title, const QString &text) = 0;
    // OK and Cancel; true for OK.
    virtual bool job_ask(const QString &title, const QString &text) = 0;
    // rows: the handle of the list rows a run's entries are (EntryRows::start_run).
    virtual void job_entry_state(int rows, qsizetype entry, EntryState state,
                                 const QString &detail) = 0;
    virtual void job_entry_progress(int rows, qsizetype entry, double percent) = 0;
    // A batch of a playlist's entries, in the order its listing read them.
    virtual void job_playlist_entries(const QList<PlaylistEntry> &entries) = 0;

protected:
    ~JobWindow() = default;
};
