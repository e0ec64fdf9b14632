#pragma once

#include "downloader_gui/playlist_rows.h"
#include "ytdlp/playlist_entry.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QSortFilterProxyModel>
#include <QTimer>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// "Choose Videos": the entries of one playlist as checkable rows, every one that can be
// downloaded checked, and the default button "Download N Videos", disabled while none is
// chosen. An entry that can't be downloaded is a disabled, unchecked row that says why.
// The filter narrows the rows shown by title; a hidden row keeps its mark and still counts,
// so that the count and the button always say what a download takes. Select All and Select
// None apply to the rows shown: with a filter typed, what the user sees is what they change.
// Enter in the filter goes to the list, never to the download; Escape cancels.
// Entries may be appended while it is open, as a listing delivers them: those that come after
// a quiet frame go in at once, those that follow within the same frame wait and go in with
// the next, in one insertion (a paint per entry would cost the window far more than the
// entries). UI thread only.
class ChooseVideosDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChooseVideosDialog(QWidget *parent = nullptr);

    // Shown above the rows when known ("Playlist: …"); empty hides it.
    void set_playlist_title(const QString &title);
    // How the listing that fills the rows goes ("Listing the playlist: 120 videos so far…"),
    // shown below the rows while it goes; empty hides it.
    void show_listing(const QString &text);
    // After the rows there are, in the playlist's order.
    void append_entries(const QList<PlaylistEntry> &entries);
    // Puts the entries that wait for the frame into the rows.
    void show_waiting_rows();
    // The checked rows' entries, in the playlist's order: what "Download N Videos" said at
    // the press (entries still waiting for their frame are not yet rows).
    QList<PlaylistEntry> chosen_entries() const { return rows_.chosen_entries(); }

    QLabel *playlist_label = nullptr;
    QLineEdit *filter_entry = nullptr;
    QListView *videos_listbox = nullptr;
    QPushButton *select_all_btn = nullptr;
    QPushButton *select_none_btn = nullptr;
    QLabel *count_label = nullptr;
    QLabel *listing_label = nullptr;
    QPushButton *download_btn = nullptr;
    QPushButton *cancel_btn = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check_shown(bool checked);
    void show_count();

    PlaylistRows rows_;
    QSortFilterProxyModel shown_;
    QList<PlaylistEntry> waiting_;
    QElapsedTimer last_shown_;
    QTimer next_frame_;
};
