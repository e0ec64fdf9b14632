// A download through the program's own run in the real window, against yt-dlp alone
// fetching the same H.264 and AAC streams and merging them with no conversion, embedding
// what the program embeds, its output read and thrown away: wall time to a finished MP4, pairs run
// alternately. The clip offers 1080p as H.264 and as VP9, as the video service does, so choosing
// the wrong one shows as a re-encode.
#include "bench/median.h"
#include "bench/plain_reader.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/media_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int pairs = 9;

// Sees the outcome box the moment it is shown, without polling, and closes it with its button.
class BoxWatcher : public QObject {
public:
    QElapsedTimer clock;
    double seconds = 0;
    bool succeeded = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show && seconds == 0) {
            seconds = clock.nsecsElapsed() / 1e9;
            succeeded = box->windowTitle() == QStringLiteral("Success");
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        }
        return false;
    }
};

// Until the outcome box is on screen: from then on the run only waits for the user.
double program_seconds(const QString &url, const QString &folder)
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    gui.tools.yt_dlp_path = QStringLiteral("yt-dlp");
    gui.video_quality_var.set(1080);
    gui.download_folder.set(folder);
    // The links-file reader has already checked these; the local URL would not pass.
    gui.loaded_urls = {url};
    gui.batch_mode.set(true);
    // A user presses the button in a window that is already up and painted, and whose
    // version check has answered (a run started before it asks the tool itself first).
    gui.window_tools.check_yt_dlp_version();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    while (gui.tools.yt_dlp_version.isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    BoxWatcher watcher;
    QApplication::instance()->installEventFilter(&watcher);
    watcher.clock.start();
    gui.start_download();
    // Sleeps between events as the program's own loop does; the run's last step clears the flag.
    while (gui.is_downloading)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::instance()->removeEventFilter(&watcher);
    if (!watcher.succeeded ||
        !QFileInfo::exists(folder + QStringLiteral("/manifest [manifest].mp4")))
        std::fprintf(stderr, "the program's download failed\n");
    return watcher.seconds;
}

double tool_alone_seconds(const QString &url, const QString &folder)
{
    const QStringList arguments{
        QStringLiteral("-P"), folder, QStringLiteral("-N"), QStringLiteral("8"),
        // The program's name, from the title itself (the program names from a copy of it).
        QStringLiteral("-o"), QStringLiteral("%(title).212B [%(id)s].%(ext)s"),
        QStringLiteral("-f"), QStringLiteral("bestvideo[vcodec^=avc1]+bestaudio[ext=m4a]"),
        QStringLiteral("--merge-output-format"), QStringLiteral("mp4"),
        // What the program has it put inside every file.
        QStringLiteral("--embed-metadata"), QStringLiteral("--embed-thumbnail"),
        QStringLiteral("--convert-thumbnails"), QStringLiteral("jpg"),
        QStringLiteral("--embed-chapters"), QStringLiteral("--"), url};
    QElapsedTimer clock;
    clock.start();
    if (!run_and_discard_output(QStringLiteral("yt-dlp"), arguments) ||
        !QFileInfo::exists(folder + QStringLiteral("/manifest [manifest].mp4")))
        std::fprintf(stderr, "yt-dlp alone failed\n");
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MediaServer server;
    using R = MediaServer::Rendition;
    const QString error = server.start({{R::h264, 1080}, {R::vp9, 1080}}, 60);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString url = server.url(QStringLiteral("manifest.mpd"));
    std::vector<double> program;
    std::vector<double> alone;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        QTemporaryDir a;
        QTemporaryDir b;
        // Alternate which goes first, so that neither always meets a warm cache.
        if (i % 2 == 0) {
            program.push_back(program_seconds(url, a.path()));
            alone.push_back(tool_alone_seconds(url, b.path()));
        } else {
            alone.push_back(tool_alone_seconds(url, b.path()));
            program.push_back(program_seconds(url, a.path()));
        }
        ratios.push_back(program.back() / alone.back());
    }
    std::printf("download to a finished MP4, 60 s 1080p DASH clip as H.264 and VP9, %d pairs "
                "(program: until its "
                "outcome box shows)\n",
                pairs);
    std::printf("  program, 1080p:                 %6.2f s (median)\n", median(program));
    std::printf("  yt-dlp alone, H.264 + AAC merged:%6.2f s (median)   ratio %.3f (median of "
                "pairs; goal <= 1.05)\n",
                median(alone), median(ratios));
    return 0;
}
