/*
 * Brings the program up around a root widget that the caller owns, in an order where each step
 * relies on the one before: the style, the controller with its form, the screen's limits, the
 * layout, then the window itself.
 */
#include "downloader_gui/program_window.h"

#include "downloader_gui/form_scroll_area.h"
#include "downloader_gui/form_style.h"
#include "downloader_gui/termination_signals.h"
#include "downloader_gui/window_placement.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

void prepare_program_process()
{
#ifdef Q_OS_WIN
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

std::unique_ptr<YouTubeDownloaderGUI> open_program_window(QWidget &root)
{
    // Lets the desktop match the window to its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("velsamo-downloader"));
    // The application takes ownership of the style. Set before the controller makes its widgets,
    // it spares them a change of style.
    QApplication::setStyle(new FormStyle);
    auto gui = std::make_unique<YouTubeDownloaderGUI>(&root);
    close_on_termination_signals(&root);

    const QScreen *screen = QGuiApplication::primaryScreen();
    gui->form.form_scroll->set_available(screen->availableGeometry().size());
    root.ensurePolished();
    if (root.layout())
        root.layout()->activate();
    show_placed(root, screen->geometry(), screen->availableGeometry());
    gui->window_tools.check_yt_dlp_version_once_painted();
    return gui;
}
