#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin_pids.h"
#include "tool/tool_version.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Which yt-dlp the program runs, and whether it is current enough to work.
class TestToolVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void the_rule_data();
    void the_rule();
    void asking_the_tool_data();
    void asking_the_tool();
    void the_real_tool();
};

namespace {
// The ages written out in the rows are counted from this day: from 2026.09.16 to 2026.12.16 is 91
// days. Moving it means working out those numbers again.
const QDate today(2026, 12, 16);
}

void TestToolVersion::the_rule_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("runtime");    // a deno at hand
    QTest::addColumn<QString>("warning"); // empty: none; else a part of it

    QTest::newRow("today") << u"2026.12.16\n"_s << true << QString();
    QTest::newRow("89 days old") << today.addDays(-89).toString(u"yyyy.MM.dd"_s) << true
                                 << QString();
    // The limit itself still passes: 90 days gives no warning, 91 days gives the first one.
    QTest::newRow("90 days old") << today.addDays(-90).toString(u"yyyy.MM.dd"_s) << true
                                 << QString();
    QTest::newRow("91 days old") << today.addDays(-91).toString(u"yyyy.MM.dd"_s) << true
                                 << u"Warning: yt-dlp 2026.09.16 is 91 days old"_s;
    QTest::newRow("Debian 12's") << u"2023.03.04"_s << true
                                 << u"Warning: yt-dlp 2023.03.04 is 1383 days old"_s;
    QTest::newRow("current nightly") << u"2026.12.01.232541"_s << true << QString();
    // The fourth part of a nightly's version plays no role in its age, which runs from 2026.08.19
    // and is 119 days, but the warning repeats the version in full.
    QTest::newRow("old nightly") << u"2026.08.19.232541"_s << true
                                 << u"Warning: yt-dlp 2026.08.19.232541 is 119 days old"_s;
    QTest::newRow("garbage") << u"Usage: foo [OPTIONS]"_s << true
                             << u"Warning: yt-dlp answered no version (\"Usage: foo [OPTIONS]\")"_s;
    QTest::newRow("empty") << QString() << true << u"Warning: yt-dlp answered no version (\"\")"_s;
    // The answer has the form of a version, but February has no 30th, so it is treated like any
    // other text that is no date.
    QTest::newRow("no such day") << u"2023.02.30"_s << true << u"answered no version"_s;
    // Since 2025.11.12 yt-dlp needs deno for the video service: a current one without it is
    // warned of; an old one's age says more.
    QTest::newRow("current, no runtime")
        << u"2026.12.16"_s << false << u"Warning: yt-dlp 2026.12.16 needs a JavaScript runtime"_s;
    // Both reasons to warn apply here; the age is the one expected in the text.
    QTest::newRow("Debian 12's, no runtime")
        << u"2023.03.04"_s << false << u"Warning: yt-dlp 2023.03.04 is 1383 days old"_s;
}

void TestToolVersion::the_rule()
{
    QFETCH(QString, answer);
    QFETCH(bool, runtime);
    QFETCH(QString, warning);
    const QString said = version_warning(answer, today, runtime);
    if (warning.isEmpty()) {
        QCOMPARE(said, QString());
    } else {
        // The rows hold only a part of the text, so the beginning is checked apart from it. The
        // whole text is printed on failure, as the comparison alone would say only "false".
        QVERIFY2(said.startsWith(u"Warning: "_s) && said.contains(warning), qPrintable(said));
        QVERIFY(said.contains(u"Getting a current yt-dlp"_s));
    }
}

void TestToolVersion::asking_the_tool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("version"); // what the stand-in answers
    QTest::addColumn<QString>("logged");     // a part of the one line logged; empty: nothing

    // STANDIN_TOOL is a macro that has to be defined as a string literal when this is compiled.
    const QString standin = QStringLiteral(STANDIN_TOOL);
    QTest::newRow("current") << standin << "2026.12.10"_ba << QString();
    QTest::newRow("old") << standin << "2025.01.02"_ba << u"yt-dlp 2025.01.02 is 713 days old"_s;
    QTest::newRow("fails")
        << standin << "fail"_ba
        << u"could not be run for its version (ImportError: no module named yt_dlp)"_s;
    // The 0.3 seconds are the 300 that asking_the_tool passes as its last argument; the two have
    // to change together.
    QTest::newRow("hangs")
        << standin << "hang"_ba
        << u"could not be run for its version (it gave no answer within 0.3 seconds)"_s;
    // Nothing can be started at this path, so the version column has no effect. Only the common
    // part of the message is compared, not the reason that follows it.
    QTest::newRow("missing") << u"/nonexistent/yt-dlp"_s << QByteArray()
                             << u"could not be run for its version"_s;
}

void TestToolVersion::asking_the_tool()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, version);
    QFETCH(QString, logged);
    StandinPids pids;
    qputenv("STANDIN_VERSION", version);
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms, host.outcome = core::_check_tool_version(host, groups, tool,
                                                                              today, true, 300));
    qunsetenv("STANDIN_VERSION");
    // A warning of any kind, an old version as much as a tool that can't be run, makes the outcome
    // "failed"; "done" goes with an empty log.
    QCOMPARE(host.outcome, logged.isEmpty() ? JobOutcome::done : JobOutcome::failed);
    if (logged.isEmpty()) {
        QCOMPARE(host.lines, QStringList());
    } else {
        QCOMPARE(host.lines.size(), 1);
        QVERIFY2(host.lines.first().startsWith(u"Warning: yt-dlp "_s) &&
                     host.lines.first().contains(logged),
                 qPrintable(host.lines.first()));
    }
    // Matters most for the "hangs" row, where the tool has to be ended for it. A process may take
    // a moment to disappear, so this is tried repeatedly.
    QTRY_VERIFY(pids.all_gone());
}

void TestToolVersion::the_real_tool()
{
    RecordingHost host;
    ProcessGroups groups;
    // Debian 12's yt-dlp, a release of 2023, by its path: a current one may come first on
    // the PATH.
    const QString debian = u"/usr/bin/yt-dlp"_s;
    if (!QFileInfo(debian).isExecutable())
        QSKIP("Debian's yt-dlp is not installed at /usr/bin/yt-dlp");
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_check_tool_version(host, groups, debian, today, true));
    QCOMPARE(host.lines.size(), 1);
    QVERIFY2(host.lines.first().startsWith(u"Warning: yt-dlp 2023."_s),
             qPrintable(host.lines.first()));
}

QTEST_GUILESS_MAIN(TestToolVersion)
#include "test_tool_version.moc"
