#pragma once

#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/processes.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

// The real window as the window tests start from: in the arrangement asked for, shown, with
// an empty log, the stand-in as its tool and a download folder of its own (not yet made).
// It ends as the window does, closed and its background work joined. Where a fault would
// hang the test it fails it instead, in seconds and saying what it waited for: a message
// box that nobody closes (a box the test didn't expect) is closed, and a child program that
// outlives the window's close (a tool nothing ended) is killed.
class WindowFixture {
public:
    explicit WindowFixture(bool batch = false, bool audio = false)
    {
        gui->batch_mode.set(batch);
        gui->download_type.set(audio ? DownloadType::audio : DownloadType::video);
        root.show();
        gui->clear_fields();
        gui->tools.yt_dlp_path = QStringLiteral(STANDIN_TOOL);
        gui->download_folder.set(dir.filePath(QStringLiteral("downloads")));
        box_guard_.setInterval(100);
        QObject::connect(&box_guard_, &QTimer::timeout, [this] { close_a_forgotten_box(); });
        box_guard_.start();
    }
    ~WindowFixture() { close_and_join(); }
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // Closes the window as the user does and joins its background work.
    void close_and_join()
    {
        if (!gui)
            return;
        root.close();
        const auto windows_children = [this] {
            QList<qint64> children = running_children();
            children.removeIf([this](qint64 pid) { return before_.contains(pid); });
            return children;
        };
        for (QDeadlineTimer deadline(close_limit_ms);
             !windows_children().isEmpty() && !deadline.hasExpired();)
            QTest::qWait(10);
        const QStringList left = kill_running_children(before_);
        if (!left.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("still running %1 s after the window closed: %2")
                                        .arg(close_limit_ms / 1000)
                                        .arg(left.join(QStringLiteral("; ")))),
                         __FILE__, __LINE__);
        gui.reset();
    }

    QStringList log() const
    {
        gui->form.log_text->show_waiting_lines();
        return gui->form.log_text->toPlainText().split(u'\n');
    }
    // The stand-in has started and written its own pid and its child's.
    bool tool_running() const { return standin.pids().size() == 2; }
    bool tools_gone() const { return standin.all_gone(); }
    // Where the form differs from the arrangement of this mode and type: the values, the
    // radios, the rows shown and the download button's caption. Empty: nowhere.
    QStringList arrangement_differences(bool batch, bool audio) const
    {
        const QString caption =
            batch ? (audio ? QStringLiteral("Download All Audio")
                           : QStringLiteral("Download All Videos"))
                  : (audio ? QStringLiteral("Download Audio") : QStringLiteral("Download Video"));
        const QList<std::pair<const char *, bool>> checks{
            {"batch_mode", gui->batch_mode.get() == batch},
            {"download_type",
             gui->download_type.get() == (audio ? DownloadType::audio : DownloadType::video)},
            {"batch_radio", gui->form.batch_radio->isChecked() == batch},
            {"single_radio", gui->form.single_radio->isChecked() == !batch},
            {"audio_radio", gui->form.audio_radio->isChecked() == audio},
            {"video_radio", gui->form.video_radio->isChecked() == !audio},
            {"single_frame", gui->form.single_frame->isVisible() == !batch},
            {"batch_frame", gui->form.batch_frame->isVisible() == batch},
            {"urls_frame", gui->form.urls_frame->isVisible() == batch},
            {"video_quality_frame", gui->form.video_quality_frame->isVisible() == !audio},
            {"audio_quality_frame", gui->form.audio_quality_frame->isVisible() == audio},
            {"download_btn", gui->form.download_btn->text().remove(u'&') == caption},
        };
        QStringList differences;
        for (const auto &[name, as_expected] : checks)
            if (!as_expected)
                differences.append(QString::fromLatin1(name));
        return differences;
    }
    // The visible widgets that take the keyboard focus.
    QList<QWidget *> focusable() const
    {
        QList<QWidget *> widgets;
        for (QWidget *widget : root.findChildren<QWidget *>())
            if (widget->isVisibleTo(&root) && widget->focusPolicy() & Qt::TabFocus)
                widgets.append(widget);
        return widgets;
    }

    QTemporaryDir dir;
    StandinPids standin;
    QWidget root;
    std::unique_ptr<YouTubeDownloaderGUI> gui = std::make_unique<YouTubeDownloaderGUI>(&root);

private:
    static constexpr int close_limit_ms = wait_limit_ms;
    // The test's own children (a server), there before the window: not the window's.
    const QList<qint64> before_ = running_children();
    static constexpr int box_limit_ms = 5'000;

    void close_a_forgotten_box()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box != open_box_) {
            open_box_ = box;
            box_opened_.start();
            return;
        }
        if (!box || box_opened_.elapsed() < box_limit_ms)
            return;
        QTest::qFail(
            qPrintable(QStringLiteral("a box stayed open for %1 s with nobody to close it: "
                                      "\"%2\": %3")
                           .arg(box_limit_ms / 1000)
                           .arg(box->windowTitle(), box->text())),
            __FILE__, __LINE__);
        box->done(QMessageBox::Ok);
    }

    QTimer box_guard_;
    QPointer<QMessageBox> open_box_;
    QElapsedTimer box_opened_;
};
