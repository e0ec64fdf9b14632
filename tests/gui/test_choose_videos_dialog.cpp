/*
 * Opens a real ChooseVideosDialog over its own parent window and drives it with typed keys, clicks
 * and model writes, then reads back what a user would see or hear. The tests share the builders
 * entry() and six() and the fixture OpenDialog, which fills and opens the dialog in its
 * constructor. Checks go through the list's view model, so they see filtered rows, while
 * chosen_entries() and the count label cover hidden rows too. Each dialog is made afresh within a
 * test, so no marks or filter text carry over. main() must pick the offscreen platform before the
 * application object exists.
 */
#include "downloader_gui/choose_videos_dialog.h"
#include "tests/support/mnemonics.h"
#include "tests/support/waits.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds one entry whose id is derived from its index, so a test can name the id it expects
// without looking it up. Left alone, the defaults give an entry of 3:07 that can be downloaded; a
// non-empty unavailable text makes it one that can't be.
PlaylistEntry entry(int index, const QString &title, std::optional<int> seconds = 187,
                    const QString &unavailable = QString())
{
    // The index is padded with zeros to eight digits: index 4 gives "id00000004".
    return {.index = index,
            .id = u"id%1"_s.arg(index, 8, 10, QChar(u'0')),
            .title = title,
            .duration_seconds = seconds,
            .unavailable = unavailable};
}

// A playlist of six: two cats, a dog, a private video, a live stream and a long lecture.
QList<PlaylistEntry> six()
{
    // Rows count from 0 and indices from 1. Rows 0, 1, 3 and 5 can be downloaded, rows 2 and 4
    // can't, which is where the "of 4" in the expected counts comes from. Changing an entry here
    // shifts the numbers in many tests below.
    return {entry(1, u"Cat naps"_s, 7),
            entry(2, u"Dog walks"_s, 187),
            entry(3, u"[Private video]"_s, std::nullopt, u"private"_s),
            entry(4, u"CATS in boxes"_s, 600),
            entry(5, u"Morning news"_s, std::nullopt, u"live"_s),
            entry(6, u"A lecture on 3D printing"_s, 3723)};
}

// Reduces entries to their ids in the order given, so comparing the result checks order as well as
// membership.
QStringList ids(const QList<PlaylistEntry> &entries)
{
    QStringList result;
    for (const PlaylistEntry &chosen : entries)
        result.append(chosen.id);
    return result;
}

QString accessible_name(QWidget *widget)
{
    // Qt keeps ownership of the interface, so it isn't deleted here. With no interface the name
    // comes back empty, which fails a check for a name instead of crashing on a null pointer.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name) : QString();
}

// The real dialog over a window of its own, opened as the program opens it (window-modal).
struct OpenDialog {
    explicit OpenDialog(const QList<PlaylistEntry> &entries = six())
    {
        parent.resize(400, 300);
        parent.show();
        // The entries go in before the dialog opens, so its first showing already has them. open()
        // returns at once, unlike exec(), which would hold the test in the dialog's own event
        // loop.
        dialog->append_entries(entries);
        dialog->open();
    }

    // What the list shows, top to bottom.
    QStringList shown_texts() const
    {
        // Reads the model the view itself uses, so rows the filter hides are left out.
        QStringList texts;
        const QAbstractItemModel *model = dialog->videos_listbox->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, 0).data().toString());
        return texts;
    }
    // The row is a position in the list as shown, not a playlist index. With "cat" typed, row 1 is
    // the entry with index 4; with no filter it is the one with index 2.
    QModelIndex shown(int row) const { return dialog->videos_listbox->model()->index(row, 0); }
    // A row with no check state at all reads as false too, so this can't tell an unchecked row
    // from one that can't be checked. Tests that need the difference look at the item's flags or
    // its accessible state.
    bool checked(int row) const { return shown(row).data(Qt::CheckStateRole) == Qt::Checked; }

    // Must stay declared before the dialog. Members are destroyed in reverse order, so the dialog
    // goes first and takes itself off its parent; the other way round, the parent would delete its
    // child and the unique_ptr would delete it again.
    QWidget parent;
    std::unique_ptr<ChooseVideosDialog> dialog = std::make_unique<ChooseVideosDialog>(&parent);
};

} // namespace

// The dialog a playlist's entries are chosen in, as mouse, keyboard and screen-reader users
// meet it, on a small laptop's screen; run again at a scale factor of 2.
class TestChooseVideosDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_say_each_entry_data();
    void rows_say_each_entry();
    void the_filter_narrows_by_title_data();
    void the_filter_narrows_by_title();
    void select_all_and_none_change_the_rows_shown();
    void the_button_says_how_many_data();
    void the_button_says_how_many();
    void rows_added_while_open_follow();
    void the_chosen_come_in_playlist_order();
    void the_keyboard_alone_chooses();
    void enter_in_the_filter_keeps_the_dialog();
    void escape_cancels();
    void mnemonics_are_unique_and_lead_to_their_controls();
    void rows_are_told_by_name_and_state();
    void every_control_has_a_name();
    void the_playlist_title_is_shown_when_known();
    void it_fits_a_small_laptop_screen_data();
    void it_fits_a_small_laptop_screen();
};

void TestChooseVideosDialog::rows_say_each_entry_data()
{
    QTest::addColumn<PlaylistEntry>("given");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("choosable"); // enabled and checked; else neither

    // Minutes are shown even when zero, and seconds take two digits: 7 gives 0:07.
    QTest::newRow("seconds") << entry(1, u"Cat naps"_s, 7) << u"1. Cat naps (0:07)"_s << true;
    // The number shown is the entry's own index, not its place in the list: this sole row, row 0,
    // says 12.
    QTest::newRow("minutes") << entry(12, u"Dog"_s, 187) << u"12. Dog (3:07)"_s << true;
    // 3723 is 3600 + 2 * 60 + 3, so 1:02:03. Minutes are padded only once there are hours before
    // them.
    QTest::newRow("hours") << entry(3, u"Lecture"_s, 3723) << u"3. Lecture (1:02:03)"_s << true;
    QTest::newRow("duration unknown")
        << entry(4, u"Premiere (part 2)"_s, std::nullopt) << u"4. Premiere (part 2)"_s << true;
    QTest::newRow("private") << entry(5, u"[Private video]"_s, std::nullopt, u"private"_s)
                             << u"5. [Private video] — private"_s << false;
    // A known duration doesn't make an entry choosable: the reason alone decides, and it follows
    // the duration in the text.
    QTest::newRow("members only, with a duration")
        << entry(6, u"Behind the scenes"_s, 61, u"members only"_s)
        << u"6. Behind the scenes (1:01) — members only"_s << false;
    // Item text has no mnemonics, so the ampersand must come through single and unescaped.
    QTest::newRow("a title with a mnemonic's mark")
        << entry(7, u"Q&A"_s, 59) << u"7. Q&A (0:59)"_s << true;
}

void TestChooseVideosDialog::rows_say_each_entry()
{
    QFETCH(PlaylistEntry, given);
    QFETCH(QString, text);
    QFETCH(bool, choosable);
    OpenDialog open({given});
    QCOMPARE(open.shown_texts(), QStringList{text});
    // Whole in its tooltip, where the list is too narrow for it.
    QCOMPARE(open.shown(0).data(Qt::ToolTipRole).toString(), text);
    // Nothing has been clicked yet, so this is the state a row arrives in: checked if it can be
    // downloaded.
    QCOMPARE(open.checked(0), choosable);
    QCOMPARE(bool(open.shown(0).flags() & Qt::ItemIsEnabled), choosable);
    QCOMPARE(bool(open.shown(0).flags() & Qt::ItemIsUserCheckable), choosable);

    // A row that can't be downloaded can't be checked by any way in.
    QAbstractItemModel *model = open.dialog->videos_listbox->model();
    // Two ways in are tried, a direct write to the model and Select All. For a choosable row both
    // ask for the state it already has, so one expected value serves both cases.
    model->setData(open.shown(0), Qt::Checked, Qt::CheckStateRole);
    open.dialog->select_all_btn->click();
    QCOMPARE(open.checked(0), choosable);
    // The total counts only rows that can be downloaded, so a lone private video gives "0 of 0"
    // and not "0 of 1".
    QCOMPARE(open.dialog->count_label->text(), choosable ? u"1 of 1 chosen"_s : u"0 of 0 chosen"_s);
}

void TestChooseVideosDialog::the_filter_narrows_by_title_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("shown"); // the entries' indices

    QTest::newRow("nothing") << QString() << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("any case") << u"cAt"_s << QList<int>{1, 4};
    QTest::newRow("within a word") << u"ATS"_s << QList<int>{4};
    // Index 3, the durations 3:07 and 1:02:03 and the title "A lecture on 3D printing" all hold a
    // 3; only the title may match.
    QTest::newRow("the title, not the index or duration") << u"3"_s << QList<int>{6};
    // Read as a regular expression, the open bracket would be an unfinished character class. Taken
    // literally it finds "[Private video]", again in any case.
    QTest::newRow("a pattern's characters as themselves") << u"[private"_s << QList<int>{3};
    QTest::newRow("no match") << u"zebra"_s << QList<int>{};
}

void TestChooseVideosDialog::the_filter_narrows_by_title()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, shown);
    OpenDialog open;
    QTest::keyClicks(open.dialog->filter_entry, typed);
    QList<int> seen;
    // Takes the index back out of each row's text: "4. CATS in boxes (10:00)" is cut at the first
    // full stop and gives 4.
    for (const QString &text : open.shown_texts())
        seen.append(text.section(u'.', 0, 0).toInt());
    QCOMPARE(seen, shown);
    // The rows hidden keep their marks: all four still go.
    QCOMPARE(open.dialog->count_label->text(), u"4 of 4 chosen"_s);
    // The same four are expected for each filter, even "zebra", which leaves no row in view: what
    // will be downloaded doesn't depend on what is shown.
    QCOMPARE(ids(open.dialog->chosen_entries()),
             (QStringList{u"id00000001"_s, u"id00000002"_s, u"id00000004"_s, u"id00000006"_s}));
}

// With a filter typed, Select All and Select None change the rows shown and leave the rest.
void TestChooseVideosDialog::select_all_and_none_change_the_rows_shown()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    // The filter shows indices 1 and 4. Unchecking those leaves 2 and 6 of the four, hence "2 of
    // 4".
    QTest::keyClicks(dialog.filter_entry, u"cat"_s);
    dialog.select_none_btn->click();
    QCOMPARE(dialog.count_label->text(), u"2 of 4 chosen"_s);
    QCOMPARE(ids(dialog.chosen_entries()), (QStringList{u"id00000002"_s, u"id00000006"_s}));

    // The filter is cleared first because checked() takes rows as shown: only then is row 1 the
    // dog again.
    dialog.filter_entry->clear();
    QCOMPARE(open.shown_texts().size(), 6);
    QVERIFY(!open.checked(0));
    QVERIFY(open.checked(1));
    dialog.select_none_btn->click();
    QCOMPARE(dialog.count_label->text(), u"0 of 4 chosen"_s);
    QVERIFY(!dialog.download_btn->isEnabled());

    // Starts from nothing checked, so the one id that comes back can only be the row in view.
    QTest::keyClicks(dialog.filter_entry, u"dog"_s);
    dialog.select_all_btn->click();
    QCOMPARE(ids(dialog.chosen_entries()), QStringList{u"id00000002"_s});
    QVERIFY(dialog.download_btn->isEnabled());

    // Unfiltered, all: the private video and the live stream stay out.
    dialog.filter_entry->clear();
    dialog.select_all_btn->click();
    QCOMPARE(dialog.count_label->text(), u"4 of 4 chosen"_s);
    QVERIFY(!open.checked(2));
    QVERIFY(!open.checked(4));
}

void TestChooseVideosDialog::the_button_says_how_many_data()
{
    QTest::addColumn<int>("unchecked"); // of the four that can be downloaded, from the first
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("all") << 0 << u"&Download 4 Videos"_s << u"4 of 4 chosen"_s << true;
    QTest::newRow("two") << 2 << u"&Download 2 Videos"_s << u"2 of 4 chosen"_s << true;
    // Unchecking rows 0, 1 and 3 leaves row 5 alone. One is the only count with the singular; zero
    // takes the plural.
    QTest::newRow("one") << 3 << u"&Download 1 Video"_s << u"1 of 4 chosen"_s << true;
    QTest::newRow("none") << 4 << u"&Download 0 Videos"_s << u"0 of 4 chosen"_s << false;
}

void TestChooseVideosDialog::the_button_says_how_many()
{
    QFETCH(int, unchecked);
    QFETCH(QString, button);
    QFETCH(QString, count);
    QFETCH(bool, enabled);
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    QAbstractItemModel *model = dialog.videos_listbox->model();
    // The list holds the choosable rows and skips 2 and 4. first() needs a count no larger than
    // the list, so "unchecked" may run from 0 to 4.
    for (const int row : QList<int>{0, 1, 3, 5}.first(unchecked))
        model->setData(open.shown(row), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(dialog.download_btn->text(), button);
    QCOMPARE(dialog.count_label->text(), count);
    QCOMPARE(dialog.download_btn->isEnabled(), enabled);
    // The button stays the default even when disabled, so Enter does nothing then instead of
    // passing to another button.
    QVERIFY(dialog.download_btn->isDefault());
    // A disabled default button takes no Enter.
    dialog.videos_listbox->setFocus();
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Return);
    QCOMPARE(dialog.isVisible(), !enabled);
    // A dialog that is still open has the result 0, which equals Rejected. The visibility check
    // above is what tells "never closed" from "cancelled".
    QCOMPARE(dialog.result(), enabled ? QDialog::Accepted : QDialog::Rejected);
}

// The listing delivers entries in batches while the dialog is open; those that come within
// a frame of the last go in with the next frame, unasked.
void TestChooseVideosDialog::rows_added_while_open_follow()
{
    // The empty list has to be spelled out, since the constructor's default would fill in the six.
    OpenDialog open(QList<PlaylistEntry>{});
    ChooseVideosDialog &dialog = *open.dialog;
    QCOMPARE(dialog.count_label->text(), u"0 of 0 chosen"_s);
    QVERIFY(!dialog.download_btn->isEnabled());
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QList<PlaylistEntry> all = six();
    dialog.append_entries(all.first(3));
    // Of the first three entries the private one doesn't count, so two remain. The check retries
    // because rows may go in a frame after they were appended.
    QTRY_COMPARE(dialog.download_btn->text(), u"&Download 2 Videos"_s);
    // The first rows to arrive also give the list a current row, so the keyboard has somewhere to
    // start.
    QCOMPARE(dialog.videos_listbox->currentIndex().row(), 0);
    // A filter typed meanwhile holds for the rows that come after it.
    QTest::keyClicks(dialog.filter_entry, u"cat"_s);
    // One call for each entry, close together, so that some arrive within a frame of the last. The
    // filter hides 5 and 6, yet 4 and 6 arrive checked and bring the count to four.
    for (const PlaylistEntry &one : all.mid(3))
        dialog.append_entries({one});
    QTRY_COMPARE(open.shown_texts(),
                 (QStringList{u"1. Cat naps (0:07)"_s, u"4. CATS in boxes (10:00)"_s}));
    QCOMPARE(dialog.count_label->text(), u"4 of 4 chosen"_s);

    // Select None, pressed as rows arrive, takes them too: they are rows the user sees.
    dialog.filter_entry->clear();
    dialog.append_entries({entry(7, u"Late"_s)});
    dialog.append_entries({entry(8, u"Later"_s)});
    // Pressed with no event loop run since the last append, and compared without retrying: rows
    // still waiting must be in the list by the time the click is done. If they went in later they
    // would arrive checked, and the count would not be 0 of 6.
    dialog.select_none_btn->click();
    QCOMPARE(open.shown_texts().size(), 8);
    QCOMPARE(dialog.count_label->text(), u"0 of 6 chosen"_s);
    QVERIFY(dialog.chosen_entries().isEmpty());
}

void TestChooseVideosDialog::the_chosen_come_in_playlist_order()
{
    OpenDialog open(QList<PlaylistEntry>{});
    ChooseVideosDialog &dialog = *open.dialog;
    const QList<PlaylistEntry> all = six();
    for (const PlaylistEntry &one : all)
        dialog.append_entries({one});
    QTRY_COMPARE(open.shown_texts().size(), 6);
    // Unchecked and checked again out of order: the order stays the playlist's.
    QAbstractItemModel *model = dialog.videos_listbox->model();
    // Leaves only row 3 checked. Checking 5 and then 0 makes the order of checking 3, 5, 0, while
    // the expected answer is 0, 3, 5.
    for (const int row : {5, 0, 1})
        model->setData(open.shown(row), Qt::Unchecked, Qt::CheckStateRole);
    for (const int row : {5, 0})
        model->setData(open.shown(row), Qt::Checked, Qt::CheckStateRole);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(dialog.download_btn, Qt::LeftButton);
    QCOMPARE(accepted.size(), 1);
    // Read after the dialog has been accepted, so the choice must outlive its closing. Whole
    // entries are compared, not just their ids.
    const QList<PlaylistEntry> chosen = dialog.chosen_entries();
    QCOMPARE(chosen, (QList<PlaylistEntry>{all[0], all[3], all[5]}));
}

void TestChooseVideosDialog::the_keyboard_alone_chooses()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    // Keyboard focus needs an active window, so being exposed isn't enough here.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // It opens in the filter, and Tab goes through it top to bottom, buttons left to right.
    QCOMPARE(QApplication::focusWidget(), dialog.filter_entry);
    QList<QWidget *> seen;
    // There are six stops; the seventh reading shows that Tab wraps round to the filter. Each pass
    // also presses Tab after reading, so the loop ends one stop further on, in the list.
    for (int i = 0; i < 7; ++i) {
        seen.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QList<QPushButton *> box{dialog.download_btn, dialog.cancel_btn};
    // Sorted by where they stand on screen, so either order of the two buttons passes as long as
    // Tab goes from left to right.
    std::sort(box.begin(), box.end(), [](QPushButton *a, QPushButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QCOMPARE(seen,
             (QList<QWidget *>{dialog.filter_entry, dialog.videos_listbox, dialog.select_all_btn,
                               dialog.select_none_btn, box[0], box[1], dialog.filter_entry}));

    // In the list: space toggles the row at hand.
    QCOMPARE(QApplication::focusWidget(), dialog.videos_listbox);
    QCOMPARE(dialog.videos_listbox->currentIndex().row(), 0);
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Space);
    QVERIFY(!open.checked(0));
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Down);
    // Two presses uncheck row 1 and check it again. With rows 0 and 5 unchecked, rows 1 and 3 are
    // left, hence "2 Videos".
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Space);
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Space);
    QVERIFY(open.checked(1));
    QTest::keyClick(dialog.videos_listbox, Qt::Key_End);
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Space);
    QVERIFY(!open.checked(5));
    QCOMPARE(dialog.download_btn->text(), u"&Download 2 Videos"_s);

    // The buttons by their letters, and Enter downloads.
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    // A button's mnemonic presses it with a short animation and the click follows a moment later,
    // so the count is retried. Alt+V below only moves the focus, which is immediate.
    QTRY_COMPARE(dialog.count_label->text(), u"0 of 4 chosen"_s);
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(dialog.count_label->text(), u"4 of 4 chosen"_s);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // The focus goes back to the list so that Enter comes from a row and not from a button just
    // used.
    QTest::keyClick(&dialog, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog.videos_listbox);
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Return);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(dialog.chosen_entries().size(), 4);
}

// Enter after typing a filter goes to the rows found; the dialog stays, its rows as they were.
void TestChooseVideosDialog::enter_in_the_filter_keeps_the_dialog()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Return is the main key and Enter the keypad's; Qt reports them as different keys, so both
    // are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        dialog.filter_entry->setFocus();
        QTest::keyClicks(dialog.filter_entry, u"dog"_s);
        QTest::keyClick(dialog.filter_entry, key);
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(QApplication::focusWidget(), dialog.videos_listbox);
        QCOMPARE(open.shown_texts(), QStringList{u"2. Dog walks (3:07)"_s});
        // Cleared for the next round, which would otherwise type on to "dogdog" and find nothing.
        dialog.filter_entry->clear();
    }
}

void TestChooseVideosDialog::escape_cancels()
{
    for (const bool in_filter : {true, false}) {
        // A new dialog for each round, since Escape closes it.
        OpenDialog open;
        ChooseVideosDialog &dialog = *open.dialog;
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The two fields have different pointer types; casting one to QWidget gives the
        // conditional a common type.
        QWidget *at =
            in_filter ? static_cast<QWidget *>(dialog.filter_entry) : dialog.videos_listbox;
        at->setFocus();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::keyClick(at, Qt::Key_Escape);
        QCOMPARE(rejected.size(), 1);
        QVERIFY(!dialog.isVisible());
    }
}

void TestChooseVideosDialog::mnemonics_are_unique_and_lead_to_their_controls()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    // The ampersand in the title is there to try the count below: a playlist's name must not add a
    // seventh key to the dialog's own six.
    dialog.set_playlist_title(u"Rock & Roll"_s);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const Mnemonics mnemonics = mnemonics_of(dialog);
    QVERIFY2(mnemonics.fault.isEmpty(), qPrintable(mnemonics.fault));
    QCOMPARE(mnemonics.keys.size(), 6);

    // The list comes first because the dialog opens with the focus in the filter: Alt+V has to
    // move it away for Alt+F to prove anything.
    for (const auto &[key, field] :
         {std::pair<Qt::Key, QWidget *>{Qt::Key_V, dialog.videos_listbox},
          {Qt::Key_F, dialog.filter_entry}}) {
        QTest::keyClick(&dialog, key, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), field);
    }
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(rejected.size(), 1);
}

// A screen reader hears each row's text and whether it is checked; of one that can't be
// downloaded, why, and that it can't be checked.
void TestChooseVideosDialog::rows_are_told_by_name_and_state()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractItemModel *model = dialog.videos_listbox->model();
    // With row 1 unchecked the list has all three kinds of row: checked, unchecked and not
    // checkable.
    model->setData(open.shown(1), Qt::Unchecked, Qt::CheckStateRole);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(dialog.videos_listbox);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), u"Videos"_s);
    QCOMPARE(list->childCount(), 6);
    const QStringList texts = open.shown_texts();
    for (int row = 0; row < 6; ++row) {
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), texts[row]);
        const bool choosable = row != 2 && row != 4;
        const QAccessible::State state = item->state();
        QCOMPARE(bool(state.checkable), choosable);
        QCOMPARE(bool(state.checked), choosable && row != 1);
        // Only a row that can't be checked carries a description; for the others it must be empty.
        QCOMPARE(item->text(QAccessible::Description).isEmpty(), choosable);
    }
    // A toggle from the keyboard is heard as the row's new state.
    dialog.videos_listbox->setFocus();
    dialog.videos_listbox->setCurrentIndex(open.shown(0));
    QTest::keyClick(dialog.videos_listbox, Qt::Key_Space);
    // The state is asked for again after the key, since the copy taken in the loop would not
    // change.
    QVERIFY(!list->child(0)->state().checked);
}

void TestChooseVideosDialog::every_control_has_a_name()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    // Covers whatever Tab can reach, including controls added later. Those hidden within the
    // dialog are passed over, and the class name is reported because a nameless control has
    // nothing better to go by.
    for (QWidget *widget : dialog.findChildren<QWidget *>())
        if (widget->isVisibleTo(&dialog) && widget->focusPolicy() & Qt::TabFocus)
            QVERIFY2(!accessible_name(widget).isEmpty(), widget->metaObject()->className());
    QCOMPARE(accessible_name(dialog.filter_entry), u"Filter by title:"_s);
    // The button's text has an ampersand before the D; the accessible name must come without it.
    QCOMPARE(accessible_name(dialog.download_btn), u"Download 4 Videos"_s);
    QCOMPARE(accessible_name(dialog.cancel_btn), u"Cancel"_s);
    QCOMPARE(accessible_name(dialog.select_all_btn), u"Select All"_s);
    QCOMPARE(accessible_name(dialog.count_label), u"4 of 4 chosen"_s);
    QCOMPARE(accessible_name(&dialog), u"Choose Videos"_s);
}

void TestChooseVideosDialog::the_playlist_title_is_shown_when_known()
{
    OpenDialog open;
    ChooseVideosDialog &dialog = *open.dialog;
    QCOMPARE(dialog.windowTitle(), u"Choose Videos"_s);
    QVERIFY(!dialog.playlist_label->isVisible());
    // Tags and an ampersand in one title: both must be shown as typed, neither read as markup nor
    // taken for a mnemonic.
    dialog.set_playlist_title(u"<b>Rock</b> & Roll"_s);
    QVERIFY(dialog.playlist_label->isVisible());
    QCOMPARE(dialog.playlist_label->text(), u"Playlist: <b>Rock</b> & Roll"_s);
    QCOMPARE(dialog.playlist_label->textFormat(), Qt::PlainText);
}

void TestChooseVideosDialog::it_fits_a_small_laptop_screen_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("no playlist title") << QString();
    // Six times 38 characters makes 228, a test of whether a long title pushes the dialog past the
    // screen's width.
    QTest::newRow("a long playlist title")
        << u"A playlist whose title goes on and on "_s.repeated(6);
}

// As it opens on a screen of 1366x768 (683x384 at a scale factor of 2), less a title bar of
// 30: every control whole, the list as many rows as the screen has room for, three at least.
void TestChooseVideosDialog::it_fits_a_small_laptop_screen()
{
    QFETCH(QString, title);
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(0, 30);
    const bool scaled = QGuiApplication::primaryScreen()->devicePixelRatio() > 1;
    // Checks the screen set up for the run before relying on it: 768 - 30 is 738, and 384 - 30 is
    // 354. On another screen the limits below would mean nothing.
    QCOMPARE(area, scaled ? QSize(683, 354) : QSize(1366, 738));
    QList<PlaylistEntry> many;
    // Far more rows than fit, so the list has to settle for the room there is.
    for (int i = 1; i <= 200; ++i)
        many.append(entry(i, u"A video with a title of some length, number %1"_s.arg(i)));
    OpenDialog open(many);
    ChooseVideosDialog &dialog = *open.dialog;
    dialog.set_playlist_title(title);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.width() <= area.width() && dialog.height() <= area.height(),
             qPrintable(u"%1x%2"_s.arg(dialog.width()).arg(dialog.height())));
    // The size it opens at isn't enough: a minimum larger than the screen would keep the layout
    // from ever fitting.
    const QSize minimum = dialog.minimumSizeHint();
    QVERIFY2(minimum.width() <= area.width() && minimum.height() <= area.height(),
             qPrintable(u"%1x%2"_s.arg(minimum.width()).arg(minimum.height())));
    for (QWidget *control :
         QList<QWidget *>{dialog.playlist_label, dialog.filter_entry, dialog.videos_listbox,
                          dialog.select_all_btn, dialog.select_none_btn, dialog.count_label,
                          dialog.download_btn, dialog.cancel_btn}) {
        // The label is checked only when there is a title to show.
        if (control == dialog.playlist_label && title.isEmpty())
            continue;
        // Control positions are relative to their own parents, so each is mapped into the dialog's
        // coordinates before asking whether it lies wholly inside.
        const QRect at(control->mapTo(&dialog, QPoint()), control->size());
        QVERIFY2(dialog.rect().contains(at) && control->isVisible(),
                 control->metaObject()->className());
    }
    // A label can lie inside the dialog and still have its text cut off, so its width is held
    // against what the text needs.
    QVERIFY2(dialog.count_label->width() >= dialog.count_label->sizeHint().width(),
             "the count whole");
    const int row = dialog.videos_listbox->sizeHintForRow(0);
    // Whole-number division drops a row only partly in view: a viewport of 100 with rows of 30
    // counts as 3.
    const int rows = dialog.videos_listbox->viewport()->height() / row;
    QVERIFY2(rows >= (scaled ? 3 : 15), qPrintable(QString::number(rows)));
}

int main(int argc, char *argv[])
{
    // The platform is chosen while QApplication is constructed, so setting this any later would
    // have no effect. LAPTOP_SCREEN must be a string literal, as it is joined to the one before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LAPTOP_SCREEN);
    QApplication app(argc, argv);
    TestChooseVideosDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_choose_videos_dialog.moc"
