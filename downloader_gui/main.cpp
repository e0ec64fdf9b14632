#include "downloader_gui/form_scroll_area.h"
#include "downloader_gui/termination_signals.h"
#include "downloader_gui/window_placement.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets the desktop match the window to its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("velsamo-downloader"));
    QWidget root;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    YouTubeDownloaderGUI gui(&root);
    close_on_termination_signals(&root);

    const QScreen *screen = QGuiApplication::primaryScreen();
    gui.form_scroll->set_available(screen->availableGeometry().size());
    root.ensurePolished();
    if (root.layout())
        root.layout()->activate();
    show_placed(root, screen->geometry(), screen->availableGeometry());
    gui.check_yt_dlp_version_once_painted();
    return app.exec();
}
