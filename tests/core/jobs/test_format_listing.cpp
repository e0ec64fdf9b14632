#include "jobs/format_listing.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/waits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

class TestFormatListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void hanging_tool_is_killed_after_the_limit();
    void a_listing_cancelled_by_its_job_ends_at_once_saying_nothing();
    void missing_tool();
    void a_runtime_goes_to_a_tool_that_takes_one_data();
    void a_runtime_goes_to_a_tool_that_takes_one();
    void a_failure_gets_the_hints_of_a_download_data();
    void a_failure_gets_the_hints_of_a_download();
};

void TestFormatListing::answers_data()
{
    QTest::addColumn<QString>("mode");
    // One item may hold several lines of text: a whole listing with its line breaks is a single
    // item.
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("listing, CR LF and bare CR turned into LF")
        << u"listing"_s << QStringList{u"Available formats:"_s, u"ID  EXT\n0   mp4\n1   webm\n"_s};
    // A pipe holds only a limited amount. If standard error were not drained while the listing is
    // awaited, the tool would block on writing and not get as far as its standard output.
    QTest::newRow("megabytes on standard error first")
        << u"stderrflood"_s << QStringList{u"Available formats:"_s, u"ID  EXT\n0   mp4\n"_s};
    // Both error lines arrive in one item behind a single prefix.
    QTest::newRow("exit 1 shows the whole error text")
        << u"listfail"_s << QStringList{u"Error fetching formats: ERROR: first\nERROR: second\n"_s};
    // Bytes that are not UTF-8 turn the whole answer into one error naming the stream and the
    // offset, with no header and no part of a listing before it.
    QTest::newRow("invalid UTF-8 on standard output")
        << u"badstdout"_s
        << QStringList{u"Error: invalid UTF-8 in the tool's standard output at byte offset 3"_s};
    QTest::newRow("invalid UTF-8 on standard error")
        << u"badstderr"_s
        << QStringList{u"Error: invalid UTF-8 in the tool's standard error at byte offset 6"_s};
    QTest::newRow("the URL comes after --")
        << u"args"_s
        << QStringList{u"Available formats:"_s,
                       u"arg: --ignore-config\narg: --no-update\narg: -F\narg: --\narg: %1\n"_s.arg(
                           standin_url(u"args"_s))};
}

void TestFormatListing::answers()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, lines);
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_fetch_formats(
                                          host, groups,
                                          {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL)}},
                                          standin_url(mode))
                                          .outcome);
    QCOMPARE(host.lines, lines);
    // The table needs no column for the outcome: lines that open with the header mean done, others
    // mean failed.
    QCOMPARE(host.outcome,
             lines.first() == u"Available formats:" ? JobOutcome::done : JobOutcome::failed);
    // The window says "Ready to download" once the listing has ended.
    QCOMPARE(host.statuses, QStringList());
}

void TestFormatListing::hanging_tool_is_killed_after_the_limit()
{
    StandinPids pids;
    RecordingHost host;
    ProcessGroups groups;
    // The trailing 300 sets the listing's own limit for this run, so the test does not have to sit
    // through the default one.
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_fetch_formats(
                                          host, groups,
                                          {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL)}},
                                          standin_url(u"hang"_s), 300)
                                          .outcome);
    QCOMPARE(host.lines, QStringList{u"Timeout: Failed to fetch formats"_s});
    QCOMPARE(host.outcome, JobOutcome::failed);
    // The tool has a child, and killing the tool alone would leave that child running. Both may
    // take a moment to disappear after the call returns, hence the retrying check.
    QCOMPARE(pids.pids().size(), 2);
    QTRY_VERIFY(pids.all_gone());
}

void TestFormatListing::a_listing_cancelled_by_its_job_ends_at_once_saying_nothing()
{
    StandinPids pids;
    RecordingHost host;
    ProcessGroups program;
    // The job's groups are built on the program's, and the checks at the end see that ending the
    // one leaves the other open.
    ProcessGroups job(program);
    // The listing blocks, so it gets its own thread and this one does the cancelling. The host is
    // not read here until join has returned, which keeps the two threads from using it at once.
    std::thread body([&] {
        host.outcome = core::_fetch_formats(
                           host, job, {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL)}},
                           standin_url(u"hang"_s))
                           .outcome;
    });
    // The tool and its child run; then the job, and only it, is cancelled.
    QTRY_COMPARE(pids.pids().size(), 2);
    // Waiting for both processes first makes sure that the cancel meets a running tool and not a
    // listing still about to start.
    job.end_all();
    body.join();
    QCOMPARE(host.outcome, JobOutcome::cancelled);
    // A timeout writes a line, a cancel does not.
    QCOMPARE(host.lines, QStringList());
    QVERIFY(!program.closed());
    QTRY_VERIFY(pids.all_gone());
}

void TestFormatListing::missing_tool()
{
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome =
            core::_fetch_formats(host, groups, {.tools = {.yt_dlp_path = u"/nonexistent/yt-dlp"_s}},
                                 standin_url(u"ok"_s))
                .outcome);
    // A tool that cannot be started gives one line and no header.
    QCOMPARE(host.lines.size(), 1);
    // The reason's wording is left open. The prefix with its space has 7 characters, so a size
    // above 12 asks for at least 6 more, and a bare prefix fails.
    QVERIFY2(host.lines.first().startsWith(u"Error: "_s) && host.lines.first().size() > 12,
             qPrintable(host.lines.first()));
    QCOMPARE(host.outcome, JobOutcome::failed);
}

// The service's formats need the runtime as much as a download does.
void TestFormatListing::a_runtime_goes_to_a_tool_that_takes_one_data()
{
    QTest::addColumn<QString>("checked");   // what the version check had heard; empty: nothing yet
    QTest::addColumn<QByteArray>("answer"); // what the tool answers when the listing asks
    QTest::addColumn<QStringList>("arguments");

    const QString url = standin_url(u"args"_s);
    // The runtime's option and its value, deno: with the path, stand among the options before -F.
    // The two lists differ in nothing else.
    const QStringList with{u"--ignore-config"_s,
                           u"--no-update"_s,
                           u"--js-runtimes"_s,
                           u"deno:/opt/deno"_s,
                           u"-F"_s,
                           u"--"_s,
                           url};
    const QStringList without{u"--ignore-config"_s, u"--no-update"_s, u"-F"_s, u"--"_s, url};
    // The tool's answer is left empty here and in the next row, so the choice has to come from the
    // version already known.
    QTest::newRow("a current tool") << u"2026.08.19"_s << QByteArray() << with;
    QTest::newRow("Debian's, which would fail on the option")
        << u"2023.03.04"_s << QByteArray() << without;
    // The other way round: no version is known, and the tool's answer has to lead to the same
    // arguments as in the first row.
    QTest::newRow("before the check has answered: the listing asks")
        << QString() << QByteArray("2026.08.19") << with;
}

void TestFormatListing::a_runtime_goes_to_a_tool_that_takes_one()
{
    QFETCH(QString, checked);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, arguments);
    qputenv("STANDIN_VERSION", answer);
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome = core::_fetch_formats(host, groups,
                                            {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL),
                                                       .yt_dlp_version = checked,
                                                       .deno_path = u"/opt/deno"_s}},
                                            standin_url(u"args"_s))
                           .outcome);
    // Unset before the first comparison, because a failing QCOMPARE returns at once and the
    // variable would stay set for the rows and tests that follow.
    qunsetenv("STANDIN_VERSION");
    QCOMPARE(host.outcome, JobOutcome::done);
    // join puts the prefix only between the items, so the first one needs its own in front.
    QCOMPARE(host.lines.last(), u"arg: "_s + arguments.join(u"\narg: "_s) + u'\n');
}

// What a release printed on standard error when it could not list the formats (the stand-in
// plays its transcript): the hints a download would get, and the notice's offer.
void TestFormatListing::a_failure_gets_the_hints_of_a_download_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("in_use"); // the version the check found current
    QTest::addColumn<int>("offer");      // ToolOffer
    QTest::addColumn<QString>("hint");   // the first hint's start; empty: none

    // This row and the next differ in the build in use: from a current stable release the offer
    // goes on to the nightly build, from a nightly build it is the current one.
    QTest::newRow("the service changed, a current release")
        << u"service-no-player"_s << u"2026.12.08"_s << int(ToolOffer::nightly)
        << u"Hint: yt-dlp 2026.12.08 is a recent stable release"_s;
    QTest::newRow("the service changed, a current nightly build")
        << u"service-challenge"_s << u"2026.12.16.232512"_s << int(ToolOffer::current)
        << u"Hint: yt-dlp 2026.12.16.232512, nightly build, could not read this video"_s;
    // Another build would not sign the user in, so there is a hint but no offer.
    QTest::newRow("the bot check")
        << u"service-bot-check"_s << u"2026.12.08"_s << int(ToolOffer::none)
        << u"Hint: the video service wants a signed-in user"_s;
    // Neither a hint nor an offer is expected, so the error has to stand alone.
    QTest::newRow("a private video")
        << u"service-private"_s << u"2026.12.08"_s << int(ToolOffer::none) << QString();
}

void TestFormatListing::a_failure_gets_the_hints_of_a_download()
{
    QFETCH(QString, scenario);
    QFETCH(QString, in_use);
    QFETCH(int, offer);
    QFETCH(QString, hint);
    RecordingHost host;
    ProcessGroups groups;
    JobResult<ToolOffer> listed;
    // known_current marks the version as up to date, which keeps out the hint about an old tool.
    // The playlist listing's bot check runs without it and does get that hint.
    VERIFY_ENDS_WITHIN(run_limit_ms, listed = core::_fetch_formats(
                                         host, groups,
                                         {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL),
                                                    .yt_dlp_version = in_use,
                                                    .known_current = true}},
                                         standin_url(scenario)));
    QCOMPARE(listed.outcome, JobOutcome::failed);
    const QString log = host.lines.join(u'\n');
    QVERIFY2(host.lines.first().startsWith(u"Error fetching formats: "_s) &&
                 host.lines.first().contains(u"ERROR: [youtube] "_s),
             qPrintable(log));
    // The whole error text is one item, so the size is 1, or 2 with a hint. A second hint would
    // fail the test as well.
    QCOMPARE(host.lines.size(), hint.isEmpty() ? 1 : 2);
    if (!hint.isEmpty())
        QVERIFY2(host.lines.last().startsWith(hint), qPrintable(log));
    QCOMPARE(int(listed.value), offer);
}

QTEST_GUILESS_MAIN(TestFormatListing)
#include "test_format_listing.moc"
