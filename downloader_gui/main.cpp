#include "downloader_gui/program_window.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget root;
    const std::unique_ptr<YouTubeDownloaderGUI> gui = open_program_window(root);
    return app.exec();
}
