#pragma once

#include "jobs/run_host.h"

#include <QString>
#include <QStringList>

class QListWidget;

// The rows of the loaded list, marked with what became of each entry during and after the
// last run: an icon, the accessible description (what a screen reader hears) and, for a
// failed entry, the tool's last error as the tooltip. The row's text stays the URL, to
// select and copy. Marks are for the list a run started with: once the list is loaded
// anew or cleared, that run's marks go nowhere. A run has rows when the list shows its
// entries, whatever gave it them; otherwise (the one URL of the single mode, where the list
// is hidden) its marks go nowhere either.
class EntryRows {
public:
    // A run's handle when the list does not show its entries.
    static constexpr int no_rows = -1;

    explicit EntryRows(QListWidget *list = nullptr) : list_(list) {}

    // The list has been filled with these entries, one row each, or emptied: a new list,
    // unmarked.
    void renew(const QStringList &entries);
    // For a run of these entries: when the list is on show and holds them, marks every row
    // waiting and returns the run's handle for the rest; else no_rows.
    int start_run(const QStringList &entries);
    void mark(int run, qsizetype row, EntryState state, const QString &detail = QString());
    // The entry under way's own share done.
    void mark_progress(int run, qsizetype row, double percent);
    // After a stop: the rows the run never came to.
    void mark_waiting_not_downloaded(int run);

private:
    bool is_current(int run, qsizetype row) const;
    // Handles are never shared between lists (UI thread only).
    static int next_generation();

    QListWidget *list_;
    QStringList entries_; // what the rows show, in their order
    int generation_ = next_generation();
};
