/*
 * Builds the dialog and moves playlist entries through it: a waiting list, the model of all rows,
 * and a proxy that passes on those whose title matches the filter. New entries enter the model
 * through show_waiting_rows(), run at once, by a single-shot timer, or just before a bulk check.
 * Bulk checks start from the proxy's rows but are applied to the model's. The count and the
 * download button are worked out from the model, so the filter has no part in them.
 */
#include "downloader_gui/choose_videos_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The list as it opens, and the least it gives way to on a small screen (a large scale
// factor), in rows of text.
constexpr int opened_rows = 20;
constexpr int shrunk_rows = 3;
constexpr int opened_characters = 80;
// Room left on the screen for the dialog's title bar.
constexpr int title_bar = 30;
// The gap append_entries() keeps after an insertion: entries that come 5 ms after one wait about
// 11 ms more.
constexpr qint64 frame_ms = 16;

// The letter after the & in the text becomes a shortcut that moves the focus to the buddy. The
// label has no parent until a layout takes it.
QLabel *buddy_label(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ChooseVideosDialog::ChooseVideosDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Choose Videos"_s);
    shown_.setSourceModel(&rows_);
    // The proxy would otherwise match the display text.
    shown_.setFilterRole(PlaylistRows::title_role);
    shown_.setFilterCaseSensitivity(Qt::CaseInsensitive);

    playlist_label = new QLabel;
    // A title may contain markup, which a label would otherwise detect and render.
    playlist_label->setTextFormat(Qt::PlainText);
    playlist_label->setWordWrap(true);
    playlist_label->hide();

    filter_entry = new QLineEdit;
    filter_entry->setClearButtonEnabled(true);
    filter_entry->setPlaceholderText(u"Part of a title"_s);
    // The dialog sees the field's key presses before the field does, which lets eventFilter() take
    // Enter.
    filter_entry->installEventFilter(this);
    auto *filter_row = new QHBoxLayout;
    filter_row->addWidget(buddy_label(u"&Filter by title:"_s, filter_entry));
    filter_row->addWidget(filter_entry, 1);

    videos_listbox = new QListView;
    videos_listbox->setModel(&shown_);
    // The view measures one row and uses its size for the others, which keeps a long playlist
    // quick to lay out.
    videos_listbox->setUniformItemSizes(true);
    videos_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    videos_listbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    videos_listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    videos_listbox->setAccessibleName(u"Videos"_s);
    // An estimate from the text height plus a little room, used for both the least height and the
    // opening height.
    const int row = videos_listbox->fontMetrics().height() + 4;
    const int frame = 2 * videos_listbox->frameWidth();
    videos_listbox->setMinimumHeight(shrunk_rows * row + frame);
    auto *videos_label = buddy_label(u"&Videos:"_s, videos_listbox);

    select_all_btn = new QPushButton(u"Select &All"_s);
    select_all_btn->setAccessibleDescription(u"Checks every video shown"_s);
    select_none_btn = new QPushButton(u"Select &None"_s);
    select_none_btn->setAccessibleDescription(u"Unchecks every video shown"_s);
    count_label = new QLabel;
    auto *select_row = new QHBoxLayout;
    select_row->addWidget(select_all_btn);
    select_row->addWidget(select_none_btn);
    select_row->addStretch(1);
    select_row->addWidget(count_label);

    listing_label = new QLabel;
    listing_label->setTextFormat(Qt::PlainText);
    listing_label->hide();

    auto *buttons = new QDialogButtonBox;
    // Has no text yet: show_count() sets it before the constructor ends.
    download_btn = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    cancel_btn = buttons->addButton(u"&Cancel"_s, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(playlist_label);
    layout->addLayout(filter_row);
    layout->addWidget(videos_label);
    layout->addWidget(videos_listbox, 1);
    layout->addLayout(select_row);
    layout->addWidget(listing_label);
    layout->addWidget(buttons);
    // Once in the dialog, so that the dialog keeps it the default when another button has
    // had the focus.
    download_btn->setDefault(true);

    setTabOrder(filter_entry, videos_listbox);
    setTabOrder(videos_listbox, select_all_btn);
    setTabOrder(select_all_btn, select_none_btn);

    // The typed text is matched literally, so a dot or a bracket in it has no special meaning.
    connect(filter_entry, &QLineEdit::textChanged, &shown_,
            &QSortFilterProxyModel::setFilterFixedString);
    next_frame_.setSingleShot(true);
    connect(&next_frame_, &QTimer::timeout, this, &ChooseVideosDialog::show_waiting_rows);
    connect(select_all_btn, &QPushButton::clicked, this, [this] { check_shown(true); });
    connect(select_none_btn, &QPushButton::clicked, this, [this] { check_shown(false); });
    connect(&rows_, &PlaylistRows::chosen_count_changed, this, &ChooseVideosDialog::show_count);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Needs the count label and the download button to exist; with no rows yet it leaves the
    // button disabled.
    show_count();

    // Opened at a size that shows a good part of a long playlist, within the screen.
    const QSize opened(videos_listbox->fontMetrics().averageCharWidth() * opened_characters,
                       sizeHint().height() - videos_listbox->sizeHint().height() +
                           opened_rows * row + frame);
    // The height is the dialog's own hint with the list's share replaced by twenty rows. With 1280
    // by 720 available, the dialog opens at 1280 by 690 at most.
    resize(opened.boundedTo(screen()->availableGeometry().size() - QSize(0, title_bar)));
}

void ChooseVideosDialog::set_playlist_title(const QString &title)
{
    playlist_label->setText(u"Playlist: "_s + title);
    playlist_label->setVisible(!title.isEmpty());
}

void ChooseVideosDialog::show_listing(const QString &text)
{
    listing_label->setText(text);
    listing_label->setVisible(!text.isEmpty());
}

void ChooseVideosDialog::append_entries(const QList<PlaylistEntry> &entries)
{
    if (entries.isEmpty())
        return;
    waiting_.append(entries);
    // The clock is invalid until the first insertion, so the first entries go in at once. A timer
    // already running is left alone: restarting it for each delivery would let a steady stream put
    // the rows off again and again.
    if (!last_shown_.isValid() || last_shown_.elapsed() >= frame_ms)
        show_waiting_rows();
    else if (!next_frame_.isActive())
        next_frame_.start(int(frame_ms - last_shown_.elapsed()));
}

void ChooseVideosDialog::show_waiting_rows()
{
    // When called directly, this run does the timer's work, so a pending timeout is dropped.
    next_frame_.stop();
    rows_.append(waiting_);
    waiting_.clear();
    last_shown_.start();
    // The list is a place to start from the keyboard as soon as it has rows.
    if (!videos_listbox->currentIndex().isValid() && shown_.rowCount() > 0)
        videos_listbox->setCurrentIndex(shown_.index(0, 0));
}

bool ChooseVideosDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the filter ends the typing, not the dialog: it goes to the rows found.
    if (watched == filter_entry && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            videos_listbox->setFocus(Qt::TabFocusReason);
            // Taken here, the key never reaches the dialog, where it would press the default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChooseVideosDialog::check_shown(bool checked)
{
    // Rows that came within this frame are rows the user changes too.
    show_waiting_rows();
    QList<int> rows;
    rows.reserve(shown_.rowCount());
    // Proxy rows are translated to model rows: if the filter shows model rows 2 and 7 as 0 and 1,
    // the list is {2, 7}. They are all collected before any mark changes.
    for (int row = 0; row < shown_.rowCount(); ++row)
        rows.append(shown_.mapToSource(shown_.index(row, 0)).row());
    rows_.set_checked(rows, checked);
}

void ChooseVideosDialog::show_count()
{
    const int chosen = rows_.chosen_count();
    count_label->setText(u"%1 of %2 chosen"_s.arg(chosen).arg(rows_.choosable_count()));
    download_btn->setText(chosen == 1 ? u"&Download 1 Video"_s
                                      : u"&Download %1 Videos"_s.arg(chosen));
    // With 0 chosen the text reads "Download 0 Videos" and the button can't be pressed.
    download_btn->setEnabled(chosen > 0);
}
