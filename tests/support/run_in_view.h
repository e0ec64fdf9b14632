#pragma once

#include "downloader_gui/form_scroll_area.h"
#include "tests/support/fixture_file.h"
#include "tests/support/standin.h"
#include "tests/support/waits.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

// A run as a keyboard user starts it, in a window of the given size (a screen's available
// area in logical pixels): what of it is out of view. The window in the mode asked for, an
// old tool's notice above the form where asked, the tool hanging until the run is stopped.
struct RunInView {
    QSize area;
    bool batch = false;
    bool notice = false;

    // Empty: the bar and the status are in view once the run has started (and a line of the
    // log, where the height from the focused control down to it has room for two), and the
    // control with the focus is whole, there and at every control Tab takes the focus to
    // while the run goes. Else what was not.
    QStringList out_of_view() const
    {
        WindowFixture window(batch);
        YouTubeDownloaderGUI &gui = *window.gui;
        if (!QTest::qWaitForWindowActive(&window.root, wait_limit_ms))
            return {QStringLiteral("the window is not active")};
        const QString hang = standin_url(QStringLiteral("hang"));
        if (batch) {
            const QString links = window.dir.filePath(QStringLiteral("links.txt"));
            if (!write_file(links, (hang + u'\n').repeated(4).toUtf8()))
                return {QStringLiteral("no links file")};
            gui.load_urls_from_file(links);
        } else {
            gui.url_var.set(hang);
        }
        if (notice)
            gui.notice.offer(
                QStringLiteral(
                    "The yt-dlp in use is out of date, does not run, or has no JavaScript runtime "
                    "(the log says which): downloads from the video service may fail."),
                {.current = true});
        gui.form.form_changed();
        gui.form.form_scroll->set_available(area);
        window.root.resize(area);
        if (!QTest::qWaitFor([&] { return window.root.size() == area; }, wait_limit_ms))
            return {QStringLiteral("the window is not %1x%2").arg(area.width()).arg(area.height())};
        (batch ? static_cast<QWidget *>(gui.form.browse_file_btn) : gui.form.url_entry)->setFocus();
        QTest::keyClick(&window.root, Qt::Key_D, Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return gui.is_downloading; }, wait_limit_ms))
            return {QStringLiteral("Alt+D started no run")};

        QStringList out;
        QWidget *viewport = gui.form.form_scroll->viewport();
        const auto shown = [viewport](QWidget *widget) {
            return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size())
                .intersected(viewport->rect());
        };
        const auto whole = [&](QWidget *widget) { return shown(widget).size() == widget->size(); };
        const auto name = [](QWidget *widget) {
            return widget->accessibleName().isEmpty()
                       ? QString::fromLatin1(widget->metaObject()->className())
                       : widget->accessibleName();
        };
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !whole(focused))
            out.append(QStringLiteral("the focus, at %1")
                           .arg(focused ? name(focused) : QStringLiteral("none")));
        if (!whole(gui.form.progress_bar))
            out.append(QStringLiteral("the bar"));
        if (!whole(gui.form.status_label))
            out.append(QStringLiteral("the status"));
        const int line = gui.form.log_text->fontMetrics().lineSpacing();
        QWidget *form = gui.form.main_frame;
        const bool room = focused && gui.form.log_text->mapTo(form, QPoint(0, 0)).y() + 2 * line -
                                             focused->mapTo(form, QPoint(0, 0)).y() <=
                                         viewport->height();
        if (room && shown(gui.form.log_text).height() < line + gui.form.log_text->frameWidth())
            out.append(QStringLiteral("the log"));
        // Tab goes round the form once; each control it reaches is whole.
        for (QWidget *now = focused; now;) {
            QTest::keyClick(now, Qt::Key_Tab);
            now = QApplication::focusWidget();
            if (now && !whole(now))
                out.append(QStringLiteral("%1, cut off").arg(name(now)));
            if (now == focused || out.size() > 20)
                break;
        }
        gui.stop_download();
        if (!QTest::qWaitFor([&] { return !gui.is_downloading; }, wait_limit_ms))
            out.append(QStringLiteral("the run did not stop"));
        return out;
    }
};
