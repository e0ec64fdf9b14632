#pragma once

#include "jobs/job_result.h"
#include "ytdlp/playlist_entry.h"
#include "ytdlp/run_choices.h"

#include <QList>

#include <QString>

#include <optional>

enum class BoxKind { warning, error, information };
// What became of one entry of a run, as its row in the list shows it.
// repeated: the link of an earlier entry (its detail the number of that entry, from 1).
enum class EntryState {
    waiting,
    downloading,
    downloaded,
    already_there,
    repeated,
    failed,
    not_downloaded
};

// The window as a background job sees it. Every call is carried out on the UI thread
// while the caller waits; false (or nothing) means the window is gone and the job should
// end. A job cancelled by the user learns it from its own ProcessGroups, not from here.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual bool log(const QString &message) = 0;
    // A progress line: logged (unless empty: the log holds about one a second), the bar set,
    // and the entry under way's own share done, in one step on the UI thread.
    virtual bool log_progress(const QString &line, double percent, double entry_percent) = 0;
    virtual bool set_status(const QString &text) = 0;
    virtual bool set_progress(double percent) = 0;
    // The bar shows work under way whose share is unknown (a conversion), until the next
    // progress value.
    virtual bool set_progress_busy() = 0;
    // The form's choices as they are now (a run's entry takes its quality from them).
    virtual std::optional<RunChoices> read_choices() = 0;
    // Returns once the user has closed the box.
    virtual bool show_box(BoxKind kind, const QString &title, const QString &text) = 0;
    // A question with OK and Cancel: true for OK, once the user has answered.
    virtual std::optional<bool> ask(const QString &title, const QString &text) = 0;
    // Entries are counted from 0 in the run's own list; detail is a failed entry's last
    // error line from the tool.
    virtual bool set_entry_state(qsizetype entry, EntryState state, const QString &detail) = 0;
    // A playlist's entries as its listing reads them, a batch at a time in the order they
    // came, so that the window can show them before the listing ends.
    virtual bool add_playlist_entries(const QList<PlaylistEntry> &entries) = 0;
};
