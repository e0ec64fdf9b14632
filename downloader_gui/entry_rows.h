#pragma once

#include "jobs/run_host.h"

#include <QString>

class QListWidget;

// The rows of the loaded list, marked with what became of each entry during and after the
// last run: an icon, the accessible description (what a screen reader hears) and, for a
// failed entry, the tool's last error as the tooltip. The row's text stays the URL, to
// select and copy. Marks are for the list a run started with: once the list is loaded
// anew or cleared, that run's marks go nowhere.
class EntryRows {
public:
    explicit EntryRows(QListWidget *list = nullptr) : list_(list) {}

    // The list has been filled or emptied: a new list, unmarked.
    void renew() { ++generation_; }
    // Marks every row waiting, for a run that starts on this list; its handle for the rest.
    int start_run();
    void mark(int run, qsizetype row, EntryState state, const QString &detail = QString());
    // The entry under way's own share done.
    void mark_progress(int run, qsizetype row, double percent);
    // After a stop: the rows the run never came to.
    void mark_waiting_not_downloaded(int run);

private:
    bool is_current(int run, qsizetype row) const;

    QListWidget *list_;
    int generation_ = 0;
};
