/*
 * Checks the main window as a whole: how it starts, how it rearranges itself between video and
 * audio and between single and batch, how it shares out space, and how its progress bar and log
 * show what they are given. The tests change the window by clicking radios or by setting its bound
 * values, then read the widgets back. Geometry follows through the event loop, so sizes are
 * awaited with the QTRY macros before anything is measured from them. The log is read after
 * show_waiting_lines, as messages may not have reached its text yet.
 */
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/fixture_file.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

// The slots ending in _data fill the rows for the test of the same name, which then runs once for
// each row. Each test builds a window of its own, so none depends on the values another left
// behind.
class TestWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void starts_in_its_initial_arrangement();
    void window_icon_from_the_working_folder();
    void arrangements_data();
    void arrangements();
    void switching_keeps_every_value();
    void a_run_has_rows_where_the_list_shows_its_entries_data();
    void a_run_has_rows_where_the_list_shows_its_entries();
    void stretching_data();
    void stretching();
    void switching_keeps_the_size_the_user_gave_data();
    void switching_keeps_the_size_the_user_gave();
    void progress_bar_shows_hundredths_and_clamps();
    void log_keeps_each_message_whole_across_threads();
};

void TestWindow::starts_in_its_initial_arrangement()
{
    // The root is declared before the GUI built on it, so it is destroyed after it.
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    QCOMPARE(root.windowTitle(), u"Downloader by Velsamo"_s);
    QCOMPARE(root.size(), QSize(750, 650));
    // The label carries an & for its keyboard letter. It is taken out of a copy, so the check
    // holds whichever letter is marked.
    QCOMPARE(gui.form.download_btn->text().remove(u'&'), u"Download Video"_s);
    QCOMPARE(gui.form.download_btn->objectName(), u"Accent.TButton"_s);
    QCOMPARE(gui.form.video_quality_combo->currentText(), u"720p"_s);
    QCOMPARE(gui.form.audio_quality_combo->currentText(), u"Best Audio Quality"_s);
    QCOMPARE(gui.form.status_label->text(), u"Ready to download"_s);
    QCOMPARE(gui.form.progress_bar->value(), 0);
    QCOMPARE(gui.form.folder_entry->text(), QDir::homePath() + u"/Downloads/YouTube Videos"_s);
    QVERIFY(gui.form.video_radio->isChecked() && gui.form.single_radio->isChecked());
    // No downloader lies beside the test program, so the log holds exactly the warning, and
    // which yt-dlp runs instead (the PATH's, any or none).
    gui.form.log_text->show_waiting_lines();
    const QStringList log = gui.form.log_text->toPlainText().split(u'\n');
    QCOMPARE(log.size(), 2);
    // The tool's tables line up: the log is in the desktop's fixed-width font.
    // What lines them up is equal advances; Qt's fixedPitch() says no to some fonts that have
    // them (Noto Sans Mono), so that is not asked.
    QCOMPARE(gui.form.log_text->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics(gui.form.log_text->font());
    for (const QString &narrow_and_wide : {u"i"_s, u"."_s, u"|"_s, u"W"_s, u"%"_s, u"0"_s})
        QCOMPARE(metrics.horizontalAdvance(narrow_and_wide), metrics.horizontalAdvance(u"M"_s));
    QCOMPARE(log.first(), u"Warning: yt-dlp not found in application directory"_s);
    // The same search of the PATH is made here, so the test passes on machines with and without
    // yt-dlp.
    const QString found = QStandardPaths::findExecutable(u"yt-dlp"_s);
    QCOMPARE(
        log.last(),
        found.isEmpty()
            ? u"No yt-dlp on the PATH either: every download will fail until one is installed."_s
            : u"Running yt-dlp from the PATH instead: "_s + found);
    // The log names the full path found, but the stored command stays the bare name.
    QCOMPARE(gui.tools.yt_dlp_path, u"yt-dlp"_s);
    QVERIFY(gui.form.file_entry->isReadOnly());
    const auto items = [](const QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    };
    QCOMPARE(
        items(gui.form.video_quality_combo),
        (QStringList{u"Best Quality"_s, u"1080p"_s, u"720p"_s, u"480p"_s, u"360p"_s, u"240p"_s}));
    QCOMPARE(items(gui.form.audio_quality_combo),
             (QStringList{u"Best Audio Quality"_s, u"320 kbps (High)"_s, u"256 kbps (Good)"_s,
                          u"192 kbps (Standard)"_s, u"128 kbps (Lower)"_s}));
    QVERIFY(!gui.form.video_quality_combo->isEditable());
}

// Builds a window for each state of icon.ico in the working folder: missing, not an image, and a
// real icon. The first two must leave the window without an icon and do no other harm.
void TestWindow::window_icon_from_the_working_folder()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        // A new window each time, because the icon is looked up while the window is built.
        QWidget root;
        YouTubeDownloaderGUI gui(&root);
        QVERIFY(root.windowIcon().isNull());
    }
    QVERIFY(write_file(dir.filePath(u"icon.ico"_s), "not an icon"));
    {
        QWidget root;
        YouTubeDownloaderGUI gui(&root);
        QVERIFY(root.windowIcon().isNull());
    }
    // QFile::copy never overwrites, so the false icon has to go first.
    QVERIFY(QFile::remove(dir.filePath(u"icon.ico"_s)));
    QVERIFY(QFile::copy(QStringLiteral(BUILT_ICON), dir.filePath(u"icon.ico"_s)));
    {
        QWidget root;
        YouTubeDownloaderGUI gui(&root);
        QVERIFY(!root.windowIcon().isNull());
        gui.form.log_text->show_waiting_lines();
        // The newline pins the whole first line: finding the icon put nothing in the log before
        // the warning.
        QVERIFY(gui.form.log_text->toPlainText().startsWith(
            u"Warning: yt-dlp not found in application directory\n"_s));
    }
    // The working folder belongs to the whole process, so later tests would inherit it. It is set
    // back before the temporary folder is removed.
    QVERIFY(QDir::setCurrent(before));
}

void TestWindow::arrangements_data()
{
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("batch");

    QTest::newRow("video, single") << false << false;
    QTest::newRow("video, batch") << false << true;
    QTest::newRow("audio, single") << true << false;
    QTest::newRow("audio, batch") << true << true;
}

// Goes to the opposite type and mode, then to the ones under test. For "video, single", where the
// window starts, the clicks are audio, batch, video, single; without the detour nothing would have
// been switched.
void TestWindow::arrangements()
{
    QFETCH(bool, audio);
    QFETCH(bool, batch);

    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    // Through the other arrangements first, so that switching back is tested too.
    QTest::mouseClick(audio ? gui.form.video_radio : gui.form.audio_radio, Qt::LeftButton);
    QTest::mouseClick(batch ? gui.form.single_radio : gui.form.batch_radio, Qt::LeftButton);
    QTest::mouseClick(audio ? gui.form.audio_radio : gui.form.video_radio, Qt::LeftButton);
    QTest::mouseClick(batch ? gui.form.batch_radio : gui.form.single_radio, Qt::LeftButton);
    const QStringList differences = window.arrangement_differences(batch, audio);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u", "_s)));
}

void TestWindow::switching_keeps_every_value()
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    gui.url_var.set(u"https://youtu.be/abc"_s);
    gui.file_path_var.set(u"/tmp/links.txt"_s);
    gui.loaded_urls = {u"https://youtu.be/one"_s};
    // The list is filled by hand to match loaded_urls, so no links file has to exist.
    gui.form.urls_listbox->addItem(u"1. https://youtu.be/one"_s);
    gui.form.video_quality_combo->setCurrentText(u"1080p"_s);
    gui.form.audio_quality_combo->setCurrentText(u"192 kbps (Standard)"_s);
    // Switching must not enable a button that was disabled for another reason.
    gui.form.download_btn->setEnabled(false);

    // Starting from single and video, this passes through all four arrangements and ends where it
    // began.
    for (QRadioButton *radio : {gui.form.batch_radio, gui.form.audio_radio, gui.form.single_radio,
                                gui.form.video_radio, gui.form.batch_radio, gui.form.single_radio})
        QTest::mouseClick(radio, Qt::LeftButton);

    QCOMPARE(gui.url_var.get(), u"https://youtu.be/abc"_s);
    QCOMPARE(gui.form.url_entry->text(), u"https://youtu.be/abc"_s);
    QCOMPARE(gui.file_path_var.get(), u"/tmp/links.txt"_s);
    QCOMPARE(gui.loaded_urls, QStringList{u"https://youtu.be/one"_s});
    QCOMPARE(gui.form.urls_listbox->count(), 1);
    // The bound values are numbers taken from the chosen texts: "1080p" gives 1080, "192 kbps
    // (Standard)" gives 192.
    QCOMPARE(gui.video_quality_var.get(), 1080);
    QCOMPARE(gui.audio_quality_var.get(), 192);
    QVERIFY(!gui.form.download_btn->isEnabled());
}

// Only the first row expects rows: the run must be of the whole loaded list, and that list must be
// visible.
void TestWindow::a_run_has_rows_where_the_list_shows_its_entries_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("the_loaded_list"); // the run's entries; else one URL of them
    QTest::addColumn<bool>("rows");
    QTest::newRow("the loaded list, shown") << true << true << true;
    QTest::newRow("one URL, the list shown") << true << false << false;
    // The list is hidden in single mode, and keeps its rows for the batch mode.
    QTest::newRow("the loaded list, hidden") << false << true << false;
    QTest::newRow("one URL, the list hidden") << false << false << false;
}

void TestWindow::a_run_has_rows_where_the_list_shows_its_entries()
{
    QFETCH(bool, batch);
    QFETCH(bool, the_loaded_list);
    QFETCH(bool, rows);
    WindowFixture window;
    const QString links = window.dir.filePath(u"links.txt"_s);
    QVERIFY(write_file(links, "https://youtu.be/abcdefghijk\nhttps://youtu.be/bcdefghijkl\n"));
    // The links are loaded in batch mode, and the mode under test is set afterwards, so the list
    // is filled alike in both.
    window.gui->batch_mode.set(true);
    window.gui->load_urls_from_file(links);
    window.gui->batch_mode.set(batch);
    const QStringList loaded = window.gui->loaded_urls;
    QCOMPARE(loaded.size(), 2);

    // mid(1) leaves the second of the two URLs. It is in the list, yet a run of it alone gets no
    // rows: the entries have to be the list itself, not a part of it.
    const int run = window.gui->entry_rows.start_run(the_loaded_list ? loaded : loaded.mid(1));
    QCOMPARE(run != EntryRows::no_rows, rows);
    QListWidget *list = window.gui->form.urls_listbox;
    // The state of an entry is read from its description for screen readers. Without rows for the
    // run it must stay empty, not keep a mark.
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->data(Qt::AccessibleDescriptionRole).toString(),
                 rows ? u"Waiting"_s : QString());
}

void TestWindow::stretching_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("single") << false;
    QTest::newRow("batch") << true;
}

// Makes the window 200 pixels wider and taller and compares each widget with its size before.
// Fields, frames, bar and log take the extra width, while buttons, radios, the quality list and
// the status keep theirs.
void TestWindow::stretching()
{
    QFETCH(bool, batch);
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    gui.batch_mode.set(batch);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    // The log has to stay last: the wait after the resize takes its old width from last().
    const QList<QWidget *> stretching{batch ? static_cast<QWidget *>(gui.form.file_entry)
                                            : gui.form.url_entry,
                                      gui.form.folder_entry,
                                      gui.form.type_frame,
                                      gui.form.mode_frame,
                                      gui.form.progress_bar,
                                      gui.form.log_text};
    const QList<QWidget *> fixed{gui.form.download_btn,        gui.form.clear_btn,
                                 gui.form.formats_btn,         gui.form.browse_folder_btn,
                                 gui.form.video_radio,         gui.form.single_radio,
                                 gui.form.video_quality_combo, gui.form.status_label};
    auto widths = [](const QList<QWidget *> &widgets) {
        QList<int> result;
        for (QWidget *widget : widgets)
            result.append(widget->width());
        return result;
    };
    // At the window's own size the list keeps a few rows more than its share: past that,
    // the two grow alike.
    const int taller = root.height() + 50;
    root.resize(root.width(), taller);
    // The sizes to compare with are taken only once this first resize has arrived.
    QTRY_COMPARE(root.height(), taller);
    const QList<int> stretching_before = widths(stretching);
    const QList<int> fixed_before = widths(fixed);
    const int list_before = gui.form.urls_listbox->height();
    const int log_before = gui.form.log_text->height();

    root.resize(root.width() + 200, root.height() + 200);
    // Waits for the layout to reach the log; the other widgets can then be compared at once.
    QTRY_COMPARE(gui.form.log_text->width(), stretching_before.last() + 200);
    for (qsizetype i = 0; i < stretching.size(); ++i)
        QCOMPARE(stretching[i]->width(), stretching_before[i] + 200);
    QCOMPARE(widths(fixed), fixed_before);

    const int log_growth = gui.form.log_text->height() - log_before;
    if (batch) {
        const int list_growth = gui.form.urls_listbox->height() - list_before;
        // List and log share the 200 pixels, about 100 each. The one pixel allowed here, and the
        // 99 below, leave room for rounding.
        QVERIFY2(qAbs(list_growth - log_growth) <= 1,
                 qPrintable(u"%1 %2"_s.arg(list_growth).arg(log_growth)));
        QVERIFY(log_growth >= 99);
    } else {
        // With the list hidden, the log gets the whole gain in height.
        QCOMPARE(log_growth, 200);
    }
}

void TestWindow::switching_keeps_the_size_the_user_gave_data()
{
    QTest::addColumn<int>("height"); // the user's, against the window's own 650
    QTest::newRow("taller") << 900;
    // 0 means the smallest height the form allows, which is known only once the window exists; the
    // test asks the window for it.
    QTest::newRow("shorter, as far as the form lets it") << 0;
}

// A window the user made taller or shorter keeps its height through a change of mode and
// type; it grows only where the new arrangement no longer fits.
void TestWindow::switching_keeps_the_size_the_user_gave()
{
    QFETCH(int, height);
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    const int given = height > 0 ? height : root.minimumSizeHint().height();
    root.resize(root.width(), given);
    QTRY_COMPARE(root.height(), given);
    // The four changes lead through batch, batch audio and single audio back to the arrangement
    // the window opened with.
    for (const auto &change : QList<std::function<void()>>{
             [&] { gui.batch_mode.set(true); }, [&] { gui.download_type.set(DownloadType::audio); },
             [&] { gui.batch_mode.set(false); },
             [&] { gui.download_type.set(DownloadType::video); }}) {
        change();
        // Delivers the pending layout requests, so that the minimum read next is that of the new
        // arrangement.
        QCoreApplication::sendPostedEvents();
        // Measured from the height the user gave, not from the last one. If 500 was given and
        // batch mode needs 560, the window grows to 560 and must return to 500 once the form fits
        // again.
        const int needed = std::max(given, root.minimumSizeHint().height());
        QTRY_COMPARE(root.height(), needed);
    }
}

void TestWindow::progress_bar_shows_hundredths_and_clamps()
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    gui.progress_var.set(100.0 / 3);
    // A third of 100 is 33.333..., which the bar holds as 3333 hundredths of a percent, the rest
    // cut off.
    QCOMPARE(gui.form.progress_bar->value(), 3333);
    gui.progress_var.set(150.0);
    QCOMPARE(gui.form.progress_bar->value(), gui.form.progress_bar->maximum());
    // Only the bar is limited to its range; the bound value keeps what was set.
    QCOMPARE(gui.progress_var.get(), 150.0);
    gui.progress_var.set(-5.0);
    QCOMPARE(gui.form.progress_bar->value(), 0);
}

// Two threads and the UI thread log at the same time. Messages of different threads may alternate,
// but the two lines of one message must stay together and each thread's messages must stay in
// order.
void TestWindow::log_keeps_each_message_whole_across_threads()
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    // Empties the log of the startup warnings, which would upset the count of lines below.
    gui.clear_fields();
    constexpr int per_thread = 200;
    auto writer = [&gui](const QString &name) {
        for (int i = 0; i < per_thread; ++i)
            gui.log_message(u"%1 %2 first\n%1 %2 second"_s.arg(name).arg(i));
    };
    std::thread a(writer, u"a"_s);
    std::thread b(writer, u"b"_s);
    gui.log_message(u"\nfrom the UI thread"_s);
    // 2 threads with 200 messages of 2 lines make 800 lines, and the UI thread's message adds 2,
    // as it starts with a newline: 802. The wait keeps the event loop running, so the log can take
    // in lines while the threads write.
    QTRY_COMPARE_WITH_TIMEOUT(gui.form.log_text->blockCount(), 4 * per_thread + 2, 20000);
    a.join();
    b.join();

    gui.form.log_text->show_waiting_lines();
    const QStringList lines = gui.form.log_text->toPlainText().split(u'\n');
    // The number expected next from each writer: index 0 for a, 1 for b.
    QList<int> next{0, 0};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each message is checked from its first line; the second is looked up from there.
        if (!lines[i].endsWith(u" first"_s))
            continue;
        const int writer_index = lines[i].startsWith(u'a') ? 0 : 1;
        // " first" has 6 characters, so "a 17 first" leaves "a 17", which must match the count for
        // a, and the next line must be "a 17 second".
        const QString stem = lines[i].chopped(6);
        QCOMPARE(stem, u"%1 %2"_s.arg(writer_index ? u"b"_s : u"a"_s).arg(next[writer_index]++));
        QCOMPARE(lines[i + 1], stem + u" second"_s);
    }
    // Both counts at 200 show that no message was lost, even at the end.
    QCOMPARE(next, (QList<int>{per_thread, per_thread}));
    QVERIFY(lines.contains(u"from the UI thread"_s));
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
