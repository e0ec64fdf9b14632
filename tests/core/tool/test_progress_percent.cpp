/*
 * Runs single output lines through progress_percent and compares the number it finds. A line
 * without a percentage gives an empty result, which the test turns into -1 so that both outcomes
 * fit one column.
 */
#include "tool/progress_percent.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The percentage in a progress line of the tool.
class TestProgressPercent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void percent_data();
    void percent();
};

void TestProgressPercent::percent_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("percent"); // -1: no percentage

    QTest::newRow("progress") << u"[download]  42.7% of ~ 1.00MiB at 1.00MiB/s ETA 00:01"_s << 42.7;
    QTest::newRow("whole number") << u"[download] 100% of 5MiB ETA 00:00"_s << 100.0;
    QTest::newRow("first of two") << u"12.5% then 80% ETA"_s << 12.5;
    // What counts is the number that touches the "%": in "1.5.3%" that is 5.3, not the 1.5 the
    // text begins with.
    QTest::newRow("number before a dot run") << u"1.5.3% ETA"_s << 5.3;
    QTest::newRow("closing line has no ETA") << u"[download] 100% of 1.00MiB in 00:00:00"_s << -1.0;
    QTest::newRow("space before %") << u"[download] 50 % ETA 00:01"_s << -1.0;
    QTest::newRow("lower-case eta") << u"[download] 50% eta 00:01"_s << -1.0;
    QTest::newRow("ETA but no %") << u"ETA soon"_s << -1.0;
    QTest::newRow("non-ASCII digits are not numbers") << u"٥٠% ETA"_s << -1.0;
    // A dot needs digits after it, so "7.%" is not read as 7.
    QTest::newRow("trailing dot") << u"7.% ETA"_s << -1.0;
}
void TestProgressPercent::percent()
{
    QFETCH(QString, line);
    QFETCH(double, percent);
    QCOMPARE(progress_percent(line).value_or(-1.0), percent);
}

QTEST_GUILESS_MAIN(TestProgressPercent)
#include "test_progress_percent.moc"
