#include "downloader_gui/program_window.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    prepare_program_process();
    QApplication app(argc, argv);
    // Its data folder, where the tools it gets may go, is named after it whatever its file's
    // name (the installed yt-dlp beside it looks there).
    QApplication::setApplicationName(QStringLiteral("velsamo-downloader"));
    QWidget root;
    const std::unique_ptr<YouTubeDownloaderGUI> gui = open_program_window(root);
    return app.exec();
}
