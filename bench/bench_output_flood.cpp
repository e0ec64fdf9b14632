// How fast the tool's output reaches the log and the bar, against a bare blocking hand-over
// to the UI thread and a plain reader of the same pipe; and how long the UI thread stalls.
#include "bridge.h"
#include "log_view.h"
#include "youtube_downloader_gui.h"

#include "plain_reader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

constexpr int line_count = 200000;

double window_run_seconds(qint64 &longest_stall_ms)
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    gui.yt_dlp_path = QStringLiteral(FLOOD_TOOL);
    gui.url_var.set(QStringLiteral("https://www.youtube.com/watch?v=flood"));
    gui.download_folder.set(QDir::tempPath());

    QElapsedTimer beat;
    longest_stall_ms = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest_stall_ms = std::max(longest_stall_ms, beat.restart());
    });
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    closer.start();

    QElapsedTimer clock;
    clock.start();
    beat.start();
    heartbeat.start();
    gui.start_download();
    while (gui.is_downloading)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = clock.nsecsElapsed() / 1e9;
    heartbeat.stop();
    gui.log_text->show_waiting_lines();
    const int logged = gui.log_text->blockCount();
    if (logged < line_count)
        std::fprintf(stderr, "only %d lines reached the log\n", logged);
    return seconds;
}

double bare_hand_over_seconds()
{
    Bridge bridge;
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        for (int i = 0; i < line_count; ++i)
            bridge.call([] {});
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FLOOD_LINES", QByteArray::number(line_count));
    QApplication app(argc, argv);

    qint64 stall_ms = 0;
    const double window = window_run_seconds(stall_ms);
    const double bare = bare_hand_over_seconds();
    const double plain = plain_reader_seconds();
    const double window_rate = line_count / window;
    const double bare_rate = line_count / bare;
    const double plain_rate = line_count / plain;
    std::printf("output flood, %d lines\n", line_count);
    std::printf("  window run:        %9.0f lines/s\n", window_rate);
    std::printf("  bare hand-over:    %9.0f lines/s   ratio %.2f (goal >= 0.80)\n", bare_rate,
                window_rate / bare_rate);
    std::printf("  plain pipe reader: %9.0f lines/s   ratio %.2f\n", plain_rate, window_rate / plain_rate);
    std::printf("  longest UI stall:  %9lld ms        (goal <= 50)\n", static_cast<long long>(stall_ms));
    return 0;
}
