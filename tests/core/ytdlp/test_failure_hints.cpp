#include "jobs/download_run.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/fixture_file.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin.h"

#include <QTest>

using namespace Qt::StringLiterals;

// After a failed entry, what to do about the known signs in the tool's output.
class TestFailureHints : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hints_data();
    void hints();
};

void TestFailureHints::hints_data()
{
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("current");         // the version check found the tool current
    QTest::addColumn<QStringList>("expected"); // the entry's outcome lines and hints, in order
    QTest::addColumn<QString>("cookies");      // the browser chosen, if any

    const QString failed = u"✗ Failed to download: "_s;
    const QString update = u"Hint: this is how an out-of-date yt-dlp fails"_s;
    const QString deno = u"Hint: yt-dlp needs a JavaScript runtime"_s;
    const QString sign_in = u"Hint: the video service wants a signed-in user"_s;
    const QString quality = u"Hint: the video has no stream at the chosen quality"_s;
    const QString cookies = u"Hint: the video service refused yt-dlp's requests"_s;
    // Where the tool may be too old, or the cookies missing: both, the tool's age first.
    const QString cookies_too = u"Hint: if a current yt-dlp is refused as well, the video "
                                u"service wants to know who asks: under \"Cookies from:\""_s;
    QTest::newRow("HTTP 403") << QStringList{u"hint403"_s} << false
                              << QStringList{failed, update, cookies_too} << QString();
    QTest::newRow("HTTP 403 with cookies")
        << QStringList{u"hint403"_s} << false << QStringList{failed, update} << u"firefox"_s;
    QTest::newRow("not a bot") << QStringList{u"hintbot"_s} << false
                               << QStringList{failed, update, sign_in} << QString();
    QTest::newRow("not a bot, a current tool")
        << QStringList{u"hintbot"_s} << true << QStringList{failed, sign_in} << QString();
    QTest::newRow("two signs in one entry")
        << QStringList{u"hintjs"_s} << false << QStringList{failed, deno, update} << QString();
    QTest::newRow("each hint once a run")
        << QStringList{u"hint403"_s, u"hintjs"_s, u"hint403"_s} << false
        << QStringList{failed, update, cookies_too, failed, deno, failed} << QString();
    QTest::newRow("a full disk, its error straight after a progress line")
        << QStringList{u"diskfull"_s} << true
        << QStringList{failed,
                       u"Hint: the disk is full: free some space in "_s + scratch_folder() + u'.'}
        << QString();
    QTest::newRow("unknown output")
        << QStringList{u"fail"_s} << false << QStringList{failed} << QString();
    QTest::newRow("a challenge not solved")
        << QStringList{u"hintchallenge"_s} << true
        << QStringList{failed, u"Hint: yt-dlp could not solve the video service's challenges"_s,
                       quality}
        << QString();
    QTest::newRow("a sign in an entry that succeeds")
        << QStringList{u"hintnsig"_s, u"fail"_s} << false
        << QStringList{u"✓ Successfully downloaded: "_s, failed} << QString();
    QTest::newRow("no such quality, version unknown or old")
        << QStringList{u"hintformat"_s} << false << QStringList{failed, update} << QString();
    QTest::newRow("no such quality from a current tool")
        << QStringList{u"hintformat"_s} << true << QStringList{failed, quality} << QString();
    // A current tool is refused for want of cookies.
    QTest::newRow("a current tool's 403, and deno")
        << QStringList{u"hint403"_s, u"hintjs"_s} << true
        << QStringList{failed, cookies, failed, deno, quality} << QString();
    QTest::newRow("cookies rotated away")
        << QStringList{u"hintexpired"_s} << true
        << QStringList{failed, u"Hint: the video service no longer takes these cookies"_s, sign_in}
        << QString();
    QTest::newRow("a Chromium browser's cookies on Windows")
        << QStringList{u"hintdpapi"_s} << true
        << QStringList{failed, u"Hint: yt-dlp can't read this browser's cookies"_s} << QString();
    QTest::newRow("no key from the keyring")
        << QStringList{u"hintkeyring"_s} << true
        << QStringList{failed, u"Hint: yt-dlp can't read this browser's cookies"_s, sign_in}
        << QString();
    QTest::newRow("a running browser's database")
        << QStringList{u"hintlocked"_s} << true
        << QStringList{failed, u"Hint: the browser keeps its cookies locked while it runs"_s}
        << QString();
    QTest::newRow("no profile of the browser")
        << QStringList{u"hintnoprofile"_s} << true
        << QStringList{failed, u"Hint: the browser chosen under \"Cookies from:\" has no profile"_s}
        << QString();
}

void TestFailureHints::hints()
{
    QFETCH(QStringList, modes);
    QFETCH(bool, current);
    QFETCH(QStringList, expected);
    QFETCH(QString, cookies);
    QStringList urls;
    for (const QString &mode : modes)
        urls.append(standin_url(mode));
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome = core::_download_videos(
            host, groups,
            {.urls = urls,
             .invocation = {
                 .tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL), .known_current = current},
                 .choices = {.folder = scratch_folder(), .cookies_browser = cookies}}}));

    QStringList seen;
    for (const QString &line : host.lines)
        if (line.startsWith(u"✗"_s) || line.startsWith(u"✓"_s) || line.startsWith(u"Hint:"_s))
            seen.append(line);
    QCOMPARE(seen.size(), expected.size());
    // The failed row says why, from the error on, wherever in its line it stood.
    for (const RecordingHost::State &change : host.entry_states)
        if (change.state == EntryState::failed)
            QVERIFY2(change.detail.startsWith(u"ERROR:"_s), qPrintable(change.detail));
    for (qsizetype i = 0; i < seen.size(); ++i)
        QVERIFY2(seen[i].startsWith(expected[i]), qPrintable(seen[i]));
}

QTEST_GUILESS_MAIN(TestFailureHints)
#include "test_failure_hints.moc"
