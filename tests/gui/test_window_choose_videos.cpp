/*
 * Drives a real window through listing a playlist, choosing entries and downloading them, and
 * judges the outcome by what the window shows: the picker's rows and labels, the status, the log,
 * the message boxes and the rows of chosen videos. Each test builds its own WindowFixture and sets
 * the link before it starts anything. Listing and downloading run while the event loop turns, so a
 * test that uses the rows waits for their number, then for listed(), and only then reads labels or
 * presses on. ModalBoxes is made before the action that may raise a box, so its count covers the
 * whole test.
 */
#include "downloader_gui/choose_videos_dialog.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/fixture_file.h"
#include "tests/support/modal_boxes.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"
#include "ytdlp/playlist_listing.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// "Choose Videos…" in the real window: the stand-in lists a playlist as the releases listed
// the service's (the "listing-…" transcripts) and downloads the chosen entries by their ids,
// as its download modes do: the service stand-in serves no media a real download could fetch.
class TestWindowChooseVideos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in the order declared. A slot ending in _data is not a test itself:
    // it fills the table for the slot of the same name without the ending, so the two must be
    // renamed together.
    void the_button_follows_the_url_data();
    void the_button_follows_the_url();
    void three_of_five_chosen_are_downloaded();
    void stop_after_the_first_chosen();
    void entries_that_cant_be_downloaded_are_disabled();
    void cancel_mid_listing_ends_the_tool_and_starts_nothing();
    void nothing_to_choose_is_said_in_words_data();
    void nothing_to_choose_is_said_in_words();
    void a_failed_listing_ends_with_a_box_and_the_hint();
    void the_listing_carries_the_cookies_choice();
    void by_keyboard_alone();
    void a_watch_link_of_a_playlist_notes_it_once();
};

namespace {

// The picker once it is open; null until then.
ChooseVideosDialog *open_picker(WindowFixture &window)
{
    // The search is made anew on each call and finds hidden dialogs too, so a test that waits for
    // null here waits for the picker to be gone, not merely out of sight.
    return window.root.findChild<ChooseVideosDialog *>();
}

// The picker must not be null, so the tests verify open_picker() before they come here.
QAbstractItemModel *rows_of(ChooseVideosDialog *picker)
{
    return picker->videos_listbox->model();
}

// The listing has ended: the status is the window's own again.
bool listed(WindowFixture &window)
{
    // The text alone can't tell a listing that ended from one that never began. The tests
    // therefore wait first for rows, for a box or for the tool's processes to end.
    return window.gui->status_var.get() == u"Ready to download"_s;
}

// A row's state is read from its accessible description, since its text holds only the number and
// title. The row must exist, as item() gives null outside the range; compare count() first.
QString description(QListWidget *list, int row)
{
    return list->item(row)->data(Qt::AccessibleDescriptionRole).toString();
}

} // namespace

void TestWindowChooseVideos::the_button_follows_the_url_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("playlist link") << standin_playlist_url(u"listing-five"_s) << true;
    // The blanks around the link are part of the case: they must not keep the button disabled.
    QTest::newRow("watch link with list=")
        << u"  https://www.youtube.com/watch?v=abcdefghijk&list=PLxyz  "_s << true;
    QTest::newRow("a video alone") << standin_url(u"ok"_s) << false;
    // A list= by itself is no link, so the button can't go by that piece of text alone.
    QTest::newRow("no link") << u"list=PLxyz"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestWindowChooseVideos::the_button_follows_the_url()
{
    QFETCH(QString, url);
    QFETCH(bool, enabled);
    WindowFixture window;
    QPushButton *button = window.gui->form.choose_videos_btn;
    QVERIFY(button->isVisible());
    QCOMPARE(button->accessibleName(), u"Choose videos of the playlist"_s);
    window.gui->url_var.set(url);
    // Compared without waiting: the button has to follow within the set() call itself.
    QCOMPARE(button->isEnabled(), enabled);
    // Batch mode has no URL of its own to list.
    window.gui->batch_mode.set(true);
    QVERIFY(!button->isVisibleTo(&window.root));
}

// Five are listed and two unchecked, which leaves the first, third and fifth. The third is on disk
// beforehand, so the run of 3 ends as 2 downloaded and 1 already there.
void TestWindowChooseVideos::three_of_five_chosen_are_downloaded()
{
    WindowFixture window;
    // The third is in the folder already: passed over, as a download of it alone would be.
    const QDir folder(window.gui->download_folder.get());
    QVERIFY(folder.mkpath(u"."_s));
    // The name holds the id in brackets but not the entry's full title, so the file has to be
    // recognised without the whole title matching.
    QVERIFY(write_file(folder.filePath(u"Quotes [five0000003].mp3"_s), "the user's"));
    window.gui->url_var.set(standin_playlist_url(u"listing-five"_s));
    ModalBoxes modals;
    window.gui->form.choose_videos_btn->click();
    ChooseVideosDialog *picker = open_picker(window);
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QTRY_COMPARE(rows_of(picker)->rowCount(), 5);
    QTRY_VERIFY(listed(window));
    // Every entry starts out checked, so the test only has to uncheck.
    QCOMPARE(picker->count_label->text(), u"5 of 5 chosen"_s);
    QCOMPARE(picker->listing_label->text(), u"The playlist is listed: 5 videos."_s);
    // Model rows count from 0: rows 1 and 3 are the second and fourth entries, and rows 0, 2 and 4
    // stay chosen.
    for (const int row : {1, 3})
        QVERIFY(rows_of(picker)->setData(rows_of(picker)->index(row, 0), Qt::Unchecked,
                                         Qt::CheckStateRole));
    QCOMPARE(picker->download_btn->text(), u"&Download 3 Videos"_s);
    // The form's choices at the press are the run's.
    window.gui->download_type.set(DownloadType::audio);
    picker->download_btn->click();
    QTRY_COMPARE(modals.seen.size(), 1);
    // A box that has been seen doesn't yet mean the run is over. The enabled button does, and the
    // log and folder are read only after it.
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());

    QCOMPARE(modals.seen.first().title, u"Success"_s);
    QCOMPARE(modals.seen.first().text,
             u"All 3 audios are in the folder: 2 downloaded, 1 already there and not downloaded "
             u"again."_s);
    const QStringList log = window.log();
    // The entry already in the folder counts among the 3, and below it has its "Starting" line
    // like the others.
    QVERIFY(log.contains(u"Total URLs: 3"_s));
    QVERIFY(log.contains(u"Download Type: AUDIO"_s));
    for (const QString &id : {u"five0000001"_s, u"five0000003"_s, u"five0000005"_s})
        QVERIFY2(log.join(u'\n').contains(u"Starting audio download: "
                                          u"https://www.youtube.com/watch?v="_s +
                                          id),
                 qPrintable(id));
    // The two downloaded, beside the user's own.
    QStringList results = folder.entryList({u"*.mp3"_s}, QDir::Files);
    // The user's own file is one of the three. A second copy of that entry under its full title
    // would make four.
    QCOMPARE(results.size(), 3);
    QVERIFY(results.contains(u"Quotes [five0000003].mp3"_s));
    QVERIFY(results.filter(u"[five0000001]"_s).size() == 1);
    QVERIFY(results.filter(u"[five0000005]"_s).size() == 1);

    // The chosen entries are the list's rows, each with its state, in playlist order.
    QListWidget *list = window.gui->form.chosen_listbox;
    QVERIFY(list->isVisible());
    QCOMPARE(window.gui->form.urls_frame->title(), u"Chosen Videos"_s);
    QCOMPARE(list->count(), 3);
    // The numbers are places in the playlist, not in the run, hence 1, 3, 5. Quotes, a backslash,
    // Japanese and an emoji must come through from the tool's output to the row unchanged.
    const QStringList texts{u"1. First of five"_s, u"3. Quotes \"double\" and 'single' \\ back"_s,
                            u"5. 日本語のタイトル 🎬"_s};
    const QStringList states{u"Downloaded"_s, u"Already in the folder, not downloaded again"_s,
                             u"Downloaded"_s};
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->item(row)->text(), texts[row]);
        QCOMPARE(description(list, row), states[row]);
    }
    // The batch mode's list is its own, and a single URL's run leaves no rows of the last one.
    window.gui->batch_mode.set(true);
    QVERIFY(!list->isVisible());
    QCOMPARE(window.gui->form.urls_listbox->count(), 0);
    window.gui->batch_mode.set(false);
    window.gui->url_var.set(standin_url(u"ok"_s));
    window.gui->start_download();
    // The same ModalBoxes has been counting since the first run, so this run's box is the second.
    QTRY_COMPARE(modals.seen.size(), 2);
    QVERIFY(!window.gui->form.urls_frame->isVisible());
}

void TestWindowChooseVideos::stop_after_the_first_chosen()
{
    WindowFixture window;
    // Set before the download starts, because a child process takes its environment at launch. The
    // guard below unsets it even when a failed check returns early, so later tests don't hang.
    qputenv("STANDIN_HANG_VIDEO", "five0000002");
    const auto unset = qScopeGuard([] { qunsetenv("STANDIN_HANG_VIDEO"); });
    window.gui->url_var.set(standin_playlist_url(u"listing-five"_s));
    ModalBoxes modals;
    window.gui->choose_videos();
    ChooseVideosDialog *picker = open_picker(window);
    QVERIFY(picker);
    QTRY_COMPARE(rows_of(picker)->rowCount(), 5);
    QTRY_VERIFY(listed(window));
    StandinPids hanging;
    picker->download_btn->click();
    // A process hanging on the second video means the first is finished, so the stop falls between
    // the two and the count of 1 below is certain.
    QTRY_COMPARE(hanging.pids().size(), 1);
    QVERIFY(window.gui->form.stop_btn->isVisible());
    window.gui->form.stop_btn->click();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QTRY_VERIFY(hanging.all_gone());
    // Checked only after the run has ended and its process is gone, so a late box would not slip
    // past: stopping raises none.
    QVERIFY(modals.seen.isEmpty());
    QCOMPARE(window.gui->status_var.get(), u"Stopped: 1 download successful"_s);
    QListWidget *list = window.gui->form.chosen_listbox;
    QCOMPARE(list->count(), 5);
    QCOMPARE(description(list, 0), u"Downloaded"_s);
    // Row 1 was interrupted and rows 2 to 4 never began; all four carry the same words.
    for (int row = 1; row < 5; ++row)
        QCOMPARE(description(list, row), u"Not downloaded (stopped)"_s);
}

void TestWindowChooseVideos::entries_that_cant_be_downloaded_are_disabled()
{
    WindowFixture window;
    window.gui->url_var.set(standin_playlist_url(u"listing-unavailable"_s));
    ModalBoxes modals;
    window.gui->choose_videos();
    ChooseVideosDialog *picker = open_picker(window);
    QVERIFY(picker);
    QTRY_COMPARE(rows_of(picker)->rowCount(), 7);
    QTRY_VERIFY(listed(window));
    QAbstractItemModel *rows = rows_of(picker);
    for (int row = 0; row < 7; ++row) {
        // Only the first and last of the seven can be downloaded. The five between are disabled
        // and also start unchecked, so they can't be chosen by default.
        const bool can = row == 0 || row == 6;
        const QModelIndex index = rows->index(row, 0);
        QCOMPARE(rows->flags(index).testFlag(Qt::ItemIsEnabled), can);
        QCOMPARE(rows->data(index, Qt::CheckStateRole).toInt(),
                 int(can ? Qt::Checked : Qt::Unchecked));
    }
    // The total counts the entries that can be chosen, not the rows: 2, though 7 are shown.
    QCOMPARE(picker->count_label->text(), u"2 of 2 chosen"_s);
    // Cancel once listed starts nothing.
    picker->cancel_btn->click();
    QTRY_VERIFY(!open_picker(window));
    QVERIFY(!window.gui->is_downloading);
    QVERIFY(modals.seen.isEmpty());
}

void TestWindowChooseVideos::cancel_mid_listing_ends_the_tool_and_starts_nothing()
{
    WindowFixture window;
    StandinPids listing;
    // A listing that hangs before its first page: the tool and its child.
    window.gui->url_var.set(standin_playlist_url(u"hang"_s));
    ModalBoxes modals;
    window.gui->choose_videos();
    ChooseVideosDialog *picker = open_picker(window);
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QTRY_COMPARE(listing.pids().size(), 2);
    QCOMPARE(window.gui->status_var.get(), u"Listing the playlist…"_s);
    // The dialog over the form says so too.
    QCOMPARE(picker->listing_label->text(), u"Listing the playlist…"_s);
    QVERIFY(picker->listing_label->isVisible());
    picker->cancel_btn->click();
    // Both processes must end; stopping the tool while its child lives on would fail here.
    QTRY_VERIFY(listing.all_gone());
    QTRY_VERIFY(listed(window));
    QVERIFY(!open_picker(window));
    QVERIFY(!window.gui->is_downloading);
    QVERIFY(modals.seen.isEmpty());
    // A download's log line begins with this word, so its absence from the whole log shows that
    // none was begun.
    QVERIFY(!window.log().join(u'\n').contains(u"Starting"_s));
    // The window lists again at once.
    QVERIFY(window.gui->form.choose_videos_btn->isEnabled());
}

void TestWindowChooseVideos::nothing_to_choose_is_said_in_words_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty playlist") << standin_playlist_url(u"listing-empty"_s)
                                    << empty_listing_text(EmptyListing::no_videos, QString());
    QTest::newRow("no such playlist")
        << standin_playlist_url(u"listing-missing"_s)
        << empty_listing_text(EmptyListing::no_such_playlist, QString());
    const QString mix = u"https://www.youtube.com/watch?v=mixv0000001&list=RDmixv0000001"_s;
    // This row alone hands its link to the expected text; the two above pass an empty string.
    QTest::newRow("a Mix") << mix << empty_listing_text(EmptyListing::mix, mix);
}

void TestWindowChooseVideos::nothing_to_choose_is_said_in_words()
{
    QFETCH(QString, url);
    QFETCH(QString, text);
    WindowFixture window;
    window.gui->url_var.set(url);
    ModalBoxes modals;
    window.gui->choose_videos();
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().title, u"Choose Videos"_s);
    QCOMPARE(modals.seen.first().text, text);
    QTRY_VERIFY(!open_picker(window));
    QVERIFY(listed(window));
    QVERIFY(!window.gui->is_downloading);
}

void TestWindowChooseVideos::a_failed_listing_ends_with_a_box_and_the_hint()
{
    WindowFixture window;
    // The bot check's words, as the tool prints them.
    window.gui->url_var.set(standin_playlist_url(u"hintbot"_s));
    ModalBoxes modals;
    window.gui->choose_videos();
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().title, u"Error"_s);
    QCOMPARE(modals.seen.first().text,
             u"The playlist could not be listed. Check the log for details."_s);
    QTRY_VERIFY(!open_picker(window));
    // Copied before the log is cleared, because the download's hints are compared with it further
    // down.
    const QString log = window.log().join(u'\n');
    QVERIFY(log.contains(u"Sign in to confirm you’re not a bot"_s));
    QVERIFY2(log.contains(u"Hint: "_s) && log.contains(u"Cookies from:"_s), qPrintable(log));
    // The same hint as a download's of that failure.
    window.gui->form.log_text->clear_log();
    // The log has to be empty by now: left in place, the listing's own hints would pass the filter
    // below and be compared with themselves.
    window.gui->url_var.set(standin_url(u"hintbot"_s));
    window.gui->start_download();
    QTRY_COMPARE(modals.seen.size(), 2);
    const QStringList download_hints = window.log().filter(u"Hint: "_s);
    // Without this the loop would pass with no hints at all.
    QVERIFY(!download_hints.isEmpty());
    for (const QString &hint : download_hints)
        QVERIFY2(log.contains(hint), qPrintable(hint));
}

void TestWindowChooseVideos::the_listing_carries_the_cookies_choice()
{
    WindowFixture window;
    window.gui->form.choice(&RunChoices::cookies_browser).set(u"firefox"_s);
    // The stand-in prints what it was handed, and lists nothing.
    window.gui->url_var.set(standin_playlist_url(u"args"_s));
    ModalBoxes modals;
    window.gui->choose_videos();
    // A listing without entries ends in a box, which serves here as the sign that the tool has
    // finished printing.
    QTRY_COMPARE(modals.seen.size(), 1);
    const QStringList log = window.log();
    const qsizetype at = log.indexOf(u"arg: --cookies-from-browser"_s);
    QVERIFY2(at >= 0, qPrintable(log.join(u'\n')));
    // The option and its value are two arguments in a row. value() gives an empty string past the
    // end, so a missing one fails the comparison instead of crashing.
    QCOMPARE(log.value(at + 1), u"arg: firefox"_s);
    QVERIFY(log.contains(u"arg: --flat-playlist"_s));
    // The playlist's own page, last.
    QVERIFY(log.contains(u"arg: https://www.youtube.com/playlist?list=args"_s));
}

void TestWindowChooseVideos::by_keyboard_alone()
{
    WindowFixture window;
    // Shortcuts work only in the active window, so no key is sent before this holds.
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    QTest::keyClicks(window.gui->form.url_entry, standin_playlist_url(u"listing-five"_s));
    ModalBoxes modals;
    QTest::keyClick(&window.root, Qt::Key_I, Qt::AltModifier);
    // A mnemonic clicks its button a moment later, as a click is shown.
    QTRY_VERIFY(open_picker(window));
    ChooseVideosDialog *picker = open_picker(window);
    // Later keys go to whatever widget has the focus, which is the picker's only once the picker
    // is active.
    QTRY_VERIFY(QTest::qWaitForWindowActive(picker));
    QTRY_COMPARE(rows_of(picker)->rowCount(), 5);
    QTRY_VERIFY(listed(window));
    // To the rows, whose first is the current one: Space unchecks it and checks it again;
    // then none but the second, and Enter downloads it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), picker->videos_listbox);
    QTest::keyClick(picker->videos_listbox, Qt::Key_Space);
    QCOMPARE(picker->count_label->text(), u"4 of 5 chosen"_s);
    QTest::keyClick(picker->videos_listbox, Qt::Key_Space);
    QCOMPARE(picker->count_label->text(), u"5 of 5 chosen"_s);
    QTest::keyClick(picker->videos_listbox, Qt::Key_N, Qt::AltModifier);
    // Alt+N works through a button's delayed click, so this waits, while Space takes effect at
    // once and is compared directly.
    QTRY_COMPARE(picker->count_label->text(), u"0 of 5 chosen"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
    // The first row is still the current one, so one step down reaches the second.
    QTest::keyClick(picker->videos_listbox, Qt::Key_Down);
    QTest::keyClick(picker->videos_listbox, Qt::Key_Space);
    QCOMPARE(picker->count_label->text(), u"1 of 5 chosen"_s);
    QTest::keyClick(picker->videos_listbox, Qt::Key_Return);
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().text, u"1 video downloaded successfully!"_s);
    QCOMPARE(window.gui->form.chosen_listbox->count(), 1);
    // The number stays the entry's place in the playlist, although it is the only row.
    QCOMPARE(window.gui->form.chosen_listbox->item(0)->text().left(3), u"2. "_s);
}

void TestWindowChooseVideos::a_watch_link_of_a_playlist_notes_it_once()
{
    WindowFixture window;
    // As a video played from a playlist is linked; the stand-in's mode is the link's last value.
    const QString url = u"https://www.youtube.com/watch?v=ok&list=PLfive&pp=ok"_s;
    window.gui->url_var.set(url);
    ModalBoxes modals;
    window.gui->start_download();
    QTRY_COMPARE(modals.seen.size(), 1);
    QVERIFY2(modals.seen.first().title == u"Success"_s, qPrintable(modals.seen.first().text));
    const QString note = playlist_of_video_note(url);
    // An empty note would make the count below a count of blank log lines.
    QVERIFY(!note.isEmpty());
    // Whole log entries are counted, so a note written twice fails just as a missing one does.
    QCOMPARE(window.log().count(note), 1);
    // The video alone: no list of rows.
    QVERIFY(!window.gui->form.urls_frame->isVisible());
}

// The class is declared in a source file, so its generated moc code has to be included here, after
// the declaration.
QTEST_MAIN(TestWindowChooseVideos)
#include "test_window_choose_videos.moc"
