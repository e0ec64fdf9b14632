/*
 * Constructs PreparedInvocation against a recording host and compares what comes out: the
 * invocation handed on, the error text and the lines logged. Nothing but getters is called after
 * the constructor, so each test sets up its files, host and environment before it. One pair of
 * tests covers cookies that can be used, with the life of the copied file, and another covers
 * cookies that can't. The last two cover a window that is gone and a yt-dlp version filled in by
 * asking the tool.
 */
#include "jobs/prepared_invocation.h"
#include "process/process_groups.h"
#include "tests/support/fixture_file.h"
#include "tests/support/recording_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What every body does before it runs yt-dlp, done once: the version where the arguments need
// it, the cookies' source said, the user's cookies file copied into the job's own folder, or
// why the invocation can't be made ready.
class TestPreparedInvocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added, so the two names must stay matched.
    void ready_data();
    void ready();
    void not_ready_data();
    void not_ready();
    void the_window_gone();
    void the_version_asked_where_the_arguments_need_it();
};

namespace {

constexpr char cookies[] = "# Netscape HTTP Cookie File\n.youtube.com\tTRUE\t/\tTRUE\t0\tSID\tv\n";

QByteArray content_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestPreparedInvocation::ready_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<bool>("file");    // a cookies file of the user's
    QTest::addColumn<bool>("always");  // Folder::always, else for_cookies
    QTest::addColumn<QString>("said"); // the one line logged; empty: none
    QTest::newRow("no cookies") << QString() << false << false << QString();
    QTest::newRow("no cookies, a folder all the same") << QString() << false << true << QString();
    QTest::newRow("a browser") << u"firefox"_s << false << false << u"Cookies from Firefox"_s;
    QTest::newRow("a cookies file") << QString() << true << false << u"Cookies from "_s;
    QTest::newRow("a cookies file, in a folder kept anyway")
        << QString() << true << true << u"Cookies from "_s;
}

void TestPreparedInvocation::ready()
{
    QFETCH(QString, browser);
    QFETCH(bool, file);
    QFETCH(bool, always);
    QFETCH(QString, said);
    QTemporaryDir users;
    const QString users_file = users.filePath(u"my cookies.txt"_s);
    QVERIFY(write_file(users_file, cookies));
    const Invocation asked{.tools = {.yt_dlp_path = u"/p/yt-dlp"_s},
                           .choices = {.folder = u"/d"_s,
                                       .cookies_browser = browser,
                                       .cookies_file = file ? users_file : QString()}};
    RecordingHost host;
    ProcessGroups groups;
    // Outlives the block below, so the path can still be looked up once prepared is destroyed.
    QString copy;
    {
        const PreparedInvocation prepared(host, groups, asked,
                                          always ? PreparedInvocation::Folder::always
                                                 : PreparedInvocation::Folder::for_cookies);
        QVERIFY(!prepared.window_gone());
        QCOMPARE(prepared.error(), QString());
        // A browser's line is complete in its row; a file's row holds only the start, because the
        // temporary path is known only here. An empty said means an empty list, not a list with
        // one empty line.
        QCOMPARE(host.lines, said.isEmpty()
                                 ? QStringList()
                                 : QStringList{said + (file ? QDir::toNativeSeparators(users_file)
                                                            : QString())});
        const RunChoices &handed = prepared.invocation().choices;
        QCOMPARE(handed.cookies_browser, browser);
        QCOMPARE(handed.folder, asked.choices.folder);
        QCOMPARE(prepared.invocation().tools.yt_dlp_path, asked.tools.yt_dlp_path);
        copy = handed.cookies_file;
        if (file) {
            // The tool rewrites what it is handed: never the user's file.
            QVERIFY(copy != users_file);
            QCOMPARE(content_of(copy), QByteArray(cookies));
        } else {
            QCOMPARE(copy, QString());
        }
        // The inner QFileInfo takes the folder part of the path and the outer one looks it up on
        // disk, so the folder must exist while entry-1.jsonl need not.
        if (always)
            QVERIFY(QFileInfo(QFileInfo(prepared.file_path(u"entry-1.jsonl"_s)).path()).isDir());
    }
    // The copy goes with the job's folder.
    if (file)
        QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(content_of(users_file), QByteArray(cookies));
}

void TestPreparedInvocation::not_ready_data()
{
    QTest::addColumn<QByteArray>("content"); // the user's file; empty: there is none
    QTest::addColumn<QString>("error");      // how the reason starts
    // %1 stays in the text until not_ready() fills in the path, which lies in a temporary folder
    // made for each row.
    QTest::newRow("no file") << QByteArray() << u"the cookies file %1 can't be read"_s;
    QTest::newRow("no cookies file")
        << "<html>a page, saved</html>\n"_ba << u"the cookies file %1 can't be used: "_s;
}

void TestPreparedInvocation::not_ready()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir users;
    const QString users_file = users.filePath(u"cookies.txt"_s);
    // An empty content writes nothing, so the path names a file that does not exist rather than an
    // empty one.
    if (!content.isEmpty())
        QVERIFY(write_file(users_file, content));
    RecordingHost host;
    ProcessGroups groups;
    const PreparedInvocation prepared(
        host, groups,
        {.tools = {.yt_dlp_path = u"/p/yt-dlp"_s}, .choices = {.cookies_file = users_file}},
        PreparedInvocation::Folder::for_cookies);
    // Unusable cookies and a closed window are told apart: here window_gone() is false and error()
    // holds the reason.
    QVERIFY(!prepared.window_gone());
    QVERIFY2(prepared.error().startsWith(error.arg(QDir::toNativeSeparators(users_file))),
             qPrintable(prepared.error()));
    // Said before the body says why it can't go on.
    QCOMPARE(host.lines, QStringList{u"Cookies from "_s + QDir::toNativeSeparators(users_file)});
}

void TestPreparedInvocation::the_window_gone()
{
    RecordingHost host;
    host.window_gone = true;
    ProcessGroups groups;
    const PreparedInvocation prepared(
        host, groups,
        {.tools = {.yt_dlp_path = u"/p/yt-dlp"_s}, .choices = {.cookies_browser = u"firefox"_s}},
        PreparedInvocation::Folder::for_cookies);
    QVERIFY(prepared.window_gone());
}

void TestPreparedInvocation::the_version_asked_where_the_arguments_need_it()
{
    qputenv("STANDIN_VERSION", "2026.12.10");
    RecordingHost host;
    ProcessGroups groups;
    const PreparedInvocation prepared(
        host, groups,
        {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL), .deno_path = u"/opt/deno"_s}},
        PreparedInvocation::Folder::for_cookies);
    qunsetenv("STANDIN_VERSION");
    QCOMPARE(prepared.invocation().tools.yt_dlp_version, u"2026.12.10"_s);
    QCOMPARE(host.lines, QStringList());
}

QTEST_GUILESS_MAIN(TestPreparedInvocation)
#include "test_prepared_invocation.moc"
