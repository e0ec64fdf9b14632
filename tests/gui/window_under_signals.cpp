// The program as main() makes it, with one download of the stand-in tool under way:
// argv[1] is the stand-in's mode. The test sends it signals.
#include "downloader_gui/termination_signals.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/standin.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    close_on_termination_signals(&root);
    gui.yt_dlp_path = QStringLiteral(STANDIN_TOOL);
    gui.download_folder.set(QDir::tempPath());
    gui.url_var.set(standin_url(QString::fromLocal8Bit(argv[1])));
    root.show();
    QTimer::singleShot(0, &gui, &YouTubeDownloaderGUI::start_download);
    return app.exec();
}
