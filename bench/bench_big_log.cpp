// Resident memory while the log grows to a million lines, to show it grows linearly.
#include "bench/process_stats.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Set before QApplication is built, because that is when Qt picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    QApplication::processEvents();
    // Taken once the window is up, so its own cost stays out of the growth.
    const double before = resident_mib();
    std::printf("big log\n  %9s %12s %14s\n", "lines", "RSS MiB", "MiB per 100k");
    for (int quarter = 1; quarter <= 4; ++quarter) {
        for (int i = 0; i < 250000; ++i)
            gui.log_message(QStringLiteral("[download]  %1% of ~ 100.00MiB at 10.00MiB/s ETA 00:10")
                                .arg(i % 100));
        gui.form.log_text->show_waiting_lines();
        const double now = resident_mib();
        // The last column averages growth since the baseline, not since the row above: at quarter
        // 2, 500000 lines, it divides by 5.
        std::printf("  %9d %12.1f %14.2f\n", quarter * 250000, now,
                    (now - before) / (quarter * 2.5));
    }
    return 0;
}
