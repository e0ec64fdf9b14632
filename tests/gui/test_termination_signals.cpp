#include "tests/support/processes.h"
#include "tests/support/standin.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// The program ended by a signal during a download: nothing of the tool may be left running.
class TestTerminationSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void no_tool_outlives_the_program_data();
    void no_tool_outlives_the_program();
};

void TestTerminationSignals::no_tool_outlives_the_program_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("mode");    // what the stand-in does: see its modes
    QTest::addColumn<QString>("running"); // the line it prints once it runs as it should
    QTest::addColumn<int>("pids");        // how many processes it reports by then

    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        const QByteArray name = signal == SIGTERM  ? "SIGTERM"
                                : signal == SIGINT ? "SIGINT"
                                : signal == SIGHUP ? "SIGHUP"
                                                   : "SIGKILL";
        QTest::addRow("%s, tool waiting", name.constData())
            << signal << u"hang"_s << u"started"_s << 2;
        QTest::addRow("%s, ffmpeg under the tool", name.constData())
            << signal << u"merging"_s << u"[Merger] Merging formats into"_s << 2;
        // Until the program has read the announcement, the step is unknown to it.
        QTest::addRow("%s, mid-conversion", name.constData())
            << signal << u"hang-convert"_s << u"[VideoConvertor]"_s << 1;
        // The first video of a playlist done, the program dies during the second.
        QTest::addRow("%s, the next video of a playlist", name.constData())
            << signal << u"listhang"_s << u"started"_s << 1;
    }
}

void TestTerminationSignals::no_tool_outlives_the_program()
{
    QFETCH(int, signal);
    QFETCH(QString, mode);
    QFETCH(QString, running);
    QFETCH(int, pids);

    QTemporaryDir dir;
    QTemporaryDir folder;
    QTemporaryDir temporary; // the program's temporary folder, where its run keeps its records
    const QString pid_file = dir.filePath(u"pids"_s);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STANDIN_PID_FILE"_s, pid_file);
    environment.insert(u"TMPDIR"_s, temporary.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WINDOW_UNDER_SIGNALS),
                  {QStringLiteral(STANDIN_TOOL), standin_url(mode), folder.path(), u"720"_s});
    QVERIFY(program.waitForStarted());
    const QString not_running = wait_for_log_line(program, running, 20000);
    QVERIFY2(not_running.isEmpty(), qPrintable(not_running));
    QCOMPARE(pids_in(pid_file).size(), pids);

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    if (signal == SIGKILL) {
        QVERIFY(program.waitForFinished(2000));
        // No handler sees SIGKILL: the tool's watchdog ends the tool's group instead.
    } else {
        // Closed as by the user: the loop ends, the tool is ended, the program exits.
        QVERIFY(program.waitForFinished(2000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
    for (const qint64 pid : pids_in(pid_file))
        QTRY_VERIFY_WITH_TIMEOUT(!process_exists(pid), wait_limit_ms);
    // The run's records go with it, after SIGKILL by the watchdog.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(temporary.path()).entryList({u"velsamo-downloader-*"_s}),
                              QStringList(), wait_limit_ms);
    if (mode == u"hang-convert") {
        // After SIGKILL the watchdog removes it, once the tool is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder.filePath(u".velsamo-partial/x.mp4"_s)),
                                 wait_limit_ms);
        QVERIFY2(QFileInfo::exists(folder.filePath(u".velsamo-partial/x.f1.webm.part"_s)),
                 "a partial download stays for resuming");
    }
    if (mode == u"listhang") {
        const QStringList done = QDir(folder.path()).entryList({u"*one*.mp4"_s}, QDir::Files);
        QVERIFY2(done.size() == 1, "the video that finished stays");
        // The records are gone above: a watchdog removes its unfinished file before them.
        QVERIFY(QFileInfo(folder.filePath(done.first())).size() > 0);
    }
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "test_termination_signals.moc"
