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

private:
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
    gui.tool_sources =
        server_.add_tree(tree, tag, standin_bytes(), "#!/bin/sh\necho 'deno 2.9.1'\n");
    gui.tools_dir = window.dir.filePath(u"tools"_s);
    gui.tools_folder = gui.tools_dir;
    qputenv("STANDIN_VERSION", "2023.03.04");
    gui.check_yt_dlp_version();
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
    QCOMPARE(gui.tool_sources.fetch.no_data_limit_ms, 60'000);
    offered(window, u"offered"_s);
    ModalBoxes modals; // says OK to the question
    QTest::keyClick(&window.root, Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(gui.notice.tools_frame->isHidden(), wait_limit_ms);
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().icon, QMessageBox::Question);
    QVERIFY2(modals.seen.first().text.contains(u"yt-dlp %1"_s.arg(tag)) &&
                 modals.seen.first().text.contains(u"deno 2.9.1"_s) &&
                 modals.seen.first().text.contains(QDir::toNativeSeparators(gui.tools_folder)),
             qPrintable(modals.seen.first().text));
    const QString got = QDir(gui.tools_folder).filePath(u"yt-dlp"_s);
    QVERIFY(
        window.log().contains(u"yt-dlp %1 is ready: %2"_s.arg(tag, QDir::toNativeSeparators(got))));
    QCOMPARE(gui.tools.yt_dlp_path, QDir::toNativeSeparators(got));
    QCOMPARE(gui.tools.deno_path,
             QDir::toNativeSeparators(QDir(gui.tools_folder).filePath(u"deno"_s)));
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
    QCOMPARE(QDir(gui.tools_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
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
    const QString folder = window.gui->tools_folder;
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
    QVERIFY(gui.getting_tools);
    gui.notice.cancel_tools_btn->click();
    QTRY_VERIFY(!gui.getting_tools);
    QVERIFY2(!window.log().join(u'\n').contains(u"Starting video download"_s),
             qPrintable(window.log().join(u'\n')));
    QVERIFY(!QFile::exists(QDir(gui.tools_folder).filePath(u"yt-dlp"_s)));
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
    window.gui->cookies_var.set(u"firefox"_s);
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
    gui.tool_sources =
        server_.add_tree(u"no-runtime"_s, tag, standin_bytes(), "#!/bin/sh\necho 'deno 2.9.1'\n");
    gui.tools_dir = window.dir.filePath(u"tools"_s);
    gui.tools_folder = gui.tools_dir;
    qputenv("STANDIN_VERSION", tag.toUtf8());
    gui.check_yt_dlp_version();
    QTRY_VERIFY(gui.notice.tools_frame->isVisible());
    QVERIFY2(window.log().last().startsWith(
                 u"Warning: yt-dlp %1 needs a JavaScript runtime for the video service"_s.arg(tag)),
             qPrintable(window.log().last()));
    QVERIFY(!gui.tools.known_current);

    ModalBoxes modals;
    gui.notice.get_tools_btn->click();
    QTRY_VERIFY_WITH_TIMEOUT(!gui.tools.deno_path.isEmpty() && !gui.getting_tools, wait_limit_ms);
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
        window.gui->check_yt_dlp_version();
        QVERIFY(window.gui->notice.tools_frame->isVisible());
        QCOMPARE(window.gui->notice.tools_label->text(),
                 u"No yt-dlp was found, and every download needs it: get the current one here."_s);
        QCOMPARE(window.log().join(u'\n'), QString());
    }
}

QTEST_MAIN(TestCurrentTools)
#include "test_current_tools.moc"
