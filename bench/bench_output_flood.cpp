// How fast the tool's output reaches the log and the bar, against a bare blocking hand-over
// to the UI thread and a plain reader of the same pipe; and how long the UI thread stalls.
#include "downloader_gui/bridge.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include "bench/heartbeat.h"
#include "bench/median.h"
#include "bench/plain_reader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int line_count = 200000;
constexpr int pairs = 5;

double window_run_seconds(qint64 &longest_stall_ms)
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    gui.tools.yt_dlp_path = QStringLiteral(FLOOD_TOOL);
    gui.url_var.set(QStringLiteral("https://www.youtube.com/watch?v=flood"));
    gui.download_folder.set(QDir::tempPath());
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    closer.start();

    QElapsedTimer clock;
    clock.start();
    const Heartbeat heartbeat;
    gui.start_download();
    // Sleeps between events as the program's own loop does; the run's last step clears the flag.
    while (gui.is_downloading)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The last frame's lines count too. The log keeps about a progress line a second, the
    // bar takes every one: it is the bar that must have seen the last.
    gui.form.log_text->show_waiting_lines();
    const double seconds = clock.nsecsElapsed() / 1e9;
    longest_stall_ms = heartbeat.longest_ms();
    if (gui.progress_var.get() < 100.0)
        std::fprintf(stderr, "the bar stopped at %.1f%%\n", gui.progress_var.get());
    return seconds;
}

double bare_hand_over_seconds()
{
    Bridge bridge;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    // It beats in the baseline too, so that both runs share the same event loop.
    const Heartbeat heartbeat;
    std::thread worker([&] {
        for (int i = 0; i < line_count; ++i)
            bridge.call([] {});
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    const double seconds = clock.nsecsElapsed() / 1e9;
    bridge.close();
    return seconds;
}

double plain_reader_seconds()
{
    QElapsedTimer clock;
    clock.start();
    run_and_discard_output(QStringLiteral(FLOOD_TOOL), {});
    return clock.nsecsElapsed() / 1e9;
}

struct Measured {
    double seconds = 0;
    qint64 stall_ms = 0;
};

// Each run in a process of its own, as a user meets it: a window that has lived through an
// earlier flood would start from a heap full of its freed log.
Measured measure_in_own_process(const QString &what)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {what});
    run.waitForFinished(-1);
    const QList<QByteArray> fields = run.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toLongLong()};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FLOOD_LINES", QByteArray::number(line_count));
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == u"window") {
        qint64 stall_ms = 0;
        const double seconds = window_run_seconds(stall_ms);
        std::printf("%.6f %lld\n", seconds, static_cast<long long>(stall_ms));
        return 0;
    }
    if (what == u"bare") {
        std::printf("%.6f 0\n", bare_hand_over_seconds());
        return 0;
    }

    std::vector<double> window_rates;
    std::vector<double> bare_rates;
    std::vector<double> ratios;
    qint64 longest_stall_ms = 0;
    for (int i = 0; i < pairs; ++i) {
        // Alternate which goes first, so that neither always meets the same state of the machine.
        Measured window;
        Measured bare;
        if (i % 2 == 0) {
            window = measure_in_own_process(u"window"_s);
            bare = measure_in_own_process(u"bare"_s);
        } else {
            bare = measure_in_own_process(u"bare"_s);
            window = measure_in_own_process(u"window"_s);
        }
        longest_stall_ms = std::max(longest_stall_ms, window.stall_ms);
        window_rates.push_back(line_count / window.seconds);
        bare_rates.push_back(line_count / bare.seconds);
        ratios.push_back(bare.seconds / window.seconds);
    }
    const double plain_rate = line_count / plain_reader_seconds();
    const double window_rate = median(window_rates);
    std::printf("output flood, %d lines, %d pairs (medians)\n", line_count, pairs);
    std::printf("  window run:        %9.0f lines/s\n", window_rate);
    std::printf("  bare hand-over:    %9.0f lines/s   ratio %.2f (median of pairs; goal >= 0.80)\n",
                median(bare_rates), median(ratios));
    std::printf("  plain pipe reader: %9.0f lines/s   ratio %.2f\n", plain_rate,
                window_rate / plain_rate);
    std::printf("  longest UI stall:  %9lld ms        (longest of all window runs; goal <= 50)\n",
                static_cast<long long>(longest_stall_ms));
    return 0;
}
