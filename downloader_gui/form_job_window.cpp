/*
 * Passes a job's reports on to the window's widgets and answers its questions from the form and
 * the boxes. The place given with progress or status picks the target: the tools notice while
 * getting the tools, the form during a run. A playlist's listing also feeds the picker dialog,
 * which is there only at times, hence the null checks.
 */
#include "downloader_gui/form_job_window.h"

#include "downloader_gui/choose_videos_dialog.h"
#include "downloader_gui/download_form.h"
#include "downloader_gui/entry_rows.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/tools_notice.h"
#include "downloader_gui/window_boxes.h"

#include <QLabel>

void FormJobWindow::job_log(const QString &line)
{
    form_.log_text->append_line(line);
}

void FormJobWindow::job_progress(JobPlace place, double percent)
{
    if (place == JobPlace::tools)
        notice_.set_progress(percent);
    else
        form_.show_progress(percent);
}

void FormJobWindow::job_progress_busy(JobPlace place)
{
    // Getting the tools always knows its share.
    if (place == JobPlace::run)
        form_.show_progress_busy();
}

void FormJobWindow::job_status(JobPlace place, const QString &text)
{
    if (place == JobPlace::tools)
        notice_.set_status(text);
    else
        form_.status_label->setText(text);
    // The dialog the listing fills covers the form's status: it says how the listing goes.
    if (picker_ && place == JobPlace::run)
        picker_->show_listing(text);
}

RunChoices FormJobWindow::job_choices() const
{
    return form_.choices();
}

void FormJobWindow::job_box(BoxKind kind, const QString &title, const QString &text)
{
    // Comes before the box, so that Stop is already gone while the box is shown.
    form_.show_tools_ended();
    boxes_.show(kind, title, text);
}

bool FormJobWindow::job_ask(const QString &title, const QString &text)
{
    return boxes_.ask(title, text);
}

void FormJobWindow::job_entry_state(int rows, qsizetype entry, EntryState state,
                                    const QString &detail)
{
    // Both lists are offered the mark, but handles are unique across them, so at most one accepts
    // it; with no_rows neither does.
    rows_.mark(rows, entry, state, detail);
    chosen_rows_.mark(rows, entry, state, detail);
}

void FormJobWindow::job_entry_progress(int rows, qsizetype entry, double percent)
{
    rows_.mark_progress(rows, entry, percent);
    chosen_rows_.mark_progress(rows, entry, percent);
}

void FormJobWindow::job_playlist_entries(const QList<PlaylistEntry> &entries)
{
    // Entries that arrive without a dialog are dropped.
    if (picker_)
        picker_->append_entries(entries);
}
