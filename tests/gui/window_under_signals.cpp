// The program as main() makes it, with one download under way: the tool, the URL (or a
// links file, "*.txt"), the download folder and the video quality (a height, 0 for the best) come
// from the arguments. Its log is echoed to standard output line by line as it enters the window, so
// that a test knows how far the run has got. The test sends it signals.
#include "downloader_gui/log_view.h"
#include "downloader_gui/termination_signals.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QTextBlock>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    close_on_termination_signals(&root);
    gui.tools.yt_dlp_path = QString::fromLocal8Bit(argv[1]);
    // As a links file would give it: a test's URL on the loopback interface is no YouTube
    // link, and only the links file's reader checks them.
    gui.batch_mode.set(true);
    const QString url_or_links = QString::fromLocal8Bit(argv[2]);
    if (url_or_links.endsWith(QStringLiteral(".txt"))) {
        gui.file_path_var.set(url_or_links);
        gui.load_urls_from_file(url_or_links);
    } else {
        gui.loaded_urls = {url_or_links};
    }
    gui.download_folder.set(QString::fromLocal8Bit(argv[3]));
    gui.video_quality_var.set(QString::fromLocal8Bit(argv[4]).toInt());
    int echoed = 0;
    QObject::connect(gui.form.log_text, &QPlainTextEdit::textChanged, [&] {
        const QTextDocument *text = gui.form.log_text->document();
        for (; echoed < text->blockCount(); ++echoed)
            std::puts(text->findBlockByNumber(echoed).text().toUtf8().constData());
        std::fflush(stdout);
    });
    root.show();
    QTimer::singleShot(0, &gui, &YouTubeDownloaderGUI::start_download);
    return app.exec();
}
