#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "jobs/folder_preparation.h"
#include "tests/support/fixture_file.h"
#include "tests/support/modal_boxes.h"
#include "tests/support/processes.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/transcripts.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order declared and takes the rows of a slot from the one
// with the same name plus "_data". Rename the two together, or the test loses its rows.
class TestDownloadWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refused_starts_data();
    void refused_starts();
    void a_run_through_the_window();
    void folder_with_spaces_and_other_scripts_keeps_earlier_files();
    void the_tracks_chosen_reach_the_download_data();
    void the_tracks_chosen_reach_the_download();
    void the_folder_created_is_the_folder_written_data();
    void the_folder_created_is_the_folder_written();
    void busy_guard_and_listing_checks_during_a_run();
    void the_run_keeps_its_status_through_a_listing_and_clear();
    void batch_lists_the_first_entry();
    void a_run_where_all_failed_leaves_the_bar_empty();
    void a_hanging_listing_ends_at_its_limit();
    void the_version_check_logs_and_never_holds_the_window();
    void a_current_tool_is_not_blamed_for_a_missing_quality();
    void stop_ends_the_run_and_nothing_else();
    void a_conversion_shows_it_goes_on();
    void one_run_at_a_time_writes_into_a_folder();
    void each_row_shows_its_entry();
    void cookies_reach_the_download_and_the_listing_data();
    void cookies_reach_the_download_and_the_listing();
    void a_file_that_is_no_cookies_file_is_refused();
    void closing_the_window_ends_every_tool_data();
    void closing_the_window_ends_every_tool();
    void closing_while_the_final_box_is_open();
};

// Each row has one reason for refusal and the exact box it must bring up. The other columns hold
// good values, so no other check can be the one that refused.
void TestDownloadWindow::refused_starts_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("folder"); // below the test folder, unless absolute or blank
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString good = standin_url(u"ok"_s);
    QTest::newRow("busy") << true << false << good << u"d"_s << u"Warning"_s
                          << u"Download already in progress"_s;
    QTest::newRow("empty URL") << false << false << QString() << u"d"_s << u"Warning"_s
                               << u"Please enter a YouTube URL"_s;
    QTest::newRow("only spaces") << false << false << u"   "_s << u"d"_s << u"Warning"_s
                                 << u"Please enter a YouTube URL"_s;
    QTest::newRow("invalid URL") << false << false << u"https://example.com/v"_s << u"d"_s
                                 << u"Error"_s << u"Please enter a valid YouTube URL"_s;
    // The link is good here, so the refusal shows that batch mode asks for a loaded file and does
    // not fall back on the single link.
    QTest::newRow("batch without a file") << false << true << good << u"d"_s << u"Warning"_s
                                          << u"Please load a file with URLs first"_s;
    // DIR stands for the test folder: the box names the folder and what is wrong with it.
    QTest::newRow("folder is a file")
        << false << false << good << u"a file"_s << u"Error"_s
        << u"Cannot create download folder \"DIR/a file\": DIR/a file is a file, not a folder."_s;
    // Trimmed, as the tool trims it: not the working folder, nor the home folder.
    QTest::newRow("a folder of spaces")
        << false << false << good << u"   "_s << u"Error"_s
        << u"Cannot create download folder: no folder is given. Type one, or choose one with "
           u"Browse."_s;
    // The box names the variable alone, without the "/x" that follows it.
    QTest::newRow("a variable that is not set")
        << false << false << good << u"$VELSAMO_NOT_SET/x"_s << u"Error"_s
        << u"The download folder names an environment variable that is not set: $VELSAMO_NOT_SET"_s;
    // A folder that is there and takes no file, for root too.
    QTest::newRow("a folder that can't be written")
        << false << false << good << u"/proc"_s << u"Error"_s
        << (QFileInfo(u"/proc"_s).isWritable()
                ? u"Cannot write to the download folder \"/proc\": it takes no new files (No "
                  u"such file or directory)."_s
                : u"Cannot write to the download folder \"/proc\": you have no permission to "
                  u"write there."_s);
}

// A refused start must leave nothing behind: one box, the same state as before, and no new folder
// on disk.
void TestDownloadWindow::refused_starts()
{
    QFETCH(bool, busy);
    QFETCH(bool, batch);
    QFETCH(QString, url);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QFETCH(QString, text);

    WindowFixture window;
    // This file has two uses: one row names it as the download folder, and for all rows it is the
    // one entry that must be there, unchanged, at the end.
    QFile file(window.dir.filePath(u"a file"_s));
    QVERIFY(write_file(file.fileName(), "keep me"));
    // The flag is set by hand and no run is behind it. That is why the Download button is expected
    // to stay enabled even in the busy row.
    window.gui->is_downloading = busy;
    window.gui->url_var.set(url);
    // "d" becomes a path below the test folder, while "/proc" and the blank folder are passed as
    // they are. "$VELSAMO_NOT_SET/x" is neither absolute nor blank, so it too lands below the test
    // folder, with the variable in the middle of the path.
    window.gui->download_folder.set(QDir::isAbsolutePath(folder) || folder.trimmed().isEmpty()
                                        ? folder
                                        : window.dir.filePath(folder));
    if (batch)
        QTest::mouseClick(window.gui->form.batch_radio, Qt::LeftButton);

    // Must exist before the start: the refusal box is modal, and start_download returns only once
    // something has closed it.
    ModalBoxes modals;
    window.gui->start_download();
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().title, title);
    // The replacement works on a copy and changes each DIR in it; the row about a file has two of
    // them.
    QCOMPARE(modals.seen.first().text, QString(text).replace(u"DIR"_s, window.dir.path()));
    QCOMPARE(window.gui->is_downloading, busy);
    QVERIFY(window.gui->form.download_btn->isEnabled());
    QCOMPARE(window.gui->status_var.get(), u"Ready to download"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "keep me"_ba);
    // The rows with folder "d" would leave a "d" here if the folder were created before the other
    // checks had passed.
    QCOMPARE(QDir(window.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"a file"_s});
}

void TestDownloadWindow::a_run_through_the_window()
{
    // The release that prints a progress line for each fragment.
    const QString release = u"2023.03.04"_s;
    // The tool inherits the environment when it is started, so this has to be set before the
    // click. The guard below clears it even when a failed check leaves the method early.
    qputenv("STANDIN_RELEASE", release.toUtf8());
    const auto played_release = qScopeGuard([] { qunsetenv("STANDIN_RELEASE"); });
    WindowFixture window;
    const QString url = standin_url(u"ok"_s);
    // The spaces around the link stay in the field, as checked further down, but the log must show
    // the link without them.
    window.gui->form.url_entry->setText(u"  "_s + url + u" "_s);
    ModalBoxes modals;
    // The start values are the opposite of what is expected, so the checks fail if the hook is
    // never called.
    bool busy_while_box_open = false;
    bool stop_while_box_open = true;
    QString status_while_box_open;
    // Called while the box is open, the one moment when the run has its result but has not yet
    // ended. Returning true lets ModalBoxes close the box.
    modals.before_closing = [&](QMessageBox *) {
        busy_while_box_open =
            window.gui->is_downloading && !window.gui->form.download_btn->isEnabled();
        // The run's tools have ended: nothing is left to stop.
        stop_while_box_open = window.gui->form.stop_btn->isVisible();
        status_while_box_open = window.gui->status_var.get();
        return true;
    };
    QTest::mouseClick(window.gui->form.download_btn, Qt::LeftButton);
    // Checked without a wait: the start itself swaps the buttons, sets the flag and creates the
    // folder, before the tool has said anything.
    QVERIFY(window.gui->form.stop_btn->isVisible());
    QVERIFY(!window.gui->form.download_btn->isEnabled());
    QVERIFY(window.gui->is_downloading);
    QVERIFY(QFileInfo(window.dir.filePath(u"downloads"_s)).isDir());

    // The final box keeps the run waiting: busy until it is closed.
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().title, u"Success"_s);
    QCOMPARE(modals.seen.first().text, u"1 video downloaded successfully!"_s);
    QCOMPARE(modals.seen.first().icon, QMessageBox::Information);
    QVERIFY(busy_while_box_open);
    QVERIFY(!stop_while_box_open);
    QCOMPARE(status_while_box_open, u"Completed: 1/1 download successful"_s);

    // The box is recorded while it is still open, so the end of the run comes a little later and
    // needs a wait of its own.
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QVERIFY(!window.gui->is_downloading);
    // A run with a success leaves the bar full; one where all failed empties it again.
    QCOMPARE(window.gui->form.progress_bar->value(), window.gui->form.progress_bar->maximum());
    QCOMPARE(window.gui->form.url_entry->text(), u"  "_s + url + u" "_s);
    const QStringList log = window.log();
    // The expected lines come from the transcript of the same release that the tool was told to
    // play, so the two can be compared line by line.
    const QStringList played = played_lines(u"merge"_s, release);
    QCOMPARE(log.mid(0, 3),
             (QStringList{QString(), u"[1/1] Starting video download: "_s + url, played.first()}));
    // Of a stream's progress lines the log keeps the first and the last, and about one a
    // second between: no line at all for the others.
    const QStringList progress = played.filter(u"% of"_s);
    // Guards the check on thinning below: with just a few progress lines in the transcript, a log
    // that keeps fewer would prove little.
    QVERIFY(progress.size() > 10);
    QVERIFY2(log.contains(progress.first()) && log.contains(progress.last()),
             qPrintable(log.join(u'\n')));
    QVERIFY2(log.filter(u"% of"_s).size() < progress.size(), qPrintable(log.join(u'\n')));
    QCOMPARE(log.count(QString()), 2); // before the entry and before the summary
    QVERIFY(log.contains(u"✓ Successfully downloaded: "_s + url));
    QCOMPARE(log.mid(log.size() - 5),
             (QStringList{u"=== Download Summary ==="_s, u"Download Type: VIDEO"_s,
                          u"Total URLs: 1"_s, u"Successful: 1"_s, u"Failed: 0"_s}));
}

// A folder name with spaces and letters of other scripts must reach the tool as one argument, and
// a file already in the folder must survive the run.
void TestDownloadWindow::folder_with_spaces_and_other_scripts_keeps_earlier_files()
{
    WindowFixture window;
    const QString folder = window.dir.filePath(u"my files/Видео 日本"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile earlier(folder + u"/earlier [id].mp4"_s);
    QVERIFY(write_file(earlier.fileName(), "earlier download"));
    window.gui->download_folder.set(folder);
    // In the "args" mode the tool prints each argument it was given on a line of its own, after
    // "arg: ", and these lines end up in the log.
    window.gui->url_var.set(standin_url(u"args"_s));
    ModalBoxes modals;
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().title, u"Success"_s);
    const QStringList log = window.log();
    // A missing option gives -1, so the check that follows also protects the read of the next
    // line, which holds the value of -P.
    const qsizetype at = log.indexOf(u"arg: -P"_s);
    QVERIFY(at > 0);
    // The tool's one folder, the partial folder within it.
    QCOMPARE(log[at + 1], u"arg: "_s + folder + u"/.velsamo-partial"_s);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), "earlier download"_ba);
}

void TestDownloadWindow::the_tracks_chosen_reach_the_download_data()
{
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QStringList>("expected"); // in the tool's arguments, in this order
    QTest::addColumn<QStringList>("absent");

    // The first two items are an option and its value and must be neighbours; the last may stand
    // anywhere among the arguments.
    QTest::newRow("video") << false << QStringList{u"--sub-langs"_s, u"en"_s, u"--embed-subs"_s}
                           << QStringList{};
    // The subtitles chosen for a video stay out of an MP3.
    QTest::newRow("audio") << true << QStringList{} << QStringList{u"--sub-langs"_s};
}

// What the form shows is what the run hands the tool: the subtitles and the audio language,
// chosen by their labels as a user does.
void TestDownloadWindow::the_tracks_chosen_reach_the_download()
{
    // The audio column picks the kind of download through the fixture. The same two choices are
    // made in both rows, so only the kind can account for a difference in the arguments.
    QFETCH(bool, audio);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    WindowFixture window(false, audio);
    QComboBox *subtitles = window.gui->form.subtitles_combo;
    QComboBox *language = window.gui->form.audio_language_combo;
    QCOMPARE(subtitles->currentText(), u"None"_s);
    QCOMPARE(language->currentText(), u"Original"_s);
    // findText gives -1 for a label that is not in the list, which would leave the box without a
    // choice and fail the checks on the arguments later.
    subtitles->setCurrentIndex(subtitles->findText(u"English"_s));
    language->setCurrentIndex(language->findText(u"German"_s));
    window.gui->url_var.set(standin_url(u"args"_s));
    ModalBoxes modals;
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QStringList arguments;
    // Keeps the tool's arguments and drops the rest of the log. The prefix "arg: " is five
    // characters long, so "arg: -f" becomes "-f".
    for (const QString &line : window.log())
        if (line.startsWith(u"arg: "_s))
            arguments << line.sliced(5);
    QVERIFY2(!arguments.isEmpty(), qPrintable(window.log().join(u'\n')));
    for (const QString &item : absent)
        QVERIFY2(!arguments.contains(item), qPrintable(arguments.join(u' ')));
    if (!expected.isEmpty()) {
        const qsizetype at = arguments.indexOf(expected.first());
        QVERIFY2(at >= 0, qPrintable(arguments.join(u' ')));
        // For a video this compares the pair "--sub-langs", "en", which shows that the label
        // English was turned into its code and put right after its option.
        QCOMPARE(arguments.mid(at, 2), expected.mid(0, 2));
        QVERIFY(arguments.contains(expected.last()));
    }
    // The audio language has no option of its own: it goes into the format selector after -f,
    // where German becomes "[language=de]". This holds for video and audio alike.
    const qsizetype selector = arguments.indexOf(u"-f"_s);
    QVERIFY(selector >= 0);
    QVERIFY2(arguments[selector + 1].contains(u"[language=de]"_s),
             qPrintable(arguments[selector + 1]));
}

// Each row pairs a folder as typed with the place where it must end up, below "home" or "work" in
// the test folder.
void TestDownloadWindow::the_folder_created_is_the_folder_written_data()
{
    QTest::addColumn<QString>("folder");   // typed, with HOME and the working folder in the test's
    QTest::addColumn<QString>("resolved"); // below the test's folder

    QTest::newRow("leading tilde") << u"~/tilde test"_s << u"home/tilde test"_s;
    QTest::newRow("a variable") << u"$HOME/var test"_s << u"home/var test"_s;
    QTest::newRow("a variable in braces") << u"${HOME}/braced"_s << u"home/braced"_s;
    QTest::newRow("relative to the working folder") << u"rel test"_s << u"work/rel test"_s;
    // The tool trims the folder it is given: so does the program, before it creates it.
    QTest::newRow("spaces around") << u"  ~/spaced "_s << u"home/spaced"_s;
    QTest::newRow("spaces around a relative folder") << u" rel "_s << u"work/rel"_s;
}

// The folder the window creates and the one the tool is told to write into must be the same, so
// both are compared with one expected path.
void TestDownloadWindow::the_folder_created_is_the_folder_written()
{
    QFETCH(QString, folder);
    QFETCH(QString, resolved);
    WindowFixture window;
    QVERIFY(QDir().mkpath(window.dir.filePath(u"home"_s)));
    QVERIFY(QDir().mkpath(window.dir.filePath(u"work"_s)));
    // HOME and the working folder are read before they are changed, because they belong to the
    // process and later tests need them as they were.
    const QByteArray home = qgetenv("HOME");
    const QString working = QDir::currentPath();
    qputenv("HOME", window.dir.filePath(u"home"_s).toLocal8Bit());
    QVERIFY(QDir::setCurrent(window.dir.filePath(u"work"_s)));
    window.gui->download_folder.set(folder);
    window.gui->url_var.set(standin_url(u"args"_s));
    ModalBoxes modals;
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    // Put back only after the run has ended, as the tool's folder depends on both, and before the
    // checks below, since a failed check leaves the method at once.
    qputenv("HOME", home);
    QVERIFY(QDir::setCurrent(working));

    const QString expected = window.dir.filePath(resolved);
    QVERIFY(QFileInfo(expected).isDir());
    // Nothing made under the name as typed.
    QCOMPARE(
        QDir(window.dir.filePath(u"work"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        resolved.startsWith(u"work/"_s) ? QStringList{resolved.sliced(5)} : QStringList{});
    const QStringList log = window.log();
    const qsizetype at = log.indexOf(u"arg: -P"_s);
    QVERIFY(at > 0);
    QCOMPARE(log[at + 1], u"arg: "_s + expected + u"/.velsamo-partial"_s);
    // The typed text stays in the setting; only the run works with the resolved path.
    QCOMPARE(window.gui->download_folder.get(), folder);
}

// While a run waits on its tool, a second start and a listing must each be turned away with their
// own message.
void TestDownloadWindow::busy_guard_and_listing_checks_during_a_run()
{
    WindowFixture window;
    window.gui->url_var.set(standin_url(u"hang"_s));
    ModalBoxes modals;
    // Enter in the URL field starts the download, like the button.
    QTest::keyClick(window.gui->form.url_entry, Qt::Key_Return);
    // From here on the run is held open by a tool that does not finish, so the refusals below
    // can't race with its end.
    QTRY_VERIFY(window.tool_running());
    QVERIFY(!window.gui->form.download_btn->isEnabled());

    window.gui->start_download();
    QCOMPARE(modals.last_text(), u"Download already in progress"_s);
    window.gui->show_formats();
    QCOMPARE(modals.last_text(), u"Please wait for current operation to complete"_s);
    // With no link the message is about the link, although the run is still going: the listing
    // looks at the link before it looks at the busy state.
    window.gui->url_var.set(QString());
    window.gui->show_formats();
    QCOMPARE(modals.last_text(), u"Please enter a YouTube URL first"_s);
    QCOMPARE(modals.seen.size(), 3);

    // Closing the window is what ends the hanging tool. Its processes go a moment later, hence the
    // wait.
    window.root.close();
    QTRY_VERIFY(window.tools_gone());
}

// Run and listing share one status line. While a run is under way the line belongs to the run, and
// neither the end of a listing nor Clear may put "Ready to download" there.
void TestDownloadWindow::the_run_keeps_its_status_through_a_listing_and_clear()
{
    WindowFixture window;
    // A listing started before the run, ended while the run waits on its tool.
    auto listing = std::make_unique<StandinPids>();
    window.gui->url_var.set(standin_url(u"hang"_s));
    window.gui->show_formats();
    QTRY_COMPARE(listing->pids().size(), 2);
    const qint64 listing_tool = listing->pids().first();
    listing.reset();
    window.gui->start_download();
    QTRY_VERIFY(window.tool_running());
    const QString running = u"Downloading 1/1: %1..."_s.arg(standin_url(u"hang"_s));
    QTRY_COMPARE(window.gui->status_var.get(), running);

    // The whole group, as the listing's own end would take it.
    QVERIFY(::kill(-pid_t(listing_tool), SIGKILL) == 0);
    // Nothing follows the colon because the killed tool had no error text to give. The line also
    // shows that the listing has ended before the status is compared.
    QTRY_VERIFY(window.log().contains(u"Error fetching formats: "_s));
    QCOMPARE(window.gui->status_var.get(), running);
    window.gui->clear_fields();
    QCOMPARE(window.gui->status_var.get(), running);
    // Clear empties the log during a run too, though it leaves the status alone.
    QVERIFY(window.log().join(QString()).isEmpty());

    window.root.close();
    QTRY_VERIFY(window.tools_gone());
}

void TestDownloadWindow::batch_lists_the_first_entry()
{
    WindowFixture window;
    const QString links = window.dir.filePath(u"links.txt"_s);
    QVERIFY(write_file(
        links, "https://www.youtube.com/watch?v=args\nhttps://www.youtube.com/watch?v=fail\n"));
    window.gui->load_urls_from_file(links);
    QTest::mouseClick(window.gui->form.batch_radio, Qt::LeftButton);
    // Selecting the second link and then clearing and loading the list again must not change which
    // entry is listed. The second is "fail", so asking for it would not give the "arg: " lines
    // expected below.
    window.gui->form.urls_listbox->setCurrentRow(1);
    window.gui->clear_fields();
    window.gui->load_urls_from_file(links);

    window.gui->show_formats();
    QCOMPARE(window.gui->status_var.get(), u"Fetching formats..."_s);
    QTRY_COMPARE(window.gui->status_var.get(), u"Ready to download"_s);
    const QString url = standin_url(u"args"_s);
    // The whole command of a listing is fixed here. The "--" before the link ends the options, so
    // whatever follows is read as a link and never as an option.
    QCOMPARE(window.log().mid(1),
             (QStringList{u"Fetching available formats for: "_s + url, u"Available formats:"_s,
                          u"arg: --ignore-config"_s, u"arg: --no-update"_s, u"arg: -F"_s,
                          u"arg: --"_s, u"arg: "_s + url, QString()}));
}

void TestDownloadWindow::a_run_where_all_failed_leaves_the_bar_empty()
{
    WindowFixture window;
    window.gui->url_var.set(standin_url(u"fail"_s));
    ModalBoxes modals;
    // Starts at -1, a value the bar is not expected to have, so that a hook that was never called
    // can't pass for an empty bar.
    int bar_while_box_open = -1;
    modals.before_closing = [&](QMessageBox *) {
        bar_while_box_open = window.gui->form.progress_bar->value();
        return true;
    };
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QCOMPARE(modals.seen.first().title, u"Error"_s);
    // The bar measures entries dealt with, not successes: it is full while the box reports the
    // failure and is emptied once the run is over.
    QCOMPARE(bar_while_box_open, window.gui->form.progress_bar->maximum());
    QCOMPARE(window.gui->form.progress_bar->value(), 0);
}

void TestDownloadWindow::a_hanging_listing_ends_at_its_limit()
{
    WindowFixture window;
    // Pins the limit used outside the tests, 30 seconds, before it is lowered. The QTRY macros
    // give up after 5 seconds by default, so the full limit would outlast the waits below.
    QCOMPARE(window.gui->listing_time_limit_ms, 30000);
    window.gui->listing_time_limit_ms = 300;
    window.gui->url_var.set(standin_url(u"hang"_s));
    window.gui->show_formats();
    QTRY_VERIFY(window.log().contains(u"Timeout: Failed to fetch formats"_s));
    QTRY_COMPARE(window.gui->status_var.get(), u"Ready to download"_s);
    // The time limit must also end the tool and what it started, not just stop waiting for them.
    QTRY_VERIFY(window.tools_gone());
}

// Covers two outcomes of the check: an old version gives a warning in the log, and a tool that
// never answers doesn't keep the window from closing.
void TestDownloadWindow::the_version_check_logs_and_never_holds_the_window()
{
    {
        WindowFixture window;
        qputenv("STANDIN_VERSION", "2020.01.01");
        window.gui->window_tools.check_yt_dlp_version();
        QTRY_VERIFY(window.log().last().startsWith(u"Warning: yt-dlp 2020.01.01 is "_s));
    }
    WindowFixture window;
    qputenv("STANDIN_VERSION", "hang");
    window.gui->window_tools.check_yt_dlp_version();
    // Waits until the hanging check has really started, or the close below would have nothing to
    // end.
    QTRY_COMPARE(window.standin.pids().size(), 1);
    // Can be removed now, as the started process has its own copy of the environment.
    qunsetenv("STANDIN_VERSION");
    window.close_and_join(); // the check was ended with the window
    QVERIFY(window.tools_gone());
}

// When a quality is missing, the hint must speak of the video if the tool is known to be up to
// date.
void TestDownloadWindow::a_current_tool_is_not_blamed_for_a_missing_quality()
{
    WindowFixture window;
    window.gui->tools.deno_path = u"/opt/deno"_s; // a current tool has its runtime
    // The tool reports today's date as its version, so it counts as current on whatever day the
    // test is run.
    qputenv("STANDIN_VERSION", QDate::currentDate().toString(u"yyyy.MM.dd"_s).toLatin1());
    window.gui->window_tools.check_yt_dlp_version();
    // The check runs beside the window, and the hint depends on its result, so the download must
    // not start before it is known.
    QTRY_VERIFY(window.gui->tools.known_current);
    qunsetenv("STANDIN_VERSION");
    window.gui->url_var.set(standin_url(u"hintformat"_s));
    ModalBoxes modals;
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    const QStringList log = window.log();
    QVERIFY2(std::any_of(log.cbegin(), log.cend(),
                         [](const QString &line) {
                             return line.startsWith(
                                 u"Hint: the video has no stream at the chosen quality"_s);
                         }),
             qPrintable(log.join(u'\n')));
}

// Two windows (or programs) downloading into one folder would write one video into one
// partial file, and leave a cut file under the result's name.
void TestDownloadWindow::one_run_at_a_time_writes_into_a_folder()
{
    // Two windows in one process stand for two programs: what keeps them apart is a lock file in
    // the file system, not a state they share.
    WindowFixture first;
    WindowFixture second;
    const QString folder = first.gui->download_folder.get();
    second.gui->download_folder.set(folder);
    StandinPids run;
    first.gui->url_var.set(standin_url(u"hang"_s));
    first.gui->start_download();
    // Two processes mean that the tool and what it starts are both up, so the first window surely
    // holds the folder.
    QTRY_COMPARE(run.pids().size(), 2);

    ModalBoxes modals;
    second.gui->url_var.set(standin_url(u"ok"_s));
    second.gui->start_download();
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().text,
             u"Another download is writing into %1: wait until it has ended, or choose another "
             u"folder."_s.arg(QDir::toNativeSeparators(folder)));
    QVERIFY(!second.gui->is_downloading && second.gui->form.download_btn->isEnabled());
    // Still two: the refused start has launched no tool.
    QCOMPARE(run.pids().size(), 2);

    // Stop ends the tools, and the folder is the run's until the run has ended with them.
    first.gui->form.stop_btn->click();
    // Follows the click with no wait between, so the window has had no chance to handle the end of
    // its tools and must still hold the lock.
    second.gui->start_download();
    QVERIFY2(modals.seen.size() == 2 && !second.gui->is_downloading,
             "the folder was free once Stop was pressed, before the run's tools had ended");
    QCOMPARE(modals.seen.last().text, modals.seen.first().text);
    // Once the first has ended the folder is free, and its lock is gone with it.
    QTRY_VERIFY(first.gui->form.download_btn->isEnabled());
    const QString lock = download_folder_lock_path(folder);
    QVERIFY(!QFileInfo::exists(lock));

    // A lock left by a program that died is taken over.
    QByteArray contents;
    {
        // A real lock is taken to learn what QLockFile writes, since the file must look genuine
        // for the takeover. It is read while held, because the lock's destructor removes the file.
        QLockFile held(lock);
        QVERIFY(held.tryLock(0));
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    QProcess gone;
    gone.start(u"true"_s);
    QVERIFY(gone.waitForStarted());
    // Read while the process object still has it: after the end processId gives 0. Waiting for the
    // end then makes sure the number belongs to a process that is gone.
    const qint64 dead = gone.processId();
    QVERIFY(gone.waitForFinished());
    // Replaces the first line, which holds the pid, and keeps the rest from its line break on. A
    // lock starting "4321" and a line break thus starts with the dead pid instead.
    QVERIFY(write_file(lock, QByteArray::number(dead) + contents.mid(contents.indexOf('\n'))));
    second.gui->start_download();
    // Two boxes were refusals, so the third is the result of the run that took over the old lock.
    QTRY_COMPARE(modals.seen.size(), 3);
    QCOMPARE(modals.seen.last().title, u"Success"_s);
    QTRY_VERIFY(second.gui->form.download_btn->isEnabled());
    QVERIFY(!QFileInfo::exists(lock));
}

// A conversion says nothing for minutes: the bar is busy and the status counts its time.
void TestDownloadWindow::a_conversion_shows_it_goes_on()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    StandinPids run;
    const QString url = standin_url(u"hang-convert"_s);
    gui.url_var.set(url);
    gui.start_download();
    // The exact text is there for about a second only. The wait looks many times a second, so it
    // catches it before the count goes on to 0:02.
    QTRY_COMPARE(gui.status_var.get(), u"Converting 1/1: %1... (0:01)"_s.arg(url));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator. The description
    // beside it tells a screen reader the same.
    QCOMPARE(gui.form.progress_bar->maximum(), 0);
    QCOMPARE(gui.form.progress_bar->accessibleDescription(), u"Busy"_s);
    gui.stop_download();
    QTRY_VERIFY(gui.form.download_btn->isEnabled());
    QTRY_VERIFY(run.all_gone());
    // The range must be restored when the run ends, or the bar would go on looking busy with
    // nothing running.
    QVERIFY(gui.form.progress_bar->maximum() > 0);
    QCOMPARE(gui.form.progress_bar->value(), 0);
    QCOMPARE(gui.form.progress_bar->accessibleDescription(), u"0%"_s);
}

// Stop must end the run's processes and leave the window's other tools alone. The test stops by
// button and by shortcut, then shows that a normal run still works, and last closes the window
// straight after a stop.
void TestDownloadWindow::stop_ends_the_run_and_nothing_else()
{
    WindowFixture window;
    QVERIFY(window.gui->form.stop_btn->isHidden());
    // A version check that hangs is the window's, not the run's.
    StandinPids check;
    qputenv("STANDIN_VERSION", "hang");
    window.gui->window_tools.check_yt_dlp_version();
    QTRY_COMPARE(check.pids().size(), 1);
    // Removed before the run, so that the hanging answer is meant for the version check alone.
    qunsetenv("STANDIN_VERSION");

    StandinPids run;
    window.gui->url_var.set(standin_url(u"hang"_s));
    // Started and stopped from the keyboard, because the button that has the focus is disabled or
    // hidden on the way and the focus has to go somewhere sensible.
    window.gui->form.download_btn->setFocus();
    ModalBoxes modals;
    QTest::keyClick(window.gui->form.download_btn, Qt::Key_Space);
    QVERIFY(window.gui->form.stop_btn->isVisible());
    QTRY_COMPARE(run.pids().size(), 2);
    window.gui->form.stop_btn->setFocus();
    QTest::keyClick(window.gui->form.stop_btn, Qt::Key_Space);
    QTest::keyClick(window.gui->form.stop_btn, Qt::Key_Space); // twice does no harm
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QVERIFY(!window.gui->is_downloading);
    QVERIFY(window.gui->form.stop_btn->isHidden());
    QVERIFY2(window.gui->form.download_btn->hasFocus(), "the focus never falls onto Clear");
    QTRY_VERIFY(run.all_gone());
    // A run the user stopped ends without a final box; the status line alone reports it.
    QVERIFY(modals.seen.isEmpty());
    QCOMPARE(window.gui->status_var.get(), u"Stopped: 0 downloads successful"_s);
    QCOMPARE(window.gui->form.progress_bar->value(), 0);
    // The version check must have outlived the stop. It is checked again after the next run and
    // ends only with the window.
    QVERIFY(!check.all_gone());

    // Its letter stops a run too, while it is shown.
    window.gui->url_var.set(standin_url(u"hang"_s));
    window.gui->start_download();
    QTRY_COMPARE(run.pids().size(), 2);
    QTest::keyClick(&window.root, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QTRY_VERIFY(run.all_gone());
    QCOMPARE(window.gui->status_var.get(), u"Stopped: 0 downloads successful"_s);

    // The next run is a run like any other.
    window.gui->url_var.set(standin_url(u"ok"_s));
    window.gui->start_download();
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().title, u"Success"_s);
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QVERIFY(!check.all_gone());
    // Stop, and at once the window goes: nothing is left running.
    StandinPids last;
    window.gui->url_var.set(standin_url(u"hang-convert"_s));
    window.gui->start_download();
    QTRY_COMPARE(last.pids().size(), 1);
    // No wait between Stop and the close, so the window goes while the stop is still being carried
    // out.
    window.gui->stop_download();
    window.close_and_join();
    QTRY_VERIFY(check.all_gone());
    QTRY_VERIFY(last.all_gone());
}

// Each entry of a batch gets its own mark, and the marks must stay with the list they were made
// for. The modes are chosen so that every row ends in a different way.
void TestDownloadWindow::each_row_shows_its_entry()
{
    WindowFixture window;
    const QString links = window.dir.filePath(u"links.txt"_s);
    // The list repeats its first link.
    QStringList modes{u"ok"_s, u"already"_s, u"ok"_s, u"retried"_s, u"stall"_s};
    QByteArray text;
    for (const QString &mode : modes)
        text += standin_url(mode).toUtf8() + '\n';
    QVERIFY(write_file(links, text));
    // The "already" entry's result is there before the run.
    QVERIFY(QDir().mkpath(window.gui->download_folder.get()));
    // Has the name the "already" entry would give its result, so the tool finds the video there
    // and the row must say that it was not downloaded again.
    QVERIFY(
        write_file(QDir(window.gui->download_folder.get()).filePath(u"manifest [manifest].mp4"_s),
                   "the user's"));
    window.gui->batch_mode.set(true);
    window.gui->load_urls_from_file(links);
    QListWidget *list = window.gui->form.urls_listbox;
    // Reads the text meant for screen readers, which puts into words what the icon of the row
    // shows.
    const auto description = [list](int row) {
        return list->item(row)->data(Qt::AccessibleDescriptionRole).toString();
    };
    ModalBoxes modals;
    window.gui->start_download();
    QCOMPARE(description(4), u"Waiting"_s);
    // Stand-ins, each a shell and a Python: seconds on a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(window.standin.pids().size(), 1, 20000);
    // The last entry stalls at 42%. Once it shows this, the four before it have been dealt with,
    // so the stop below can affect this row alone.
    QTRY_COMPARE_WITH_TIMEOUT(description(4), u"Downloading, 42%"_s, 20000);
    window.gui->stop_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());

    // Same order as the modes. The repeated link is row 2 counted from 0, and its text points to
    // entry 1 counted from 1, as the list numbers its rows.
    const QStringList expected{u"Downloaded"_s, u"Already in the folder, not downloaded again"_s,
                               u"Repeated: the same link as entry 1, not downloaded twice"_s,
                               u"Failed: ERROR: [fake] abc: this video is unavailable"_s,
                               u"Not downloaded (stopped)"_s};
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(description(row), expected[row]);
        QVERIFY(!list->item(row)->icon().isNull());
        // The marks must not alter the row's own text: row 0 still reads "1. " and its link.
        QCOMPARE(list->item(row)->text(), u"%1. %2"_s.arg(row + 1).arg(standin_url(modes[row])));
    }
    // The tooltip carries the tool's error without the "Failed: " in front, and a row that went
    // well has none.
    QCOMPARE(list->item(3)->toolTip(), u"ERROR: [fake] abc: this video is unavailable"_s);
    QVERIFY(list->item(0)->toolTip().isEmpty());

    // A new list is unmarked, and an earlier run marks it no more.
    window.gui->load_urls_from_file(links);
    QVERIFY(list->item(0)->icon().isNull());
    QVERIFY(description(0).isEmpty());

    // Nor does a run under way when the list is loaded anew, up to its stop.
    window.gui->start_download();
    QTRY_COMPARE_WITH_TIMEOUT(description(4), u"Downloading, 42%"_s, 20000);
    // The new list has the same links in the same places, so a run that found its rows by link or
    // by number would mark them. Stopping it must not write "Not downloaded (stopped)" there
    // either.
    window.gui->load_urls_from_file(links);
    window.gui->stop_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    for (int row = 0; row < list->count(); ++row) {
        QVERIFY2(description(row).isEmpty(), qPrintable(description(row)));
        QVERIFY(list->item(row)->icon().isNull());
    }
}

void TestDownloadWindow::cookies_reach_the_download_and_the_listing_data()
{
    QTest::addColumn<bool>("from_a_file");
    QTest::newRow("a browser") << false;
    QTest::newRow("a cookies file") << true;
}

// Both a download and a listing must hand the chosen cookies to the tool, name their source in the
// log once each, and keep the cookie values out of it.
void TestDownloadWindow::cookies_reach_the_download_and_the_listing()
{
    QFETCH(bool, from_a_file);
    WindowFixture window;
    const QString users = window.dir.filePath(u"my cookies.txt"_s);
    // One line in Netscape's format, its fields parted by tabs. The last field is a marker the log
    // is searched for at the end.
    const QByteArray content =
        "# Netscape HTTP Cookie File\n.youtube.com\tTRUE\t/\tTRUE\t0\tSID\tsecret-value\n";
    QVERIFY(write_file(users, content));
    if (from_a_file) {
        QVERIFY(window.gui->choose_cookies_file(users));
        QCOMPARE(window.gui->form.cookies_combo->currentText(), u"File: my cookies.txt"_s);
    } else {
        window.gui->form.choice(&RunChoices::cookies_browser).set(u"firefox"_s);
        QCOMPARE(window.gui->form.cookies_combo->currentText(), u"Firefox"_s);
    }
    window.gui->url_var.set(standin_url(u"args"_s));
    ModalBoxes modals;
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    // value(0) gives an empty entry when no box was seen, so the comparison fails cleanly where
    // first() would not be allowed.
    QCOMPARE(modals.seen.value(0).title, u"Success"_s);
    // Started after the run, so the log holds the run's arguments first and the listing's after
    // them.
    window.gui->show_formats();
    QTRY_COMPARE(window.gui->status_var.get(), u"Ready to download"_s);

    const QString log = window.log().join(u'\n');
    const QString source = from_a_file ? u"Cookies from "_s + QDir::toNativeSeparators(users)
                                       : u"Cookies from Firefox"_s;
    QCOMPARE(log.count(source), 2); // once a run, once a listing
    // The line break is part of the search: without it "arg: --cookies" would also match the start
    // of "arg: --cookies-from-browser".
    const QString option = from_a_file ? u"arg: --cookies\n"_s : u"arg: --cookies-from-browser\n"_s;
    QCOMPARE(log.count(option), 2);
    // Goes through both places where the option was handed over and takes the line after each,
    // which is the option's value. From "arg: --cookies" followed by "arg: /tmp/x" it takes "arg:
    // /tmp/x".
    for (qsizetype at = log.indexOf(option); at >= 0; at = log.indexOf(option, at + 1)) {
        const QString handed = log.mid(at + option.size()).section(u'\n', 0, 0);
        if (!from_a_file) {
            QCOMPARE(handed, u"arg: firefox"_s);
            continue;
        }
        // The run's own copy, never the user's file: yt-dlp rewrites the file it is handed.
        QVERIFY2(handed != u"arg: "_s + users && handed.startsWith(u"arg: "_s + QDir::tempPath()),
                 qPrintable(handed));
        // Dropping the five characters of "arg: " leaves the path. Both the run and the listing
        // have ended by now, so neither copy may remain.
        QVERIFY2(!QFileInfo::exists(handed.mid(5)), "the copy goes with its run");
    }
    QVERIFY(!log.contains(u"secret-value"_s));
    QFile file(users);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestDownloadWindow::a_file_that_is_no_cookies_file_is_refused()
{
    WindowFixture window;
    const QString json = window.dir.filePath(u"cookies.json"_s);
    QVERIFY(write_file(json, R"([{"domain": ".youtube.com", "name": "SID"}])"));
    // A browser is chosen first, so that there is an earlier choice for the refused file to leave
    // in place.
    window.gui->form.choice(&RunChoices::cookies_browser).set(u"firefox"_s);
    ModalBoxes modals;
    bool asked = false;
    // Has to be set before the button is pressed: the file dialog is modal, and the key click
    // returns only when the dialog and the error box after it are closed.
    modals.on_dialog = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Other modal windows, such as the error box, are passed over, and the flag keeps the
        // dialog from being answered twice.
        if (!dialog || asked)
            return;
        asked = true;
        // The field is found by the object name it has in Qt's own file dialog, so this needs that
        // dialog and not one of the desktop's.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(json);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
    };
    // Chosen as a user does: "Choose File…" pressed, the file picked in the dialog.
    QTest::keyClick(window.gui->form.cookies_file_btn, Qt::Key_Space);
    QVERIFY(asked);
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().icon, QMessageBox::Critical);
    QVERIFY2(modals.seen.first().text.startsWith(u"\""_s + QDir::toNativeSeparators(json) +
                                                 u"\" can't be used for cookies: it is no cookies "
                                                 u"file in Netscape's format"_s),
             qPrintable(modals.seen.first().text));
    // The choice stays as it was, and nothing ran.
    QCOMPARE(window.gui->form.choices().cookies_browser, u"firefox"_s);
    QVERIFY(window.gui->form.choices().cookies_file.isEmpty());
    QCOMPARE(window.gui->form.cookies_combo->currentText(), u"Firefox"_s);
    QVERIFY(!window.gui->is_downloading);
    QVERIFY(!window.log().join(u'\n').contains(u"Cookies from"_s));
}

// Covers the kinds of work that can be under way at a close: a tool that waits, a merge by ffmpeg,
// and a listing, which is started by another method than a download.
void TestDownloadWindow::closing_the_window_ends_every_tool_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("listing");
    QTest::newRow("download, tool waiting") << u"hang"_s << false;
    QTest::newRow("download, ffmpeg merging") << u"merging"_s << false;
    QTest::newRow("format listing") << u"hang"_s << true;
}

void TestDownloadWindow::closing_the_window_ends_every_tool()
{
    QFETCH(QString, mode);
    QFETCH(bool, listing);
    WindowFixture window;
    window.gui->url_var.set(standin_url(mode));
    if (listing)
        window.gui->show_formats();
    else
        window.gui->start_download();
    // The window is closed only when a tool is known to run; closing earlier could pass without
    // ending anything.
    QTRY_VERIFY(window.tool_running());

    window.close_and_join();
    // The tool itself is reaped by then; what it started dies of the same signal, a moment later.
    QTRY_VERIFY(window.tools_gone());
}

// The final box runs its own event loop inside the run, so the window can be closed while the run
// is still waiting for an answer. That must neither hang nor leave the box behind.
void TestDownloadWindow::closing_while_the_final_box_is_open()
{
    WindowFixture window;
    window.gui->url_var.set(standin_url(u"fail"_s));
    ModalBoxes modals;
    // Returning false tells ModalBoxes not to close the box itself: closing the window has to take
    // it away.
    modals.before_closing = [&](QMessageBox *) {
        window.root.close();
        return false;
    };
    window.gui->start_download();
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().text, u"All downloads failed. Check the log for details."_s);
    // Waits until no modal window is left before joining, as the run goes on only after its box
    // has closed.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    window.close_and_join();
}

// Supplies main with the application object that widgets need. The class is declared in a source
// file, so the moc output has to be included below it.
QTEST_MAIN(TestDownloadWindow)
#include "test_download_window.moc"
