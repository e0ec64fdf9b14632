// From pressing Stop to the moment no process of the run is left, with the real yt-dlp and
// ffmpeg converting a VP9 clip to MP4 under it in the real window.
#include "bench/median.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/media_server.h"
#include "tests/support/processes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 7;

void pump_until(const std::function<bool()> &done)
{
    QTimer tick; // the loop sleeps between looks, as the program's does
    tick.start(1);
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Negative when the conversion never began.
double stop_seconds(const QString &url)
{
    QTemporaryDir folder;
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    gui.tools.yt_dlp_path = QStringLiteral("yt-dlp");
    gui.video_quality_var.set(best_quality);
    gui.download_folder.set(folder.path());
    // The links-file reader has already checked these; the local URL would not pass.
    gui.loaded_urls = {url};
    gui.batch_mode.set(true);
    gui.start_download();
    const QString final_file = folder.filePath(QStringLiteral("manifest [manifest].mp4"));
    pump_until([&] { return QFileInfo(final_file).size() > 0 || !gui.is_downloading; });
    if (!gui.is_downloading)
        return -1;
    QElapsedTimer clock;
    clock.start();
    gui.form.stop_btn->click();
    pump_until([&] { return processes_naming(folder.path()).isEmpty(); });
    const double seconds = clock.nsecsElapsed() / 1e9;
    pump_until([&] { return !gui.is_downloading; });
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MediaServer server;
    const QString error = server.start({{MediaServer::Rendition::vp9, 1080}}, 10);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const double took = stop_seconds(server.url(QStringLiteral("manifest.mpd")));
        if (took < 0) {
            std::fprintf(stderr, "the conversion never began\n");
            return 1;
        }
        seconds.push_back(took);
    }
    std::printf("stop mid-conversion, 10 s 1080p VP9 clip converted to MP4, %d runs\n", runs);
    std::printf("  Stop to no process of the run left: %.3f s (median), %.3f s (longest; goal "
                "<= 0.3)\n",
                median(seconds), *std::max_element(seconds.begin(), seconds.end()));
    return 0;
}
