/*
 * Checks the window's placement in two steps: first the bare arithmetic of centring and fitting,
 * from tables of sizes, then a real widget that is shown and asked where it went. A window that
 * fits is centred at its own size, and one that doesn't is maximized.
 */
#include "downloader_gui/window_placement.h"

#include <QTest>
#include <QWidget>

// Where the window opens on screens of every size.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void centring_data();
    void centring();
    void small_screens_data();
    void small_screens();
};

void TestWindowPlacement::centring_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("full HD") << QSize(750, 650) << QSize(1920, 1080) << QPoint(585, 215);
    // Halves are taken in whole pixels: 512 - 375 = 137 across and 384 - 325 = 59 down.
    QTest::newRow("odd sizes round each half down")
        << QSize(751, 651) << QSize(1025, 769) << QPoint(137, 59);
    // The position may be negative: 320 - 375 = -55 and 240 - 325 = -85, so the window overhangs
    // evenly.
    QTest::newRow("screen smaller than the window")
        << QSize(750, 650) << QSize(640, 480) << QPoint(-55, -85);
    QTest::newRow("odd, smaller screen") << QSize(751, 651) << QSize(641, 481) << QPoint(-55, -85);
}

void TestWindowPlacement::centring()
{
    QFETCH(QSize, window);
    QFETCH(QSize, screen);
    QFETCH(QPoint, position);
    QCOMPARE(centred_position(window, screen), position);
}

void TestWindowPlacement::small_screens_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QRect>("placed"); // where the window goes when it fits; empty: not looked at

    QTest::newRow("full HD") << QSize(750, 650) << QRect(0, 0, 1920, 1040) << true
                             << QRect(585, 195, 750, 650);
    // The limit itself still fits; the last row shows that one pixel less in width doesn't,
    // however much height is spare.
    QTest::newRow("exactly the size")
        << QSize(750, 650) << QRect(0, 0, 750, 650) << true << QRect();
    QTest::newRow("laptop at 125 %")
        << QSize(750, 650) << QRect(0, 0, 1093, 614) << false << QRect();
    QTest::newRow("1280x1024 at 2x")
        << QSize(750, 650) << QRect(0, 0, 640, 512) << false << QRect();
    QTest::newRow("one pixel too narrow")
        << QSize(750, 650) << QRect(0, 0, 749, 900) << false << QRect();
}

void TestWindowPlacement::small_screens()
{
    QFETCH(QSize, window);
    QFETCH(QRect, available);
    QFETCH(bool, fits);
    QFETCH(QRect, placed);
    QCOMPARE(fits_on_screen(window, available), fits);

    QWidget root;
    // The size is set first because show_placed is given only the widget and the two areas.
    root.resize(window);
    show_placed(root, available, available);
    QCOMPARE(root.isMaximized(), !fits);
    if (!placed.isEmpty())
        QCOMPARE(root.geometry(), placed);
}

QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
