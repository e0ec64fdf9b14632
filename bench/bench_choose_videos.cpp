// The videos dialog with a long playlist: rows delivered through the bridge while it is open,
// as a listing delivers them, one entry or a page of a hundred at a time, against the bare
// hand-over of as many steps; then the filter typed a key at a time, Select None and Select
// All over every row. How long the window was held at most in each, and the memory the rows
// took over the window's own (the dialog with its rows). Each fill in a process of its own, as a
// user meets it.
#include "bench/heartbeat.h"
#include "bench/median.h"
#include "bench/process_stats.h"
#include "downloader_gui/bridge.h"
#include "downloader_gui/choose_videos_dialog.h"
#include "downloader_gui/form_style.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int entry_count = 5000;
constexpr int runs = 5;

QList<PlaylistEntry> playlist()
{
    QList<PlaylistEntry> entries;
    for (int i = 1; i <= entry_count; ++i)
        entries.append(
            {.index = i,
             .id = u"v%1"_s.arg(i, 10, 10, QChar(u'0')),
             .title = u"Episode %1: a title of the usual length, with words in it"_s.arg(i),
             .duration_seconds = 60 + i % 3600,
             .unavailable = i % 50 == 0 ? u"private"_s : QString()});
    return entries;
}

// Runs the event loop until the step has been done and the frames after it painted.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

struct Filled {
    double seconds = 0;
    qint64 stall_ms = 0;
    double mib = 0;
};

// From the first entry handed over to the last row painted; bare, the same steps doing
// nothing.
Filled fill(int batch, bool bare)
{
    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    root.show();
    settle();
    const double window_mib = resident_mib();
    ChooseVideosDialog dialog(&root);
    dialog.open();
    settle();
    const QList<PlaylistEntry> entries = playlist();

    Bridge bridge;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    const Heartbeat heartbeat;
    std::thread listing([&] {
        for (qsizetype at = 0; at < entries.size(); at += batch) {
            const QList<PlaylistEntry> some = entries.mid(at, batch);
            bridge.call([&] {
                if (!bare)
                    dialog.append_entries(some);
            });
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    listing.join();
    dialog.show_waiting_rows();
    settle();
    Filled filled{clock.nsecsElapsed() / 1e9, heartbeat.longest_ms(), 0};
    // Every row has been shown once: scrolled through to the end.
    QScrollBar *bar = dialog.videos_listbox->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        settle();
    }
    filled.mib = resident_mib() - window_mib;
    bridge.close();
    return filled;
}

Filled fill_in_own_process(int batch, bool bare)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(),
              {QString::number(batch), bare ? u"bare"_s : u"dialog"_s});
    run.waitForFinished(-1);
    const QList<QByteArray> fields = run.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toLongLong(), fields.value(2).toDouble()};
}

void report_fills(int batch)
{
    std::vector<double> seconds;
    std::vector<double> bare_seconds;
    std::vector<double> mib;
    qint64 longest_stall = 0;
    for (int i = 0; i < runs; ++i) {
        const Filled filled = fill_in_own_process(batch, false);
        seconds.push_back(filled.seconds);
        mib.push_back(filled.mib);
        longest_stall = std::max(longest_stall, filled.stall_ms);
        bare_seconds.push_back(fill_in_own_process(batch, true).seconds);
    }
    std::printf("  rows arriving %3d at a time: %6.3f s to fill (bare hand-over %6.3f s), "
                "longest stall %3lld ms, dialog %4.1f MiB (goal <= 20)\n",
                batch, median(seconds), median(bare_seconds), static_cast<long long>(longest_stall),
                median(mib));
}

// The longest hold of the window while the steps run, each followed by its frames.
qint64 longest_step_ms(const std::vector<std::function<void()>> &steps)
{
    qint64 longest = 0;
    for (const std::function<void()> &step : steps) {
        QElapsedTimer clock;
        clock.start();
        step();
        settle();
        longest = std::max(longest, clock.elapsed());
    }
    return longest;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new FormStyle);
    if (argc > 2) {
        const Filled filled = fill(std::atoi(argv[1]), std::strcmp(argv[2], "bare") == 0);
        std::printf("%.6f %lld %.2f\n", filled.seconds, static_cast<long long>(filled.stall_ms),
                    filled.mib);
        return 0;
    }
    std::printf("choose videos, %d entries, %d runs (medians; the longest stall of all runs; "
                "goal <= 50 ms)\n",
                entry_count, runs);
    for (const int batch : {1, 100})
        report_fills(batch);

    QWidget root;
    root.show();
    ChooseVideosDialog dialog(&root);
    dialog.append_entries(playlist());
    dialog.open();
    settle();
    std::vector<std::function<void()>> typing;
    for (const QChar key : u"episode 12"_s)
        typing.push_back([&dialog, key] { dialog.filter_entry->insert(QString(key)); });
    for (int i = 0; i < 10; ++i)
        typing.push_back([&dialog] { dialog.filter_entry->backspace(); });
    std::printf("  filter typed and erased a key at a time:          longest %3lld ms\n",
                static_cast<long long>(longest_step_ms(typing)));
    std::printf("  Select None, Select All over every row:           longest %3lld ms\n",
                static_cast<long long>(longest_step_ms({[&] { dialog.select_none_btn->click(); },
                                                        [&] { dialog.select_all_btn->click(); }})));
    return 0;
}
