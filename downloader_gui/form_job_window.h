#pragma once

#include "downloader_gui/choose_videos_dialog.h"
#include "downloader_gui/job_window.h"

#include <QPointer>

class DownloadForm;
class EntryRows;
class ToolsNotice;
class WindowBoxes;

// The window as jobs see it: a run's log, bar, status, rows and choices are the form's,
// getting the tools reports to the notice, a playlist's listing fills the picker open for it,
// and a job's boxes are the window's. A run's rows are those of the loaded list or of the
// chosen videos, whichever its handle names. UI thread only, as every JobWindow.
class FormJobWindow final : public JobWindow {
public:
    FormJobWindow(DownloadForm &form, ToolsNotice &notice, EntryRows &rows, EntryRows &chosen_rows,
                  WindowBoxes &boxes)
        : form_(form), notice_(notice), rows_(rows), chosen_rows_(chosen_rows), boxes_(boxes)
    {}

    void job_log(const QString &line) override;
    void job_progress(JobPlace place, double percent) override;
    void job_progress_busy(JobPlace place) override;
    void job_status(JobPlace place, const QString &text) override;
    RunChoices job_choices() const override;
    void job_box(BoxKind kind, const QString &title, const QString &text) override;
    bool job_ask(const QString &title, const QString &text) override;
    void job_entry_state(int rows, qsizetype entry, EntryState state,
                         const QString &detail) override;
    void job_entry_progress(int rows, qsizetype entry, double percent) override;
    void job_playlist_entries(const QList<PlaylistEntry> &entries) override;

    // The picker the listing's entries go to as they come; none once it has closed.
    void list_into(ChooseVideosDialog *picker) { picker_ = picker; }

private:
    DownloadForm &form_;
    ToolsNotice &notice_;
    EntryRows &rows_;
    EntryRows &chosen_rows_;
    WindowBoxes &boxes_;
    QPointer<ChooseVideosDialog> picker_;
};
