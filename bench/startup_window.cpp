// Starts as the program does and reports, once the window is on screen, how long that took
// from process start and the resident memory then. With "minimal", a bare Qt window with one
// line of text instead: any window that shows text pays for loading the fonts.
#include "bench/process_stats.h"
#include "downloader_gui/window_placement.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    QApplication app(argc, argv);
    QWidget root;
    std::unique_ptr<YouTubeDownloaderGUI> gui;
    if (minimal) {
        root.resize(750, 650);
        auto *label = new QLabel(QStringLiteral("Downloader"), &root);
        label->move(10, 10);
    } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        gui = std::make_unique<YouTubeDownloaderGUI>(&root);
        const QScreen *screen = QGuiApplication::primaryScreen();
        show_placed(root, screen->geometry(), screen->availableGeometry());
        // As main does: the tool is asked for its version while the window comes up.
        gui->check_yt_dlp_version_once_painted();
    }
    root.show();
    // Reported from the event loop, once the first paint has been done.
    QTimer::singleShot(0, &root, [] {
        std::printf("%.4f %.2f\n", seconds_since_process_start(), resident_mib());
        QApplication::quit();
    });
    return app.exec();
}
