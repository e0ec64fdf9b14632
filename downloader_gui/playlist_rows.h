#pragma once

#include "ytdlp/playlist_entry.h"

#include <QAbstractListModel>
#include <QList>

#include <vector>

// The rows of the videos dialog: one per entry of a playlist, in the order given (the
// playlist's), each checked or not. Entries that can't be downloaded stay unchecked and
// disabled. Appending is one insertion per batch, so that a listing that delivers thousands
// of entries while the dialog is open costs the view one layout per batch; the count of
// chosen rows is kept as they change, never recounted. UI thread only.
class PlaylistRows : public QAbstractListModel {
    Q_OBJECT
public:
    // What the filter matches: the title alone, not the index or the duration.
    static constexpr int title_role = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    // Added after the rows there are, the ones that can be downloaded checked.
    void append(const QList<PlaylistEntry> &entries);
    // Checks or unchecks the rows given (source rows) that can be downloaded.
    void set_checked(const QList<int> &rows, bool checked);

    int chosen_count() const { return chosen_; }
    // The rows that can be downloaded, chosen or not.
    int choosable_count() const { return choosable_; }
    // The chosen entries, in the rows' order.
    QList<PlaylistEntry> chosen_entries() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void chosen_count_changed();

private:
    struct Row {
        PlaylistEntry entry;
        bool checked;
    };

    std::vector<Row> rows_;
    int chosen_ = 0;
    int choosable_ = 0;
};
