#include "downloader_gui/form_scroll_area.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/fixture_file.h"
#include "tests/support/mnemonics.h"
#include "tests/support/modal_boxes.h"
#include "tests/support/processes.h"
#include "tests/support/run_in_view.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Asks Qt's accessibility layer, as a screen reader would, not the widget's own properties. A
// widget without an interface gives an empty string, so a check for a name fails there instead of
// crashing.
QString accessible(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(text) : QString();
}

} // namespace

// The window as keyboard, screen-reader and small-screen users meet it.
class TestWindowAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each slot as a test. A slot ending in _data is no test itself: it fills the
    // table of rows for the slot of the same name without the ending.
    void radios_drive_the_form_data();
    void radios_drive_the_form();
    void opens_with_the_focus_in_the_url_field();
    void space_twice_on_the_download_button_keeps_the_form();
    void tab_goes_through_the_form_in_visual_order_data();
    void tab_goes_through_the_form_in_visual_order();
    void mnemonics_data();
    void mnemonics();
    void the_links_file_is_chosen_in_its_dialog();
    void moving_through_cookies_from_opens_nothing();
    void every_control_has_a_name_data();
    void every_control_has_a_name();
    void the_window_fits_a_small_laptop_screen();
    void a_run_is_in_view_data();
    void a_run_is_in_view();
    void the_list_and_the_log_keep_their_lines_data();
    void the_list_and_the_log_keep_their_lines();
};

void TestWindowAccess::radios_drive_the_form_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("target"); // the radio checked: video, audio, single or batch

    // Five ways by four targets make twenty rows, such as "arrow key, batch". Each row starts from
    // a fresh window.
    for (const QString &way :
         {u"click"_s, u"arrow key"_s, u"accessible toggle"_s, u"code"_s, u"bound value"_s})
        for (const QString &target : {u"audio"_s, u"video"_s, u"batch"_s, u"single"_s})
            QTest::addRow("%s, %s", qPrintable(way), qPrintable(target)) << way << target;
}

void TestWindowAccess::radios_drive_the_form()
{
    QFETCH(QString, way);
    QFETCH(QString, target);
    const bool to_audio = target == u"audio";
    const bool type_change = target == u"audio" || target == u"video";
    // Start from the other side of the target's pair.
    WindowFixture window(target == u"single", target == u"video");
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    QRadioButton *radio = target == u"audio"   ? gui.form.audio_radio
                          : target == u"video" ? gui.form.video_radio
                          : target == u"batch" ? gui.form.batch_radio
                                               : gui.form.single_radio;
    QRadioButton *other = target == u"audio"   ? gui.form.video_radio
                          : target == u"video" ? gui.form.audio_radio
                          : target == u"batch" ? gui.form.single_radio
                                               : gui.form.batch_radio;
    QVERIFY(other->isChecked());

    if (way == u"click") {
        QTest::mouseClick(radio, Qt::LeftButton);
    } else if (way == u"arrow key") {
        other->setFocus();
        const bool second = radio == gui.form.audio_radio || radio == gui.form.batch_radio;
        QTest::keyClick(other, second ? Qt::Key_Right : Qt::Key_Left);
    } else if (way == u"accessible toggle") {
        QAccessibleActionInterface *actions =
            QAccessible::queryAccessibleInterface(radio)->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::toggleAction());
    } else if (way == u"code") {
        radio->setChecked(true);
    } else if (type_change) {
        gui.download_type.set(to_audio ? DownloadType::audio : DownloadType::video);
    } else {
        gui.batch_mode.set(target == u"batch");
    }

    QVERIFY(!other->isChecked());
    // The way checked the radio, and the form followed as it follows a click.
    const bool batch = type_change ? false : target == u"batch";
    const bool audio = type_change ? to_audio : false;
    const QStringList differences = window.arrangement_differences(batch, audio);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u", "_s)));
}

void TestWindowAccess::opens_with_the_focus_in_the_url_field()
{
    WindowFixture window;
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // wait must come before the comparison.
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    QCOMPARE(QApplication::focusWidget(), window.gui->form.url_entry);
}

// The first Space starts a run and the focus moves off the button, so the second lands in the URL
// field. It must neither start something else nor spoil the form. A second window then follows a
// run to its end.
void TestWindowAccess::space_twice_on_the_download_button_keeps_the_form()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    StandinPids pids;
    const QString url = standin_url(u"hang"_s);
    gui.url_var.set(url);
    gui.form.download_btn->setFocus();
    QTest::keyClick(gui.form.download_btn, Qt::Key_Space);
    QVERIFY(gui.is_downloading);
    QCOMPARE(QApplication::focusWidget(), gui.form.url_entry);
    // This Space is sent to whatever holds the focus, here the URL field, where it may be typed as
    // text. That is why the URL is trimmed before it is compared.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(pids.pids().size(), 2);
    QCOMPARE(gui.url_var.get().trimmed(), url);
    // Lines can still be waiting to be shown, so they are put into the log before its text is
    // read.
    gui.form.log_text->show_waiting_lines();
    QVERIFY(gui.form.log_text->toPlainText().contains(u"Starting video download"_s));
    // The window is closed and its GUI destroyed while the run is still going; the recorded
    // processes must all end after that.
    window.root.close();
    window.gui.reset();
    QTRY_VERIFY(pids.all_gone());

    // When the run ends, the focus goes back to the button it was taken from.
    WindowFixture again;
    QVERIFY(QTest::qWaitForWindowActive(&again.root));
    again.gui->url_var.set(standin_url(u"ok"_s));
    again.gui->form.download_btn->setFocus();
    // Must exist before the run starts, because the run's end shows a modal box, which would
    // otherwise hold up the test. Exactly one box is expected.
    ModalBoxes modals;
    QTest::keyClick(again.gui->form.download_btn, Qt::Key_Space);
    QTRY_VERIFY(again.gui->form.download_btn->isEnabled());
    QCOMPARE(modals.seen.size(), 1);
    // Asks the window, not the application, for its focus widget: a window keeps this answer even
    // while it is inactive, as it may be just after a box has closed.
    QTRY_COMPARE(again.root.focusWidget(), again.gui->form.download_btn);
}

void TestWindowAccess::tab_goes_through_the_form_in_visual_order_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("single URL") << false;
    QTest::newRow("batch") << true;
}

void TestWindowAccess::tab_goes_through_the_form_in_visual_order()
{
    QFETCH(bool, batch);
    WindowFixture window(batch);
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    QList<QWidget *> expected{gui.form.video_radio,
                              batch ? gui.form.batch_radio : gui.form.single_radio};
    if (batch)
        expected << gui.form.file_entry << gui.form.browse_file_btn << gui.form.urls_listbox;
    else
        expected << gui.form.url_entry << gui.form.choose_videos_btn;
    // A playlist's link: "Choose Videos…" is enabled, and in the order.
    gui.url_var.set(standin_playlist_url(u"listing-five"_s));
    expected << gui.form.video_quality_combo << gui.form.subtitles_combo
             << gui.form.audio_language_combo << gui.form.cookies_combo << gui.form.cookies_file_btn
             << gui.form.folder_entry << gui.form.browse_folder_btn << gui.form.download_btn
             << gui.form.clear_btn << gui.form.formats_btn << gui.form.log_text;

    // In the mode group Qt stops at the first radio; the checked one is reached by arrow keys.
    if (batch)
        expected[1] = gui.form.single_radio;
    gui.form.video_radio->setFocus();
    QList<QWidget *> seen;
    for (qsizetype i = 0; i < expected.size() + 1; ++i) {
        seen.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, expected + QList<QWidget *>{gui.form.video_radio});

    // Into the log and out again, backwards.
    gui.form.log_text->setFocus();
    QTest::keyClick(gui.form.log_text, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), gui.form.formats_btn);
}

// Every pairing of mode and type, since each shows a different set of controls.
// every_control_has_a_name uses these rows too, so both tests depend on the two column names.
void TestWindowAccess::mnemonics_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("audio");
    QTest::newRow("video, single") << false << false;
    QTest::newRow("video, batch") << true << false;
    QTest::newRow("audio, single") << false << true;
    QTest::newRow("audio, batch") << true << true;
}

void TestWindowAccess::mnemonics()
{
    QFETCH(bool, batch);
    QFETCH(bool, audio);
    WindowFixture window(batch, audio);
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    // As during a run: Stop is there too; and the tools notice with every button it offers.
    gui.form.stop_btn->show();
    gui.notice.offer(u"Offered"_s, {.current = true, .nightly = true, .back_to_stable = true});

    const QString fault = mnemonics_of(window.root).fault;
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Each field's label takes the focus to its field (the links file's opens its dialog).
    QList<std::pair<Qt::Key, QWidget *>> fields{
        {Qt::Key_Q, audio ? gui.form.audio_quality_combo : gui.form.video_quality_combo},
        {Qt::Key_A, gui.form.audio_language_combo},
        {Qt::Key_K, gui.form.cookies_combo},
        {Qt::Key_T, gui.form.folder_entry},
        {Qt::Key_L, gui.form.log_text}};
    if (!batch)
        fields.append({Qt::Key_U, gui.form.url_entry});
    if (!audio)
        fields.append({Qt::Key_B, gui.form.subtitles_combo});
    for (const auto &[key, field] : fields) {
        QTest::keyClick(&window.root, key, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), field);
    }
    // A radio's letter checks it.
    QTest::keyClick(&window.root, batch ? Qt::Key_S : Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(gui.batch_mode.get(), !batch);
}

// The links file is chosen in its dialog, where a path may be typed too: the field, which
// names the file loaded, takes no typing and says so.
void TestWindowAccess::the_links_file_is_chosen_in_its_dialog()
{
    WindowFixture window(true);
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    ModalBoxes modals;
    QStringList dialogs;
    // Records the title and closes the dialog, which counts as cancelling it. A modal dialog left
    // open would keep the test from going on.
    modals.on_dialog = [&](QWidget *dialog) {
        dialogs.append(dialog->windowTitle());
        dialog->close();
    };
    QTest::keyClick(&window.root, Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE(dialogs, QStringList{u"Select Links File"_s});

    QLineEdit *field = gui.form.file_entry;
    QVERIFY(field->isReadOnly());
    // The field is painted in the window's own background colour, so it does not look like one
    // that takes typing.
    QCOMPARE(field->palette().color(QPalette::Base), field->palette().color(QPalette::Window));
    QVERIFY(accessible(field, QAccessible::Description).startsWith(u"Read-only"_s));
    QCOMPARE(accessible(field, QAccessible::Name), u"Links file"_s);
}

// Only an act of the user's asks for a cookies file: the button beside the list, never a
// move of the list's selection.
void TestWindowAccess::moving_through_cookies_from_opens_nothing()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    ModalBoxes modals;
    QStringList dialogs;
    modals.on_dialog = [&](QWidget *dialog) {
        dialogs.append(dialog->windowTitle());
        dialog->close();
    };
    QTest::keyClick(&window.root, Qt::Key_K, Qt::AltModifier);
    QComboBox *combo = gui.form.cookies_combo;
    QCOMPARE(QApplication::focusWidget(), combo);
    QStringList chosen;
    for (int i = 1; i < combo->count(); ++i) {
        QTest::keyClick(combo, Qt::Key_Down);
        chosen.append(gui.form.choices().cookies_browser);
    }
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(combo, key);
    // A dialog would have been open within the key's click, where the watcher closes it.
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join(u", "_s)));
    // Each move chose a browser.
    QCOMPARE(chosen.size(), combo->count() - 1);
    QCOMPARE(chosen.first(), u"firefox"_s);

    // Its button's letter asks; a cancelled dialog changes nothing.
    const RunChoices before = gui.form.choices();
    QTest::keyClick(&window.root, Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(dialogs, QStringList{u"Select Cookies File"_s});
    QCOMPARE(gui.form.choices().cookies_browser, before.cookies_browser);
    QCOMPARE(gui.form.choices().cookies_file, before.cookies_file);
}

void TestWindowAccess::every_control_has_a_name_data()
{
    mnemonics_data();
}

void TestWindowAccess::every_control_has_a_name()
{
    QFETCH(bool, batch);
    QFETCH(bool, audio);
    WindowFixture window(batch, audio);
    window.gui->notice.offer(u"Offered"_s,
                             {.current = true, .nightly = true, .back_to_stable = true});
    for (QWidget *widget : window.focusable())
        QVERIFY2(!accessible(widget, QAccessible::Name).isEmpty(),
                 widget->metaObject()->className());

    YouTubeDownloaderGUI &gui = *window.gui;
    QCOMPARE(accessible(gui.form.progress_bar, QAccessible::Name), u"Download progress"_s);
    gui.progress_var.set(100.0 / 3);
    QCOMPARE(accessible(gui.form.progress_bar, QAccessible::Description), u"33%"_s);
    QCOMPARE(accessible(gui.form.urls_listbox, QAccessible::Name), u"Loaded URLs"_s);
    QCOMPARE(accessible(gui.form.browse_folder_btn, QAccessible::Name),
             u"Browse for download folder"_s);
    QCOMPARE(accessible(gui.form.url_entry, QAccessible::Name), u"YouTube URL:"_s);
    QCOMPARE(accessible(gui.form.choose_videos_btn, QAccessible::Name),
             u"Choose videos of the playlist"_s);
    // A drop-down list by what it chooses, not by its value: its name where the platform
    // takes a combo box's name from it (Qt gives its value as the name on Unix, where a
    // screen reader takes the label it is labelled by).
    for (const auto &[combo, name] : {std::pair{gui.form.video_quality_combo, u"Video Quality"_s},
                                      std::pair{gui.form.audio_quality_combo, u"Audio Quality"_s},
                                      std::pair{gui.form.cookies_combo, u"Cookies from"_s}}) {
        QCOMPARE(combo->accessibleName(), name);
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(combo);
        QStringList labels;
        for (const auto &[label, relation] : interface->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        QCOMPARE(labels, QStringList{name + u':'});
#ifndef Q_OS_UNIX
        QCOMPARE(accessible(combo, QAccessible::Name), name);
#endif
    }
}

// 1366 / 1.25 is 1092.8 and 768 / 1.25 is 614.4, so the screen is taken as 1093x614 logical
// pixels, and the title bar leaves 584 of the height. Both modes have to fit.
void TestWindowAccess::the_window_fits_a_small_laptop_screen()
{
    // 1366x768 at 125 %, less a title bar of 30 logical pixels.
    const QSize laptop(1093, 614 - 30);
    for (const bool batch : {false, true}) {
        WindowFixture window(batch);
        // The form is told how much room there is before the minimum size is read and the window
        // resized.
        window.gui->form.form_scroll->set_available(laptop);
        const QSize minimum = window.root.minimumSizeHint();
        QVERIFY2(minimum.width() <= laptop.width() && minimum.height() <= laptop.height(),
                 qPrintable(u"%1x%2"_s.arg(minimum.width()).arg(minimum.height())));
        window.root.resize(laptop);
        // The window system may apply a new size late, so it is polled. A window also can't shrink
        // below its layout's minimum, so a form that asked for too much would never reach this
        // size.
        QTRY_COMPARE(window.root.size(), laptop);
        QVERIFY(window.gui->form.log_text->height() > 0);
    }
}

void TestWindowAccess::a_run_is_in_view_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("notice"); // an old tool's, above the form
    // Four rows; the last is named "1280x720, batch, the notice shown".
    for (const bool batch : {false, true})
        for (const bool notice : {false, true})
            QTest::addRow("1280x720, %s%s", batch ? "batch" : "single",
                          notice ? ", the notice shown" : "")
                << batch << notice;
}

// Started from the keyboard, a run is seen where it goes on: its bar and status. 1280x720,
// less a title bar.
void TestWindowAccess::a_run_is_in_view()
{
    QFETCH(bool, batch);
    QFETCH(bool, notice);
    // The helper reports what was out of view, so an empty list passes. The area is 690 pixels
    // high.
    const QStringList out =
        RunInView{.area = QSize(1280, 720 - 30), .batch = batch, .notice = notice}.out_of_view();
    QVERIFY2(out.isEmpty(), qPrintable(out.join(u", "_s)));
}

void TestWindowAccess::the_list_and_the_log_keep_their_lines_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("its own size") << QSize(750, 650);
    // 1366x768 at 125 %, less a title bar: the form scrolls where it can't hold them.
    QTest::newRow("a small laptop screen") << QSize(1093, 614 - 30);
}

void TestWindowAccess::the_list_and_the_log_keep_their_lines()
{
    QFETCH(QSize, window);
    WindowFixture fixture(true);
    YouTubeDownloaderGUI &gui = *fixture.gui;
    const QString links = fixture.dir.filePath(u"links.txt"_s);
    QByteArray text;
    for (int i = 0; i < 6; ++i)
        text += "https://youtu.be/abcdefghij" + QByteArray::number(i) + '\n';
    QVERIFY(write_file(links, text));
    gui.load_urls_from_file(links);
    // Marked rows, as during and after a run: a mark may make a row taller than its text.
    gui.entry_rows.mark(gui.entry_rows.start_run(gui.loaded_urls), 0, EntryState::downloaded);
    gui.form.form_scroll->set_available(window);
    fixture.root.resize(window);
    QTRY_COMPARE(fixture.root.size(), window);
    QTest::qWait(50);

    const int row = gui.form.urls_listbox->sizeHintForRow(0);
    QVERIFY2(
        gui.form.urls_listbox->viewport()->height() >= 3 * row,
        qPrintable(
            u"%1 px for rows of %2"_s.arg(gui.form.urls_listbox->viewport()->height()).arg(row)));
    const int line = gui.form.log_text->fontMetrics().lineSpacing();
    QVERIFY2(
        gui.form.log_text->viewport()->height() >= 4 * line,
        qPrintable(
            u"%1 px for lines of %2"_s.arg(gui.form.log_text->viewport()->height()).arg(line)));
}

// Makes the main function with a QApplication, which widgets need. The .moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWindowAccess)
#include "test_window_access.moc"
