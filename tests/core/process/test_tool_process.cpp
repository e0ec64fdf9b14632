/*
 * Runs real shell commands and checks which outcome each way of ending them leaves behind, and how
 * ending a set of processes reaches the tools and the sets nested in it. The table test covers one
 * tool in one set; the other two build a parent set with child sets and end one or the other.
 * Waits on the tools run under a time limit, so a tool that fails to end fails the test instead of
 * hanging it.
 */
#include "process/process_groups.h"
#include "process/tool_process.h"
#include "tests/support/bounded_run.h"
#include "tests/support/waits.h"

#include <QTest>

using namespace Qt::StringLiterals;

// How an invocation ends, as the value its callers decide by, and the sets it runs in.
class TestToolProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void an_ended_set_refuses_new_tools_while_its_parent_goes_on();
    void ending_the_parent_ends_every_nested_set_s_tools();
};

namespace {

// What the test does once the tool was started: wait without limit, give up after a short wait and
// end it, end the whole set, or end this one tool directly.
enum class Then { wait, wait_briefly, end_set, end_here };

} // namespace

void TestToolProcess::outcomes_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("then");
    QTest::addColumn<int>("outcome");

    const QString sh = u"/bin/sh"_s;
    QTest::newRow("exit 0") << sh << u"exit 0"_s << int(Then::wait) << int(ToolOutcome::succeeded);
    QTest::newRow("exit 3") << sh << u"exit 3"_s << int(Then::wait) << int(ToolOutcome::failed);
    // The shell kills itself here, which reads as killed just as when the owner ends the tool.
    QTest::newRow("a signal of its own")
        << sh << u"kill -9 $$"_s << int(Then::wait) << int(ToolOutcome::killed);
    QTest::newRow("no such program")
        << u"/nonexistent/tool"_s << QString() << int(Then::wait) << int(ToolOutcome::not_started);
    // The same sleeping script serves three rows. Only the way it is stopped differs, so the
    // outcome must come from the stop and not from the exit status.
    QTest::newRow("out of time") << sh << u"sleep 30"_s << int(Then::wait_briefly)
                                 << int(ToolOutcome::timed_out);
    QTest::newRow("its set ended")
        << sh << u"sleep 30"_s << int(Then::end_set) << int(ToolOutcome::cancelled);
    QTest::newRow("ended by its owner")
        << sh << u"sleep 30"_s << int(Then::end_here) << int(ToolOutcome::killed);
    // However late the stop comes, a program that ended by itself ended its own way.
    QTest::newRow("its set ended after it exited")
        << sh << u"exit 0"_s << int(Then::end_set) << int(ToolOutcome::succeeded);
}

void TestToolProcess::outcomes()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(int, then);
    QFETCH(int, outcome);

    ProcessGroups groups;
    // The tool refers to the set, so the set is declared first and destroyed last.
    ToolProcess tool(groups, ToolProcess::Channels::merged);
    QCOMPARE(tool.outcome(), ToolOutcome::running);
    // A program that cannot be started must make start() return false, and the wait that follows
    // must still return true at once rather than block.
    VERIFY_ENDS_WITHIN(run_limit_ms, {
        const bool started = tool.start(program, {u"-c"_s, script});
        QCOMPARE(started, outcome != int(ToolOutcome::not_started));
        switch (Then(then)) {
        case Then::wait:
            QVERIFY(tool.wait_for_end(-1));
            break;
        case Then::wait_briefly:
            // The expired wait is what turns the end() after it into timed_out; the end_here case
            // calls end() without one and gets killed.
            QVERIFY(!tool.wait_for_end(100));
            tool.end();
            break;
        case Then::end_set:
            // For the "exit 0" row the shell must be gone before the set is ended, or the stop
            // could overtake it and the row would give either result. Polling with a zero timeout
            // waits for that, after the output has been drained.
            if (script.startsWith(u"exit"))
                QTRY_VERIFY(!tool.wait_for_output() && tool.wait_for_end(0));
            groups.end_all();
            tool.wait_for_end(-1);
            break;
        case Then::end_here:
            tool.end();
            break;
        }
    });
    QCOMPARE(int(tool.outcome()), outcome);
}

void TestToolProcess::an_ended_set_refuses_new_tools_while_its_parent_goes_on()
{
    ProcessGroups window;
    ProcessGroups job(window);
    ToolProcess running(job, ToolProcess::Channels::merged);
    QVERIFY(running.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 30"_s}));
    // Ending the nested set cancels the tool already running in it, and from then on the set takes
    // no new ones.
    job.end_all();
    VERIFY_ENDS_WITHIN(run_limit_ms, QVERIFY(running.wait_for_end(-1)));
    QCOMPARE(running.outcome(), ToolOutcome::cancelled);

    ToolProcess refused(job, ToolProcess::Channels::merged);
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       QVERIFY(!refused.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 30"_s})));
    // The refusal reads as cancelled, not as not_started, so a caller can tell it from a missing
    // program.
    QCOMPARE(refused.outcome(), ToolOutcome::cancelled);

    QVERIFY(!window.ending());
    // A fresh set under the same parent still runs tools, so ending one job does not use up its
    // parent.
    ProcessGroups next_job(window);
    ToolProcess next(next_job, ToolProcess::Channels::merged);
    QVERIFY(next.start(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s}));
    VERIFY_ENDS_WITHIN(run_limit_ms, QVERIFY(next.wait_for_end(-1)));
    QCOMPARE(next.outcome(), ToolOutcome::succeeded);
}

void TestToolProcess::ending_the_parent_ends_every_nested_set_s_tools()
{
    ProcessGroups window;
    ProcessGroups first(window);
    ProcessGroups second(window);
    ToolProcess a(first, ToolProcess::Channels::merged);
    ToolProcess b(second, ToolProcess::Channels::merged);
    QVERIFY(a.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 30"_s}));
    QVERIFY(b.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 30"_s}));
    window.end_all();
    VERIFY_ENDS_WITHIN(run_limit_ms, QVERIFY(a.wait_for_end(-1) && b.wait_for_end(-1)));
    // The window closing is no cancel of the job's own: it has no one left to tell.
    QCOMPARE(a.outcome(), ToolOutcome::killed);
    QCOMPARE(b.outcome(), ToolOutcome::killed);
    // The end of the parent also closes its nested sets to new tools, though end_all() was not
    // called on them.
    ToolProcess late(first, ToolProcess::Channels::merged);
    VERIFY_ENDS_WITHIN(run_limit_ms, QVERIFY(!late.start(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s})));
}

QTEST_GUILESS_MAIN(TestToolProcess)
#include "test_tool_process.moc"
