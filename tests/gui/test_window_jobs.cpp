#include "downloader_gui/window_jobs.h"

#include "process/tool_process.h"
#include "tests/support/bounded_run.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

// The window's jobs: each ends once, on the UI thread, with its result (its outcome and its
// value); a cancel ends that job's tools alone; once shut down, no ending reaches the window.
class TestWindowJobs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ends_once_on_the_ui_thread_data();
    void ends_once_on_the_ui_thread();
    void its_value_reaches_its_end();
    void cancel_ends_that_job_alone();
    void after_shut_down_nothing_reaches_the_window();
};

namespace {

struct Ending {
    int calls = 0;
    JobOutcome outcome = JobOutcome::window_gone;
    bool on_ui_thread = false;
};

WindowJobs::Ended<void> recorder(Ending &ending)
{
    return [&ending](JobResult<void> result) {
        ++ending.calls;
        ending.outcome = result.outcome;
        ending.on_ui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

// A job whose one tool waits until it is ended: its outcome is the tool's. Counts the tools
// that have started, for the test's thread to see.
WindowJobs::Body<void> waiting_tool(std::atomic<int> &started)
{
    return [&started](RunHost &, ProcessGroups &tools) -> JobResult<void> {
        ToolProcess tool(tools, ToolProcess::Channels::merged);
        if (tool.start(u"/bin/sh"_s, {u"-c"_s, u"exec sleep 30"_s})) {
            ++started;
            tool.wait_for_end(-1);
        }
        return {tool.outcome() == ToolOutcome::cancelled ? JobOutcome::cancelled
                                                         : JobOutcome::failed};
    };
}

} // namespace

void TestWindowJobs::ends_once_on_the_ui_thread_data()
{
    QTest::addColumn<int>("outcome");
    QTest::newRow("done") << int(JobOutcome::done);
    QTest::newRow("failed") << int(JobOutcome::failed);
    QTest::newRow("cancelled") << int(JobOutcome::cancelled);
}

void TestWindowJobs::ends_once_on_the_ui_thread()
{
    QFETCH(int, outcome);
    Bridge bridge;
    WindowJobs jobs(bridge);
    Ending ending;
    jobs.start<void>(
        std::make_unique<RecordingHost>(),
        [outcome](RunHost &host, ProcessGroups &) {
            host.log(u"working"_s);
            return JobResult<void>{JobOutcome(outcome)};
        },
        recorder(ending));
    QTRY_COMPARE(ending.calls, 1);
    QCOMPARE(int(ending.outcome), outcome);
    QVERIFY(ending.on_ui_thread);
    jobs.join_all();
    QCoreApplication::processEvents();
    QCOMPARE(ending.calls, 1);
}

// A list, as a listing's entries come: whole, with the outcome, on the UI thread.
void TestWindowJobs::its_value_reaches_its_end()
{
    Bridge bridge;
    WindowJobs jobs(bridge);
    const QStringList entries{u"https://a"_s, u"https://b"_s};
    int calls = 0;
    JobResult<QStringList> got;
    bool on_ui_thread = false;
    jobs.start<QStringList>(
        std::make_unique<RecordingHost>(),
        [entries](RunHost &, ProcessGroups &) {
            return JobResult<QStringList>{JobOutcome::failed, entries};
        },
        [&](JobResult<QStringList> result) {
            ++calls;
            got = result;
            on_ui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(got.outcome, JobOutcome::failed);
    QCOMPARE(got.value, entries);
    QVERIFY(on_ui_thread);
    jobs.join_all();
}

void TestWindowJobs::cancel_ends_that_job_alone()
{
    Bridge bridge;
    WindowJobs jobs(bridge);
    Ending first_ending;
    Ending second_ending;
    std::atomic<int> started = 0;
    const WindowJobs::Id first = jobs.start<void>(std::make_unique<RecordingHost>(),
                                                  waiting_tool(started), recorder(first_ending));
    const WindowJobs::Id second = jobs.start<void>(std::make_unique<RecordingHost>(),
                                                   waiting_tool(started), recorder(second_ending));
    QVERIFY(first != second);
    // Both tools have started before either is cancelled.
    QTRY_COMPARE(started.load(), 2);

    jobs.cancel(first);
    QTRY_COMPARE(first_ending.calls, 1);
    QCOMPARE(first_ending.outcome, JobOutcome::cancelled);
    // The second's tool, ended here and not by a cancel, ends it as cancelled only if the
    // first's cancel reached its set too, whenever that took effect.
    QCOMPARE(kill_running_children().size(), 1);
    QTRY_COMPARE(second_ending.calls, 1);
    QCOMPARE(second_ending.outcome, JobOutcome::failed);

    // An ended job is left alone.
    jobs.cancel(first);
    jobs.cancel(second);
    QCoreApplication::processEvents();
    QCOMPARE(first_ending.calls, 1);
    QCOMPARE(second_ending.calls, 1);
}

void TestWindowJobs::after_shut_down_nothing_reaches_the_window()
{
    Bridge bridge;
    Ending ending;
    std::atomic<int> started = 0;
    {
        WindowJobs jobs(bridge);
        jobs.start<void>(std::make_unique<RecordingHost>(), waiting_tool(started),
                         recorder(ending));
        QTRY_COMPARE(started.load(), 1);
        jobs.shut_down();
        QVERIFY(bridge.is_closed());
        VERIFY_ENDS_WITHIN(run_limit_ms, jobs.join_all());
    }
    QCoreApplication::processEvents();
    QCOMPARE(ending.calls, 0);
}

QTEST_GUILESS_MAIN(TestWindowJobs)
#include "test_window_jobs.moc"
