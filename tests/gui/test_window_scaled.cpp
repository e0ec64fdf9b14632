#include "downloader_gui/form_scroll_area.h"
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/fixture_file.h"
#include "tests/support/run_in_view.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// The window at a scale factor of 2, where the form can be taller than the screen.
class TestWindowScaled : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_control_is_reachable_data();
    void every_control_is_reachable();
    void a_run_is_in_view_data();
    void a_run_is_in_view();
};

void TestWindowScaled::every_control_is_reachable_data()
{
    QTest::addColumn<QSize>(
        "area"); // logical pixels for the window: the screen less 30 for a title bar
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("scrolls");

    for (const bool batch : {false, true}) {
        const char *mode = batch ? "batch" : "single";
        QTest::addRow("1366x768 at 2x, %s", mode) << QSize(683, 384 - 30) << batch << true;
        QTest::addRow("1920x1080 at 2x, %s", mode) << QSize(960, 540 - 30) << batch << true;
        QTest::addRow("3840x2160 at 2x, %s", mode) << QSize(1920, 1080 - 30) << batch << false;
    }
}

void TestWindowScaled::every_control_is_reachable()
{
    QFETCH(QSize, area);
    QFETCH(bool, batch);
    QFETCH(bool, scrolls);
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);

    QWidget root;
    YouTubeDownloaderGUI gui(&root);
    gui.batch_mode.set(batch);
    QTemporaryDir dir;
    const QString links = dir.filePath(u"links.txt"_s);
    QVERIFY(write_file(links, "https://youtu.be/abcdefghijk\nhttps://youtu.be/abcdefghijl\n"
                              "https://youtu.be/abcdefghijm\nhttps://youtu.be/abcdefghijn\n"));
    gui.load_urls_from_file(links);
    // A playlist's link: "Choose Videos…" beside it is enabled, a control Tab reaches.
    gui.url_var.set(u"https://www.youtube.com/playlist?list=PLabcdefghijk"_s);
    gui.form.form_scroll->set_available(area);
    QVERIFY(root.minimumSizeHint().height() <= area.height());
    root.resize(area);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QTRY_COMPARE(root.size(), area);
    QScrollBar *bar = gui.form.form_scroll->verticalScrollBar();
    QCOMPARE(bar->isVisible(), scrolls);
    if (!scrolls) // nothing changes: the form fills the window and stretches
        QCOMPARE(gui.form.main_frame->size(), gui.form.form_scroll->viewport()->size());

    // Tab reaches every control, and the one with the focus is scrolled into view, whole.
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    const QRect viewport = gui.form.form_scroll->viewport()->rect();
    int controls = 0;
    QWidget *now = first;
    do {
        const QRect shown(now->mapTo(gui.form.form_scroll->viewport(), QPoint(0, 0)), now->size());
        QVERIFY2(viewport.contains(shown), qPrintable(now->accessibleName() + now->objectName()));
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
        QVERIFY(now);
        ++controls;
    } while (now != first && controls < 100);
    QVERIFY2(controls >= 8, qPrintable(QString::number(controls)));
    QCOMPARE(now, first);
    if (scrolls)
        QVERIFY2(gui.form.log_text->isVisible() && bar->maximum() > 0,
                 "the form is taller than the window");
    // A mnemonic scrolls its control into view as Tab does, from the top of the form, and so
    // does the focus the program hands on (to the download button, once a run has ended).
    const std::function<void()> moves[] = {
        [&] { QTest::keyClick(&root, Qt::Key_L, Qt::AltModifier); },
        [&] { gui.form.download_btn->setFocus(); }};
    QWidget *const controls_moved_to[] = {gui.form.log_text, gui.form.download_btn};
    for (int i = 0; i < 2; ++i) {
        QWidget *control = controls_moved_to[i];
        bar->setValue(0);
        gui.form.url_entry->setFocus();
        moves[i]();
        QTRY_COMPARE(QApplication::focusWidget(), control);
        const QRect shown(control->mapTo(gui.form.form_scroll->viewport(), QPoint(0, 0)),
                          control->size());
        QVERIFY2(viewport.contains(shown), qPrintable(control->accessibleName()));
    }
    // Scrolled, not squeezed: the list shows three whole rows, the log four lines.
    if (batch)
        QVERIFY2(gui.form.urls_listbox->viewport()->height() >=
                     3 * gui.form.urls_listbox->sizeHintForRow(0),
                 qPrintable(QString::number(gui.form.urls_listbox->viewport()->height())));
    QVERIFY2(gui.form.log_text->viewport()->height() >=
                 4 * gui.form.log_text->fontMetrics().lineSpacing(),
             qPrintable(QString::number(gui.form.log_text->viewport()->height())));
}

void TestWindowScaled::a_run_is_in_view_data()
{
    QTest::addColumn<QSize>("area"); // as above
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("notice"); // an old tool's, above the form
    for (const bool batch : {false, true})
        for (const bool notice : {false, true}) {
            const char *mode = batch ? "batch" : "single";
            const char *with = notice ? ", the notice shown" : "";
            QTest::addRow("1366x768 at 2x, %s%s", mode, with)
                << QSize(683, 384 - 30) << batch << notice;
            QTest::addRow("1920x1080 at 2x, %s%s", mode, with)
                << QSize(960, 540 - 30) << batch << notice;
        }
}

// Started from the keyboard, a run is seen where it goes on: its bar and status.
void TestWindowScaled::a_run_is_in_view()
{
    QFETCH(QSize, area);
    QFETCH(bool, batch);
    QFETCH(bool, notice);
    const QStringList out = RunInView{.area = area, .batch = batch, .notice = notice}.out_of_view();
    QVERIFY2(out.isEmpty(), qPrintable(out.join(u", "_s)));
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_scaled.moc"
