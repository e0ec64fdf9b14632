#include "jobs/got_tools.h"
#include "tests/support/fixture_file.h"
#include "tests/support/modal_boxes.h"
#include "tests/support/release_server.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A release of today's: the version check finds it current.
const QString tag = QDate::currentDate().toString(u"yyyy.MM.dd"_s);
// A nightly build of tomorrow's: newer than the newest release, and current.
const QString build = QDate::currentDate().addDays(1).toString(u"yyyy.MM.dd"_s) + u".010203"_s;

QByteArray standin_bytes()
{
    QFile file(QStringLiteral(STANDIN_TOOL));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The window's offer of the current tools: shown for an old tool, followed to a release
// server on 127.0.0.1, and what the next run and check then take.
class TestCurrentTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void an_old_tool_is_offered_the_current_one();
    void a_declined_offer_changes_nothing();
    void closing_the_window_while_asked_leaves_nothing();
    void no_run_starts_while_the_tools_are_replaced();
    void a_run_that_blames_the_tool_offers_the_current_one();
    void a_current_tool_without_its_runtime_is_offered_deno();
    void a_missing_tool_is_said_once_and_offered();
    void a_release_the_service_changed_under_is_offered_the_nightly();
    void a_listing_the_service_changed_under_offers_the_nightly();
    void the_record_keeps_the_nightly_and_the_way_back_across_a_restart();
    void nothing_is_asked_at_start_data();
    void nothing_is_asked_at_start();

private:
    // The window with a current release of the stand-in in use, and its runtime, its tools
    // folder its own, its sources a tree of the release server's with nightly builds beside.
    void current_release(WindowFixture &window, const QString &tree);
    // The window, its tool answering `version`, its tools folder its own, its sources the
    // release server's, with an old tool's warning and the offer shown.
    void offered(WindowFixture &window, const QString &tree);

    ReleaseServer server_;
};

void TestCurrentTools::initTestCase()
{
    const QString error = server_.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestCurrentTools::offered(WindowFixture &window, const QString &tree)
{
    YouTubeDownloaderGUI &gui = *window.gui;
    QVERIFY(gui.notice.tools_frame->isHidden());
    // The stand-in itself, as the release's file: it answers STANDIN_VERSION.
    gui.window_tools.tool_sources =
        server_.add_tree(tree, tag, standin_bytes(), "#!/bin/sh\necho 'deno 2.9.1'\n");
    gui.window_tools.tools_dir = window.dir.filePath(u"tools"_s);
    gui.window_tools.tools_folder = gui.window_tools.tools_dir;
    qputenv("STANDIN_VERSION", "2023.03.04");
    gui.window_tools.check_yt_dlp_version();
    QTRY_VERIFY(gui.notice.tools_frame->isVisible());
    QVERIFY(window.log().last().startsWith(u"Warning: yt-dlp 2023.03.04 is "_s));
    QVERIFY(gui.notice.get_tools_btn->isVisible());
    qputenv("STANDIN_VERSION", tag.toUtf8());
}

void TestCurrentTools::an_old_tool_is_offered_the_current_one()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    // A user's window, before the test's server takes its place, gives up on a fetch after a
    // minute without a byte (the tests wait out a short one).
    QCOMPARE(gui.window_tools.tool_sources.fetch.no_data_limit_ms, 60'000);
    offered(window, u"offered"_s);
    ModalBoxes modals; // says OK to the question
    QTest::keyClick(&window.root, Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(gui.notice.tools_frame->isHidden(), wait_limit_ms);
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().icon, QMessageBox::Question);
    QVERIFY2(modals.seen.first().text.contains(u"yt-dlp %1"_s.arg(tag)) &&
                 modals.seen.first().text.contains(u"deno 2.9.1"_s) &&
                 modals.seen.first().text.contains(
                     QDir::toNativeSeparators(gui.window_tools.tools_folder)),
             qPrintable(modals.seen.first().text));
    const QString got = QDir(gui.window_tools.tools_folder).filePath(u"yt-dlp"_s);
    QVERIFY(
        window.log().contains(u"yt-dlp %1 is ready: %2"_s.arg(tag, QDir::toNativeSeparators(got))));
    QCOMPARE(gui.tools.yt_dlp_path, QDir::toNativeSeparators(got));
    QCOMPARE(gui.tools.deno_path,
             QDir::toNativeSeparators(QDir(gui.window_tools.tools_folder).filePath(u"deno"_s)));
    // The check runs again, and finds it current.
    QTRY_VERIFY(gui.tools.known_current);

    // The next run takes the new tool, and hands it the runtime.
    gui.url_var.set(standin_url(u"args"_s));
    gui.start_download();
    QTRY_COMPARE(modals.seen.size(), 2);
    const QStringList log = window.log();
    const qsizetype at = log.indexOf(u"arg: --js-runtimes"_s);
    QVERIFY2(at >= 0, qPrintable(log.join(u'\n')));
    QCOMPARE(log[at + 1], u"arg: deno:"_s + gui.tools.deno_path);
    qunsetenv("STANDIN_VERSION");
}

void TestCurrentTools::a_declined_offer_changes_nothing()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    offered(window, u"declined"_s);
    const QString tool = gui.tools.yt_dlp_path;
    ModalBoxes modals;
    modals.before_closing = [](QMessageBox *box) {
        if (!box->button(QMessageBox::Cancel))
            return true;
        box->button(QMessageBox::Cancel)->click();
        return false;
    };
    gui.notice.get_tools_btn->click();
    QTRY_COMPARE(modals.seen.size(), 1);
    QTRY_VERIFY(gui.notice.get_tools_btn->isVisible());
    QVERIFY(gui.notice.tools_frame->isVisible());
    QCOMPARE(gui.notice.tools_label->text(), u"Getting the current tools was cancelled."_s);
    QCOMPARE(gui.tools.yt_dlp_path, tool);
    QCOMPARE(QDir(gui.window_tools.tools_folder).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    qunsetenv("STANDIN_VERSION");
}

void TestCurrentTools::closing_the_window_while_asked_leaves_nothing()
{
    WindowFixture window;
    offered(window, u"closed"_s);
    ModalBoxes modals;
    modals.before_closing = [&](QMessageBox *) {
        window.root.close();
        return false;
    };
    window.gui->notice.get_tools_btn->click();
    QTRY_COMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().icon, QMessageBox::Question);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const QString folder = window.gui->window_tools.tools_folder;
    window.close_and_join();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    qunsetenv("STANDIN_VERSION");
}

// A run takes the tool in place when it starts; the getter may be putting a new one there.
void TestCurrentTools::no_run_starts_while_the_tools_are_replaced()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    offered(window, u"replacing"_s);
    // The new yt-dlp stops arriving half-way, for longer than the test.
    QVERIFY(ReleaseServer::write(
        server_.path(u"replacing/releases/download/%1/yt-dlp_linux.stall"_s.arg(tag)), ""));
    ModalBoxes modals; // says OK to the question
    gui.notice.get_tools_btn->click();
    const auto fetching = [&window] {
        const QStringList log = window.log();
        return std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
            return line.startsWith(u"Downloading yt-dlp_linux"_s);
        });
    };
    QTRY_VERIFY(fetching());
    gui.url_var.set(standin_url(u"ok"_s));
    gui.start_download();
    QTRY_COMPARE(modals.seen.size(), 2);
    QCOMPARE(modals.seen.last().text, u"Please wait until the current tools are in place"_s);
    QVERIFY(!gui.is_downloading);
    QVERIFY(gui.window_tools.getting_tools);
    gui.notice.cancel_tools_btn->click();
    QTRY_VERIFY(!gui.window_tools.getting_tools);
    QVERIFY2(!window.log().join(u'\n').contains(u"Starting video download"_s),
             qPrintable(window.log().join(u'\n')));
    QVERIFY(!QFile::exists(QDir(gui.window_tools.tools_folder).filePath(u"yt-dlp"_s)));
    qunsetenv("STANDIN_VERSION");
}

void TestCurrentTools::a_run_that_blames_the_tool_offers_the_current_one()
{
    WindowFixture window;
    ModalBoxes modals;
    // Any failure is no reason to blame the tool; an old tool's sign is.
    window.gui->url_var.set(standin_url(u"fail"_s));
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QVERIFY(window.gui->notice.tools_frame->isHidden());
    window.gui->url_var.set(standin_url(u"hint403"_s));
    window.gui->start_download();
    QTRY_VERIFY(window.gui->notice.tools_frame->isVisible());
    QVERIFY(window.gui->notice.get_tools_btn->isVisible());
    QVERIFY(window.gui->notice.tools_label->text().startsWith(u"The failures look like"_s));

    // A download that gets past the service with cookies shows the refusal was not the
    // tool's: the notice blames it no more, and still offers the current one to an old tool.
    window.gui->form.choice(&RunChoices::cookies_browser).set(u"firefox"_s);
    window.gui->url_var.set(standin_url(u"ok"_s));
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QVERIFY(window.gui->notice.tools_frame->isVisible());
    QCOMPARE(window.gui->notice.tools_label->text(),
             u"Downloads get past the video service with the cookies chosen. The yt-dlp in use is "
             u"still not current (the log says why): get the current one here before the "
             u"service changes again."_s);
    // A current tool is offered nothing.
    window.gui->tools.known_current = true;
    window.gui->start_download();
    QTRY_VERIFY(window.gui->form.download_btn->isEnabled());
    QVERIFY(window.gui->notice.tools_frame->isHidden());
}

void TestCurrentTools::a_current_tool_without_its_runtime_is_offered_deno()
{
    if (!QStandardPaths::findExecutable(u"deno"_s).isEmpty())
        QSKIP("a deno on the PATH is the tool's runtime here");
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    gui.window_tools.tool_sources =
        server_.add_tree(u"no-runtime"_s, tag, standin_bytes(), "#!/bin/sh\necho 'deno 2.9.1'\n");
    gui.window_tools.tools_dir = window.dir.filePath(u"tools"_s);
    gui.window_tools.tools_folder = gui.window_tools.tools_dir;
    qputenv("STANDIN_VERSION", tag.toUtf8());
    gui.window_tools.check_yt_dlp_version();
    QTRY_VERIFY(gui.notice.tools_frame->isVisible());
    QVERIFY2(window.log().last().startsWith(
                 u"Warning: yt-dlp %1 needs a JavaScript runtime for the video service"_s.arg(tag)),
             qPrintable(window.log().last()));
    QVERIFY(!gui.tools.known_current);

    ModalBoxes modals;
    gui.notice.get_tools_btn->click();
    QTRY_VERIFY_WITH_TIMEOUT(!gui.tools.deno_path.isEmpty() && !gui.window_tools.getting_tools,
                             wait_limit_ms);
    // The tool is the newest: only its runtime is got.
    QVERIFY2(modals.seen.first().text.contains(u"deno 2.9.1"_s) &&
                 !modals.seen.first().text.contains(u"yt-dlp %1 ("_s.arg(tag)),
             qPrintable(modals.seen.first().text));
    QVERIFY(window.log().contains(u"yt-dlp %1 is the newest"_s.arg(tag)));
    QCOMPARE(gui.tools.yt_dlp_path, QStringLiteral(STANDIN_TOOL));
    // The check runs again, and finds the tool current with its runtime.
    QTRY_VERIFY(gui.tools.known_current);
    QVERIFY(gui.notice.tools_frame->isHidden());
    qunsetenv("STANDIN_VERSION");
}

// The start-up lines say it is missing; a failed start of it for its version would say it
// again, in the system's words ("Process failed to start").
void TestCurrentTools::a_missing_tool_is_said_once_and_offered()
{
    for (const QString &missing : {u"/nonexistent/yt-dlp"_s, u"velsamo-no-such-tool"_s}) {
        WindowFixture window;
        window.gui->tools.yt_dlp_path = missing;
        // At once, with no attempt to start it.
        window.gui->window_tools.check_yt_dlp_version();
        QVERIFY(window.gui->notice.tools_frame->isVisible());
        QCOMPARE(window.gui->notice.tools_label->text(),
                 u"No yt-dlp was found, and every download needs it: get the current one here."_s);
        QCOMPARE(window.log().join(u'\n'), QString());
    }
}

void TestCurrentTools::current_release(WindowFixture &window, const QString &tree)
{
    YouTubeDownloaderGUI &gui = *window.gui;
    gui.window_tools.tool_sources =
        server_.add_tree(tree, tag, standin_bytes(), "#!/bin/sh\necho 'deno 2.9.1'\n");
    server_.add_nightly(tree, build, standin_bytes());
    gui.window_tools.tools_dir = window.dir.filePath(u"tools"_s);
    gui.window_tools.tools_folder = gui.window_tools.tools_dir;
    gui.tools.deno_path = window.dir.filePath(u"deno"_s);
    qputenv("STANDIN_VERSION", tag.toUtf8());
    gui.window_tools.check_yt_dlp_version();
    QTRY_VERIFY(gui.tools.known_current);
    QVERIFY(gui.notice.tools_frame->isHidden());
}

// The video service changed under a current release (what 2026.08.19 printed): the hint and
// the notice offer the nightly build, which lands and runs the next download.
void TestCurrentTools::a_release_the_service_changed_under_is_offered_the_nightly()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    current_release(window, u"service-changed"_s);
    ModalBoxes modals;
    gui.url_var.set(standin_url(u"service-no-player"_s));
    gui.start_download();
    QTRY_VERIFY(gui.notice.tools_frame->isVisible());
    QCOMPARE(modals.seen.size(), 1);
    QVERIFY(gui.notice.get_nightly_btn->isVisible());
    QVERIFY(gui.notice.get_tools_btn->isHidden());
    QVERIFY(gui.notice.back_to_stable_btn->isHidden());
    QVERIFY2(window.log().contains(
                 u"Hint: yt-dlp %1 is a recent stable release, and it could not read this video: "
                 u"the video service has changed. Fixes reach yt-dlp's nightly builds first, "
                 u"often within a day: \"Get the nightly yt-dlp\" at the top of the window gets "
                 u"one, checked as a release is."_s.arg(tag)),
             qPrintable(window.log().join(u'\n')));

    // Its letter gets it; the build it lands answers its version.
    qputenv("STANDIN_VERSION", build.toUtf8());
    // The run's box has gone: the window is the user's again.
    window.root.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.root));
    QTest::keyClick(&window.root, Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY2_WITH_TIMEOUT(modals.seen.size() == 2 && !gui.window_tools.getting_tools,
                              qPrintable(window.log().mid(window.log().size() - 8).join(u"\n"_s) +
                                         u"\n"_s + modals.last_text()),
                              10000);
    QCOMPARE(modals.seen.last().icon, QMessageBox::Question);
    QVERIFY2(modals.seen.last().text.contains(
                 u"• yt-dlp %1, yt-dlp's nightly build of its newest code, less tested than a "
                 u"release ("_s.arg(build)) &&
                 modals.seen.last().text.contains(u") from 127.0.0.1, checked against the "
                                                  u"build's checksums, signed by the yt-dlp "
                                                  u"release key"_s),
             qPrintable(modals.seen.last().text));
    const QString got =
        QDir::toNativeSeparators(QDir(gui.window_tools.tools_folder).filePath(u"yt-dlp"_s));
    QVERIFY2(window.log().contains(u"yt-dlp %1, nightly build, is ready: %2"_s.arg(build, got)),
             qPrintable(window.log().join(u'\n')));
    // The check names the build in use, and the way back to a release is in view.
    QTRY_VERIFY(window.log().contains(u"yt-dlp %1, nightly build"_s.arg(build)));
    QTRY_VERIFY(gui.notice.back_to_stable_btn->isVisible());
    QVERIFY(gui.notice.get_tools_btn->isVisible());
    QVERIFY(gui.notice.get_nightly_btn->isHidden());
    QVERIFY2(gui.notice.tools_label->text().startsWith(
                 u"yt-dlp %1, nightly build, is in use"_s.arg(build)),
             qPrintable(gui.notice.tools_label->text()));

    // The next run takes it.
    gui.url_var.set(standin_url(u"path"_s));
    gui.start_download();
    QTRY_COMPARE(modals.seen.size(), 3);
    QVERIFY2(window.log().contains(u"path: "_s + got), qPrintable(window.log().join(u'\n')));
    qunsetenv("STANDIN_VERSION");
}

// A listing's failure is read as a download's.
void TestCurrentTools::a_listing_the_service_changed_under_offers_the_nightly()
{
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    current_release(window, u"listing-changed"_s);
    gui.url_var.set(standin_url(u"service-challenge"_s));
    gui.show_formats();
    QTRY_VERIFY(gui.notice.tools_frame->isVisible());
    QVERIFY(gui.notice.get_nightly_btn->isVisible());
    QVERIFY(gui.notice.get_tools_btn->isHidden());
    qunsetenv("STANDIN_VERSION");
}

// The program starts anew on the folder it got a nightly build into, which does not run:
// the record says what it is, the current one is the newest nightly build, and the way back
// lands the release even though it is dated before it.
void TestCurrentTools::the_record_keeps_the_nightly_and_the_way_back_across_a_restart()
{
    QTemporaryDir tools;
    ToolSources sources;
    {
        WindowFixture first;
        current_release(first, u"restart"_s);
        first.gui->window_tools.tools_dir = tools.path();
        first.gui->window_tools.tools_folder = tools.path();
        sources = first.gui->window_tools.tool_sources;
        ModalBoxes modals;
        qputenv("STANDIN_VERSION", build.toUtf8());
        first.gui->get_nightly_yt_dlp();
        QTRY_VERIFY_WITH_TIMEOUT(!first.gui->window_tools.getting_tools, 10000);
        QVERIFY2(first.log().contains(u"yt-dlp %1, nightly build, is ready: %2"_s.arg(
                     build, QDir::toNativeSeparators(QDir(tools.path()).filePath(u"yt-dlp"_s)))),
                 qPrintable(first.log().join(u'\n')));
    }
    qputenv("STANDIN_VERSION", "fail");
    WindowFixture second;
    YouTubeDownloaderGUI &gui = *second.gui;
    gui.window_tools.tools_dir = tools.path();
    gui.window_tools.tools_folder = tools.path();
    gui.window_tools.tool_sources = sources;
    gui.window_tools.locate_tools_in_use();
    QCOMPARE(gui.tools.yt_dlp_path,
             QDir::toNativeSeparators(QDir(tools.path()).filePath(u"yt-dlp"_s)));
    gui.window_tools.check_yt_dlp_version();
    QTRY_VERIFY(gui.notice.tools_frame->isVisible());
    QVERIFY(gui.notice.get_tools_btn->isVisible());
    QVERIFY(gui.notice.back_to_stable_btn->isVisible());

    // The current one is the newest nightly build (declined here).
    {
        ModalBoxes declining;
        declining.before_closing = [](QMessageBox *box) {
            if (!box->button(QMessageBox::Cancel))
                return true;
            box->button(QMessageBox::Cancel)->click();
            return false;
        };
        gui.notice.get_tools_btn->click();
        QTRY_VERIFY(declining.seen.size() == 1 && !gui.window_tools.getting_tools);
        QVERIFY2(second.log().contains(u"Asking for the newest yt-dlp nightly build: "_s +
                                       sources.yt_dlp_nightly_releases.toString() + u"/latest"_s),
                 qPrintable(second.log().join(u'\n')));
        QVERIFY(declining.seen.first().text.contains(
            u"yt-dlp %1, yt-dlp's nightly build"_s.arg(build)));
    }

    // Back to the release, dated before the build.
    ModalBoxes modals;
    qputenv("STANDIN_VERSION", tag.toUtf8());
    gui.notice.back_to_stable_btn->click();
    QTRY_VERIFY_WITH_TIMEOUT(modals.seen.size() == 1 && !gui.window_tools.getting_tools, 10000);
    QVERIFY2(second.log().contains(u"yt-dlp %1 is ready: %2"_s.arg(
                 tag, QDir::toNativeSeparators(QDir(tools.path()).filePath(u"yt-dlp"_s)))),
             qPrintable(second.log().join(u'\n')));
    QCOMPARE(GotTools(tools.path()).yt_dlp_channel(), YtDlpChannel::stable);
    // A current release with its runtime: nothing is offered any more.
    QTRY_VERIFY(gui.tools.known_current);
    QVERIFY(gui.notice.tools_frame->isHidden());
    qunsetenv("STANDIN_VERSION");
}

void TestCurrentTools::nothing_is_asked_at_start_data()
{
    QTest::addColumn<QString>("version"); // what the tool in use answers; empty: none is there
    QTest::addColumn<bool>("offered");    // the notice shows
    QTest::newRow("no yt-dlp") << QString() << true;
    QTest::newRow("an old release") << u"2023.03.04"_s << true;
    QTest::newRow("a current release") << tag << false;
    QTest::newRow("a nightly build") << build << true;
}

// Whatever tools are in place, the program asks GitHub nothing until a button is pressed.
void TestCurrentTools::nothing_is_asked_at_start()
{
    QFETCH(QString, version);
    QFETCH(bool, offered);
    const qsizetype asked = server_.served().size();
    WindowFixture window;
    YouTubeDownloaderGUI &gui = *window.gui;
    const QString tree = u"at-start-"_s + QString::number(asked);
    gui.window_tools.tool_sources =
        server_.add_tree(tree, tag, standin_bytes(), "#!/bin/sh\necho 'deno 2.9.1'\n");
    // A nightly's "Get the current yt-dlp" asks for the newest nightly build.
    server_.add_nightly(tree, build, standin_bytes());
    gui.window_tools.tools_dir = window.dir.filePath(u"tools"_s);
    gui.window_tools.tools_folder = gui.window_tools.tools_dir;
    gui.tools.deno_path = window.dir.filePath(u"deno"_s);
    if (version.isEmpty())
        gui.tools.yt_dlp_path = window.dir.filePath(u"no-yt-dlp"_s);
    qputenv("STANDIN_VERSION", version.toUtf8());
    gui.window_tools.check_yt_dlp_version_once_painted();
    gui.form.main_frame->update();
    QTRY_VERIFY(!gui.tools.yt_dlp_version.isEmpty() || version.isEmpty());
    QTRY_COMPARE(gui.notice.tools_frame->isVisible(), offered);
    QCOMPARE(server_.served().size(), asked);
    if (!offered)
        return;
    ModalBoxes modals; // says OK, and to the box of a failure
    (gui.notice.get_tools_btn->isVisible() ? gui.notice.get_tools_btn : gui.notice.get_nightly_btn)
        ->click();
    QTRY_VERIFY_WITH_TIMEOUT(!gui.window_tools.getting_tools, 10000);
    QVERIFY(server_.served().size() > asked);
    qunsetenv("STANDIN_VERSION");
}

QTEST_MAIN(TestCurrentTools)
#include "test_current_tools.moc"
