/*
 * Keeps a flat, checkable list for a view, with two counts carried beside it. Rows enter through
 * append, and checks change through set_checked, whether for many rows at once or for a single one
 * by way of setData. Rows and counts are both up to date before a signal goes out, so a slot may
 * read either. A row that can't be downloaded is never checked, which lets chosen_entries go by
 * the check alone.
 */
#include "downloader_gui/playlist_rows.h"

#include "text/clock_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "3. Title (3:07)"; the duration left out when unknown, and why after an entry that can't
// be downloaded: "4. [Private video] — private".
QString row_text(const PlaylistEntry &entry)
{
    // The title goes in last: a "%1" or "%2" within it stays plain text, since no later arg reads
    // this string.
    QString text = u"%1. %2"_s.arg(entry.index).arg(entry.title);
    if (entry.duration_seconds)
        text += u" (%1)"_s.arg(clock_text(*entry.duration_seconds));
    if (!entry.can_download())
        text += u" — "_s + entry.unavailable;
    return text;
}

} // namespace

void PlaylistRows::append(const QList<PlaylistEntry> &entries)
{
    if (entries.isEmpty())
        return;
    const int first = int(rows_.size());
    // The range is inclusive: 3 entries after 10 rows are announced as rows 10 to 12. An empty
    // batch would give 10 to 9, hence the return above.
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    int added = 0;
    for (const PlaylistEntry &entry : entries) {
        rows_.push_back({entry, entry.can_download()});
        added += entry.can_download() ? 1 : 0;
    }
    choosable_ += added;
    chosen_ += added;
    endInsertRows();
    if (added > 0)
        Q_EMIT chosen_count_changed();
}

void PlaylistRows::set_checked(const QList<int> &rows, bool checked)
{
    int first = -1;
    int last = -1;
    for (const int row : rows) {
        Row &at = rows_[size_t(row)];
        // Passing over rows already in the wanted state keeps chosen_ right when a row is listed
        // twice: the second time changes nothing.
        if (!at.entry.can_download() || at.checked == checked)
            continue;
        at.checked = checked;
        chosen_ += checked ? 1 : -1;
        // The rows may come in any order: changes to 7, 2 and 5 give the span 2 to 7. If first is
        // still -1 after the loop, nothing changed and no signal is sent.
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    if (first < 0)
        return;
    // One change over the span: the view repaints what it shows of it.
    Q_EMIT dataChanged(index(first), index(last), {Qt::CheckStateRole});
    Q_EMIT chosen_count_changed();
}

QList<PlaylistEntry> PlaylistRows::chosen_entries() const
{
    QList<PlaylistEntry> chosen;
    chosen.reserve(chosen_);
    for (const Row &row : rows_)
        if (row.checked)
            chosen.append(row.entry);
    return chosen;
}

int PlaylistRows::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; a count under a valid parent would turn the list into a
    // tree.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant PlaylistRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size())
        return {};
    const Row &row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole text where the row is too narrow for it
        return row_text(row.entry);
    case Qt::AccessibleDescriptionRole:
        return row.entry.can_download() ? QString()
                                        : u"Can't be downloaded: "_s + row.entry.unavailable;
    case Qt::CheckStateRole:
        return row.checked ? Qt::Checked : Qt::Unchecked;
    case title_role:
        return row.entry.title;
    default:
        return {};
    }
}

bool PlaylistRows::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    const Row &row = rows_[size_t(index.row())];
    if (!row.entry.can_download())
        return false;
    // Counting and signals are left to set_checked. Any value but Qt::Checked, a partial check
    // included, unchecks the row.
    set_checked({index.row()}, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PlaylistRows::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (!rows_[size_t(index.row())].entry.can_download())
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}
