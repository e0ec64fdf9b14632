// Loading a big links file into the real window: all valid lines, and all refused lines
// (each one a warning in the log).
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int line_count = 100000;

double load_seconds(const QString &path)
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    gui.load_urls_from_file(path);
    // The last frame's lines count too.
    gui.form.log_text->show_waiting_lines();
    return clock.nsecsElapsed() / 1e9;
}

QString write_file(const QTemporaryDir &dir, const char *name, const char *pattern)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    for (int i = 0; i < line_count; ++i)
        file.write(QByteArray(pattern).replace("%", QByteArray::number(i)));
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString valid = write_file(dir, "valid.txt", "https://www.youtube.com/watch?v=id%\n");
    const QString refused = write_file(dir, "refused.txt", "https://example.com/watch?v=id%\n");
    std::printf("links file, %d lines\n", line_count);
    std::printf("  all valid:   %6.2f s  (goal about 1)\n", load_seconds(valid));
    std::printf("  all refused: %6.2f s  (goal <= 3)\n", load_seconds(refused));
    return 0;
}
