// "Choose Videos…" with a 5,000-entry playlist from the video service on 127.0.0.1, through
// its proxy, in the real window with the real yt-dlp: from the press to the dialog holding
// every row and saying the listing ended, against the same tool run alone with the same
// arguments to its end, its output read and thrown away. Pairs run alternately, each run in a
// process of its own, as a user meets it; the longest hold of the window while the rows
// arrive, and the memory of the window with the dialog filled over the window's own.
#include "bench/heartbeat.h"
#include "bench/median.h"
#include "bench/plain_reader.h"
#include "bench/process_stats.h"
#include "downloader_gui/choose_videos_dialog.h"
#include "downloader_gui/form_style.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/video_service.h"
#include "urls/playlist_link.h"
#include "ytdlp/playlist_listing.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int entry_count = 5000;
constexpr int pairs = 5;
const QString playlist = u"PLlong5000"_s;

// Debian's, and the release users run today where the project's tools are at hand (unpacked
// as the end-to-end tests unpack it).
struct RealTool {
    const char *name;
    const char *path;
};
const RealTool real_tools[] = {{"yt-dlp 2023.03.04", "/usr/bin/yt-dlp"},
                               {"yt-dlp 2026.08.19", YT_DLP_2026}};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

// A box is a listing that failed: closed at once, so that the run ends and says so.
class BoxCloser : public QObject {
public:
    bool shown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            shown = true;
            std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        }
        return false;
    }
};

// The window up and painted, its tool the one given and its version check answered, as a
// user presses the button.
struct Window {
    QWidget root;
    YouTubeDownloaderGUI gui{&root};

    explicit Window(const QString &tool)
    {
        root.show();
        gui.tools.yt_dlp_path = tool;
        gui.window_tools.check_yt_dlp_version();
        while (gui.tools.yt_dlp_version.isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
    }
};

struct Listed {
    double seconds = 0;
    qint64 stall_ms = 0;
    qint64 stall_cpu_ms = 0; // the UI thread's own time in that stall
    double mib = 0;
};

Listed program_run(const QString &tool)
{
    Window window(tool);
    const double window_mib = resident_mib();
    BoxCloser boxes;
    QApplication::instance()->installEventFilter(&boxes);
    window.gui.url_var.set(playlist_link(playlist));
    const QString ended = u"The playlist is listed: %1 videos."_s.arg(entry_count);
    QElapsedTimer clock;
    clock.start();
    const Heartbeat heartbeat;
    window.gui.choose_videos();
    const QPointer<ChooseVideosDialog> dialog = window.root.findChild<ChooseVideosDialog *>();
    // The heartbeat wakes the loop every millisecond: each wake looks once.
    while (dialog && !boxes.shown &&
           (dialog->videos_listbox->model()->rowCount() < entry_count ||
            dialog->listing_label->text() != ended))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Listed listed{clock.nsecsElapsed() / 1e9, heartbeat.longest_ms(), heartbeat.longest_cpu_ms()};
    if (!dialog || boxes.shown) {
        std::fprintf(stderr, "the window's listing failed\n");
        return {};
    }
    // Every row has been shown once: scrolled through to the end.
    QScrollBar *bar = dialog->videos_listbox->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        settle();
    }
    listed.mib = resident_mib() - window_mib;
    QApplication::instance()->removeEventFilter(&boxes);
    dialog->reject();
    settle();
    return listed;
}

// The window's own invocation, taken as the listing takes it, run by the baseline reader.
Listed tool_alone_run(const QString &tool)
{
    Window window(tool);
    const QStringList arguments = playlist_listing_arguments(
        {.tools = window.gui.tools, .choices = window.gui.form.choices()}, playlist_link(playlist));
    QElapsedTimer clock;
    clock.start();
    if (!run_and_discard_output(tool, arguments))
        std::fprintf(stderr, "yt-dlp alone failed\n");
    return {clock.nsecsElapsed() / 1e9};
}

Listed run_in_own_process(const QString &mode, const QString &tool)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {mode, tool});
    run.waitForFinished(-1);
    const QList<QByteArray> fields = run.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toLongLong(), fields.value(2).toLongLong(),
            fields.value(3).toDouble()};
}

void report(const RealTool &real, const VideoService &service)
{
    if (!QFileInfo(QString::fromUtf8(real.path)).isExecutable()) {
        std::printf("  %s: not here to run (%s)\n", real.name, real.path);
        return;
    }
    const QString tool = service.tool_through_proxy(QString::fromUtf8(real.path));
    std::vector<double> program;
    std::vector<double> alone;
    std::vector<double> ratios;
    std::vector<double> mib;
    Listed longest_stall;
    for (int i = 0; i < pairs; ++i) {
        Listed listed;
        // Alternate which goes first, so that neither always meets a warm cache.
        if (i % 2 == 0) {
            listed = run_in_own_process(u"window"_s, tool);
            alone.push_back(run_in_own_process(u"alone"_s, tool).seconds);
        } else {
            alone.push_back(run_in_own_process(u"alone"_s, tool).seconds);
            listed = run_in_own_process(u"window"_s, tool);
        }
        program.push_back(listed.seconds);
        mib.push_back(listed.mib);
        if (listed.stall_ms > longest_stall.stall_ms)
            longest_stall = listed;
        ratios.push_back(program.back() / alone.back());
    }
    std::printf("  %s: program %.2f s, yt-dlp alone %.2f s   ratio %.3f (goal <= 1.10); "
                "longest stall %lld ms (goal <= 50; the UI thread ran %lld ms of it); "
                "dialog %.1f MiB (goal <= 20)\n",
                real.name, median(program), median(alone), median(ratios),
                static_cast<long long>(longest_stall.stall_ms),
                static_cast<long long>(longest_stall.stall_cpu_ms), median(mib));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new FormStyle);
    if (argc > 2) {
        const QString tool = QString::fromUtf8(argv[2]);
        const Listed listed =
            std::strcmp(argv[1], "window") == 0 ? program_run(tool) : tool_alone_run(tool);
        std::printf("%.6f %lld %lld %.2f\n", listed.seconds,
                    static_cast<long long>(listed.stall_ms),
                    static_cast<long long>(listed.stall_cpu_ms), listed.mib);
        return 0;
    }
    VideoService service;
    if (const QString error = service.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("playlist listing, %d entries from the video service through its proxy, %d pairs "
                "(program: from the press to every row in and the listing ended; medians, "
                "ratio the median of pairs; the longest stall of all runs)\n",
                entry_count, pairs);
    for (const RealTool &real : real_tools)
        report(real, service);
    return 0;
}
