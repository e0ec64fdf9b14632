#include "tests/support/processes.h"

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
    QTest::addColumn<QString>("mode"); // the stand-in's child: a sleep, or ffmpeg at work

    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        const QByteArray name = signal == SIGTERM  ? "SIGTERM"
                                : signal == SIGINT ? "SIGINT"
                                : signal == SIGHUP ? "SIGHUP"
                                                   : "SIGKILL";
        QTest::addRow("%s, tool waiting", name.constData()) << signal << u"hang"_s;
        QTest::addRow("%s, ffmpeg under the tool", name.constData()) << signal << u"merging"_s;
    }
}

void TestTerminationSignals::no_tool_outlives_the_program()
{
    QFETCH(int, signal);
    QFETCH(QString, mode);

    QTemporaryDir dir;
    const QString pid_file = dir.filePath(u"pids"_s);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STANDIN_PID_FILE"_s, pid_file);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(WINDOW_UNDER_SIGNALS), {mode});
    QVERIFY(program.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(pids_in(pid_file).size(), 2, 20000);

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
        QTRY_VERIFY_WITH_TIMEOUT(!process_exists(pid), 5000);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "test_termination_signals.moc"
