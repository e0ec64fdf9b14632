#include "jobs/version_check.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin_pids.h"
#include "tests/support/waits.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Asking the yt-dlp in use for its version, and what is logged of the answer.
class TestVersionCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void asking_the_tool_data();
    void asking_the_tool();
    void the_real_tool();
};

namespace {
// Fixed, so that ages don't change with the day the tests run: 2025.01.02 is 365 days before
// 2026.01.02, and that is 348 before this date, giving the 713 in the rows.
const QDate today(2026, 12, 16);
}

void TestVersionCheck::asking_the_tool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("version"); // what the stand-in answers
    QTest::addColumn<bool>("current");       // done: current, with its runtime
    QTest::addColumn<QString>("logged");     // a part of the one line logged; empty: nothing
    QTest::addColumn<QString>("answered");   // the check's value: the tool's answer, if any

    const QString standin = QStringLiteral(STANDIN_TOOL);
    // Six days old at the fixed date. The rows hold 6 days to be current and 713 to be old; the
    // limit in between isn't pinned here.
    QTest::newRow("current") << standin << "2026.12.10"_ba << true << QString() << u"2026.12.10"_s;
    // A nightly build is named, and judged by its day as a release is.
    QTest::newRow("a current nightly build")
        << standin << "2026.12.10.232512"_ba << true << u"yt-dlp 2026.12.10.232512, nightly build"_s
        << u"2026.12.10.232512"_s;
    QTest::newRow("an old nightly build")
        << standin << "2025.01.02.232512"_ba << false
        << u"Warning: yt-dlp 2025.01.02.232512, nightly build, is 713 days old"_s
        << u"2025.01.02.232512"_s;
    QTest::newRow("old") << standin << "2025.01.02"_ba << false
                         << u"Warning: yt-dlp 2025.01.02 is 713 days old"_s << u"2025.01.02"_s;
    QTest::newRow("fails")
        << standin << "fail"_ba << false
        << u"could not be run for its version (ImportError: no module named yt_dlp)"_s << QString();
    // The 0.3 seconds is the 300 passed in asking_the_tool(), as text; change both together.
    QTest::newRow("hangs")
        << standin << "hang"_ba << false
        << u"could not be run for its version (it gave no answer within 0.3 seconds)"_s
        << QString();
    QTest::newRow("missing") << u"/nonexistent/yt-dlp"_s << QByteArray() << false
                             << u"could not be run for its version"_s << QString();
}

void TestVersionCheck::asking_the_tool()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, version);
    QFETCH(bool, current);
    QFETCH(QString, logged);
    QFETCH(QString, answered);
    StandinPids pids;
    qputenv("STANDIN_VERSION", version);
    RecordingHost host;
    ProcessGroups groups;
    JobResult<QString> checked;
    VERIFY_ENDS_WITHIN(run_limit_ms, checked = core::_check_tool_version(
                                         host, groups, {.yt_dlp_path = tool}, today, true, 300));
    // Removed before the comparisons, because a failing QCOMPARE returns at once and would leave
    // it set for the next test.
    qunsetenv("STANDIN_VERSION");
    // An old version also counts as failed, yet its value is still the version; the value is empty
    // only in the rows where the tool gave none.
    QCOMPARE(checked.outcome, current ? JobOutcome::done : JobOutcome::failed);
    QCOMPARE(checked.value, answered);
    if (logged.isEmpty()) {
        QCOMPARE(host.lines, QStringList());
    } else {
        QCOMPARE(host.lines.size(), 1);
        QVERIFY2(host.lines.first().startsWith(current ? u"yt-dlp "_s : u"Warning: yt-dlp "_s) &&
                     host.lines.first().contains(logged),
                 qPrintable(host.lines.first()));
    }
    QTRY_VERIFY(pids.all_gone());
}

void TestVersionCheck::the_real_tool()
{
    RecordingHost host;
    ProcessGroups groups;
    // Debian 12's yt-dlp, a release of 2023, by its path: a current one may come first on
    // the PATH.
    const QString debian = u"/usr/bin/yt-dlp"_s;
    if (!QFileInfo(debian).isExecutable())
        QSKIP("Debian's yt-dlp is not installed at /usr/bin/yt-dlp");
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome =
            core::_check_tool_version(host, groups, {.yt_dlp_path = debian}, today, true).outcome);
    QCOMPARE(host.lines.size(), 1);
    // Even the last day of 2023 is 1081 days before the fixed date, so such a release must be
    // warned about.
    QVERIFY2(host.lines.first().startsWith(u"Warning: yt-dlp 2023."_s),
             qPrintable(host.lines.first()));
}

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "test_version_check.moc"
