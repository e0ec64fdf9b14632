// Starts as the program does, with main's own calls, and reports how long it took from
// process start until the window was shown (mapped) and until its first frame was painted,
// and the resident memory then. With "minimal", a bare Qt window with one line of text
// instead: any window that shows text pays for loading the fonts.
#include "bench/process_stats.h"
#include "downloader_gui/program_window.h"
#include "downloader_gui/youtube_downloader_gui.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(double shown) : shown_(shown) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [shown = shown_] {
                std::printf("%.4f %.4f %.2f\n", shown, seconds_since_process_start(),
                            resident_mib());
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    double shown_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool minimal = argc > 1 && std::strcmp(argv[1], "minimal") == 0;
    QApplication app(argc, argv);
    QWidget root;
    std::unique_ptr<YouTubeDownloaderGUI> gui;
    if (minimal) {
        root.resize(750, 650);
        auto *label = new QLabel(QStringLiteral("Downloader"), &root);
        label->move(10, 10);
        root.show();
    } else {
        gui = open_program_window(root);
    }
    // Reported from the event loop once the first paint is done: its paint events come in
    // one pass, and the report waits until that pass is over.
    FirstPaint first_paint(seconds_since_process_start());
    app.installEventFilter(&first_paint);
    return app.exec();
}
