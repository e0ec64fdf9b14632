#include "tests/support/media_server.h"
#include "tests/support/modal_boxes.h"
#include "tests/support/release_server.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// A first run as a user has it on Debian: the window runs Debian's yt-dlp, too old for the
// video service; one button gets the current yt-dlp (2026.08.19, the newest release of a
// release server on 127.0.0.1) and deno, verified, and the next download runs them.
class TestFirstRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void one_button_and_the_next_download_runs_the_current_tools();
};

void TestFirstRun::one_button_and_the_next_download_runs_the_current_tools()
{
    const QString debian = u"/usr/bin/yt-dlp"_s;
    const QString release_file = QStringLiteral(YT_DLP_2026_RELEASE_FILE);
    for (const QString &tool : {debian, release_file})
        if (!QFileInfo(tool).isExecutable())
            QSKIP(qPrintable(tool + u" is not here to run"_s));
    MediaServer media;
    QString error = media.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    ReleaseServer releases;
    error = releases.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The real runtime where scripts/fetch-deno got it, else one that only tells its version.
    const QString real_deno = QStringLiteral(REAL_DENO);
    QByteArray deno = ReleaseServer::read(real_deno);
    if (!deno.isEmpty())
        QCOMPARE(ReleaseServer::sha256(deno), ToolSources::official().deno_entry_sha256);
    else
        deno = "#!/bin/sh\necho 'deno 2.9.1 (stable, release, x86_64)'\n";

    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    gui.tools.yt_dlp_path = debian;
    gui.window_tools.tool_sources =
        releases.add_tree(u"first"_s, u"2026.08.19"_s, ReleaseServer::read(release_file), deno);
    gui.window_tools.tools_dir = window.dir.filePath(u"tools"_s);
    gui.window_tools.tools_folder = gui.window_tools.tools_dir;
    gui.window_tools.check_yt_dlp_version();
    QTRY_VERIFY_WITH_TIMEOUT(gui.notice.tools_frame->isVisible(), 30000);
    QVERIFY(window.log().last().startsWith(u"Warning: yt-dlp 2023.03.04 is "_s));

    ModalBoxes modals; // says OK to the question
    QTest::keyClick(&window.root, Qt::Key_G, Qt::AltModifier);
    const QString got =
        QDir::toNativeSeparators(QDir(gui.window_tools.tools_folder).filePath(u"yt-dlp"_s));
    QTRY_VERIFY_WITH_TIMEOUT(window.log().contains(u"yt-dlp 2026.08.19 is ready: "_s + got) &&
                                 !gui.window_tools.getting_tools,
                             60000);
    QVERIFY2(window.log().contains(u"Verified: signed by the yt-dlp release key %1…%2"_s.arg(
                 gui.window_tools.tool_sources.release_key_fingerprint.left(4),
                 gui.window_tools.tool_sources.release_key_fingerprint.right(4))),
             qPrintable(window.log().join(u'\n')));
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(gui.tools.yt_dlp_path, got);
    // The check asks the new tool: today it is older than 90 days itself, and says so.
    QTRY_VERIFY_WITH_TIMEOUT(gui.tools.yt_dlp_version == u"2026.08.19", 30000);

    // A links file's, as the reader would have passed it: the URL check refuses a local one.
    gui.loaded_urls = {media.url(u"manifest.mpd"_s)};
    gui.batch_mode.set(true);
    gui.start_download();
    QTRY_COMPARE_WITH_TIMEOUT(modals.seen.size(), 2, 120000);
    const QStringList log = window.log();
    QVERIFY2(log.contains(u"✓ Successfully downloaded: "_s + media.url(u"manifest.mpd"_s)),
             qPrintable(log.join(u'\n')));
    // The program's own warning of the new tool's age, once, not the tool's block that tells
    // a window user to run a command.
    QVERIFY2(log.filter(u"Warning: yt-dlp 2026.08.19 is "_s).size() == 1,
             qPrintable(log.join(u'\n')));
    QVERIFY(!log.join(u'\n').contains(u"older than 90 days"_s));

    // The runtime the run hands over, as the tool itself sees it.
    QProcess verbose;
    verbose.start(gui.tools.yt_dlp_path, {u"-v"_s, u"--ignore-config"_s, u"--js-runtimes"_s,
                                          u"deno:"_s + gui.tools.deno_path, u"--simulate"_s,
                                          media.url(u"manifest.mpd"_s)});
    QVERIFY(verbose.waitForFinished(120000));
    const QByteArray said = verbose.readAllStandardError();
    QVERIFY2(said.contains("[debug] JS runtimes: deno-2.9.1\n"), said.constData());
    if (deno.size() < 1000)
        QSKIP(qPrintable(u"ran with a deno that only tells its version: the real one is not at %1 "
                         "(scripts/fetch-deno gets it)"_s.arg(real_deno)));
}

QTEST_MAIN(TestFirstRun)
#include "test_first_run.moc"
