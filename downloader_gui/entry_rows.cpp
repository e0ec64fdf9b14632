/*
 * Shows what became of each entry by setting its row's icon, accessible description and tooltip.
 * Each renewal of the list draws a fresh generation number, start_run hands that number out as the
 * run's handle, and later marks bring it back. A mark whose handle no longer matches is dropped,
 * so a run need not be told that its list was replaced.
 */
#include "downloader_gui/entry_rows.h"

#include <QListWidget>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QStyle::StandardPixmap icon_of(EntryState state)
{
    switch (state) {
    case EntryState::waiting:
        return QStyle::SP_MediaPause;
    case EntryState::downloading:
        return QStyle::SP_ArrowDown;
    case EntryState::downloaded:
        return QStyle::SP_DialogApplyButton;
    case EntryState::already_there:
        return QStyle::SP_DirIcon;
    case EntryState::repeated:
        return QStyle::SP_FileLinkIcon;
    case EntryState::failed:
        return QStyle::SP_MessageBoxCritical;
    case EntryState::not_downloaded:
        return QStyle::SP_MediaStop;
    }
    return QStyle::SP_CustomBase;
}

QString description_of(EntryState state, const QString &detail)
{
    switch (state) {
    case EntryState::waiting:
        return u"Waiting"_s;
    case EntryState::downloading:
        return u"Downloading"_s;
    case EntryState::downloaded:
        return u"Downloaded"_s;
    case EntryState::already_there:
        return u"Already in the folder, not downloaded again"_s;
    case EntryState::repeated:
        return u"Repeated: the same link as entry %1, not downloaded twice"_s.arg(detail);
    case EntryState::failed:
        return detail.isEmpty() ? u"Failed"_s : u"Failed: "_s + detail;
    case EntryState::not_downloaded:
        return u"Not downloaded (stopped)"_s;
    }
    return {};
}

// The state is kept on the item itself, so that mark_waiting_not_downloaded can later tell which
// rows the run never reached.
constexpr int state_role = Qt::UserRole;

} // namespace

int EntryRows::next_generation()
{
    // One counter serves all EntryRows objects and starts at 1, so a handle never equals no_rows
    // (-1) and two lists never hold the same one.
    static int last = 0;
    return ++last;
}

void EntryRows::renew(const QStringList &entries)
{
    entries_ = entries;
    generation_ = next_generation();
}

int EntryRows::start_run(const QStringList &entries)
{
    // The entries must match in order as well. Visibility is asked relative to the window, so a
    // minimized window does not cost the run its rows, while a hidden list or parent frame does.
    if (entries != entries_ || !list_->isVisibleTo(list_->window()))
        return no_rows;
    for (int row = 0; row < list_->count(); ++row)
        mark(generation_, row, EntryState::waiting);
    return generation_;
}

bool EntryRows::is_current(int run, qsizetype row) const
{
    return run == generation_ && row >= 0 && row < list_->count();
}

void EntryRows::mark(int run, qsizetype row, EntryState state, const QString &detail)
{
    if (!is_current(run, row))
        return;
    QListWidgetItem *item = list_->item(int(row));
    item->setData(state_role, int(state));
    item->setIcon(list_->style()->standardIcon(icon_of(state), nullptr, list_));
    item->setData(Qt::AccessibleDescriptionRole, description_of(state, detail));
    // Any other state clears the tooltip, or an earlier run's error would stay on the row.
    item->setToolTip(state == EntryState::failed ? detail : QString());
}

void EntryRows::mark_progress(int run, qsizetype row, double percent)
{
    if (!is_current(run, row))
        return;
    // The stored state is left alone: a row still marked waiting stays so, whatever its progress.
    // For example, 41.6 and 42.3 both read "Downloading, 42%", so the second changes nothing.
    QListWidgetItem *item = list_->item(int(row));
    // Every progress line comes here: the row changes with the whole percentage only.
    const QString description =
        u"Downloading, %1%"_s.arg(std::lround(std::clamp(percent, 0.0, 100.0)));
    if (item->data(Qt::AccessibleDescriptionRole).toString() != description)
        item->setData(Qt::AccessibleDescriptionRole, description);
}

void EntryRows::mark_waiting_not_downloaded(int run)
{
    if (run != generation_)
        return;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(state_role).toInt() == int(EntryState::waiting))
            mark(run, row, EntryState::not_downloaded);
}
