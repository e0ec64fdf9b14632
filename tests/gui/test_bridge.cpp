#include "downloader_gui/bridge.h"

#include "tests/support/waits.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <thread>

// Steps carried from background threads to the UI thread, and what closing does to them.
class TestBridge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void after_close_returns_at_once();
    void on_the_ui_thread_runs_at_once();
};

void TestBridge::after_close_returns_at_once()
{
    Bridge bridge;
    bool ran = false;
    bool answered = true;
    std::thread waiting([&] { answered = bridge.call([&] { ran = true; }); });
    // The step waits for the UI thread, which never takes it: closing must release the waiter.
    QTRY_VERIFY(!bridge.is_closed());
    bridge.close();
    waiting.join();
    QVERIFY(!answered);
    QCoreApplication::processEvents();
    QVERIFY(!ran);

    std::thread late([&] { answered = bridge.call([&] { ran = true; }); });
    late.join();
    QVERIFY(!answered);
    QVERIFY(!ran);

    // On the UI thread too: a closed bridge runs nothing.
    QVERIFY(!bridge.call([&] { ran = true; }));
    QVERIFY(!ran);
}

void TestBridge::on_the_ui_thread_runs_at_once()
{
    Bridge bridge;
    bool ran = false;
    QVERIFY(bridge.call([&] { ran = true; }));
    QVERIFY(ran);

    std::atomic<bool> from_thread = false;
    std::thread worker([&] { from_thread = bridge.call([] {}); });
    QTRY_VERIFY(from_thread);
    worker.join();
    bridge.close();
}

QTEST_GUILESS_MAIN(TestBridge)
#include "test_bridge.moc"
