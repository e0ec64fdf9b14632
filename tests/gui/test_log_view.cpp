/*
 * Feeds the same steps to a LogView and to a plain QPlainTextEdit and expects equal text and block
 * counts, so appendPlainText() itself defines the right answer. Appended lines may wait before
 * they reach the text, and show_waiting_lines() brings them in at once, which stands for a frame
 * here. The other two tests leave that call out: there the event loop or the user's keys must
 * bring the lines in.
 */
#include "downloader_gui/log_view.h"

#include "tests/support/waits.h"

#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

// Steps of a table row: a message to append, or one of these markers.
const QString frame_passes = u"<frame>"_s;
const QString user_clears = u"<clear>"_s;

class TestLogView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_become_the_paragraphs_appendPlainText_makes_data();
    void lines_become_the_paragraphs_appendPlainText_makes();
    void waiting_lines_reach_the_text_by_themselves();
    void user_input_sees_every_earlier_line();
};

void TestLogView::lines_become_the_paragraphs_appendPlainText_makes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("one line") << QStringList{u"a"_s};
    QTest::newRow("lines in one frame") << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("lines across frames")
        << QStringList{u"a"_s, frame_passes, u"b"_s, u"c"_s, frame_passes, u"d"_s};
    // A line end at the start makes an empty paragraph of its own: a, empty, b, empty, c, five
    // blocks in all.
    QTest::newRow("leading line end") << QStringList{u"a"_s, u"\nb"_s, frame_passes, u"\nc"_s};
    QTest::newRow("leading line end first") << QStringList{u"\na"_s, u"b"_s};
    QTest::newRow("multi-line message") << QStringList{u"a\nb\n"_s, u"c"_s};
    // An empty document takes a message without starting a new paragraph, so the first two leave
    // no trace: the result is a and one empty paragraph.
    QTest::newRow("empty messages at the start")
        << QStringList{QString(), QString(), u"a"_s, QString()};
    QTest::newRow("empty message after a frame") << QStringList{QString(), frame_passes, u"a"_s};
    QTest::newRow("cleared while lines wait")
        << QStringList{u"a"_s, u"b"_s, user_clears, u"c"_s, u"d"_s};
    QTest::newRow("cleared after a frame")
        << QStringList{u"a"_s, frame_passes, user_clears, u"\nb"_s};
}

void TestLogView::lines_become_the_paragraphs_appendPlainText_makes()
{
    QFETCH(QStringList, steps);
    LogView log;
    QPlainTextEdit expected;
    log.show();
    for (const QString &step : steps) {
        if (step == frame_passes) {
            log.show_waiting_lines();
        } else if (step == user_clears) {
            log.clear_log();
            expected.clear();
        } else {
            log.append_line(step);
            expected.appendPlainText(step);
        }
    }
    // Rows need not end in a frame, so whatever still waits is brought in before comparing.
    log.show_waiting_lines();
    QCOMPARE(log.toPlainText(), expected.toPlainText());
    QCOMPARE(log.blockCount(), expected.blockCount());
}

void TestLogView::waiting_lines_reach_the_text_by_themselves()
{
    LogView log;
    log.show();
    for (int i = 0; i < 100; ++i)
        log.append_line(QString::number(i));
    // The retries run the event loop, which is all that moves the lines here. The first one fills
    // the empty document's only block, hence 100 and not 101.
    QTRY_COMPARE(log.blockCount(), 100);
    QCOMPARE(log.verticalScrollBar()->value(), log.verticalScrollBar()->maximum());
}

void TestLogView::user_input_sees_every_earlier_line()
{
    LogView log;
    log.show();
    log.append_line(u"first"_s);
    log.append_line(u"second"_s);
    // Read-only: typing changes nothing, Tab is not a character.
    QTest::keyClick(&log, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&log, u" typed\t"_s);
    QCOMPARE(log.toPlainText(), u"first\nsecond"_s);

    log.append_line(u"third"_s);
    log.append_line(u"fourth"_s);
    QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
    // selectedText() separates paragraphs with U+2029 where toPlainText() has a line end.
    QCOMPARE(log.textCursor().selectedText(), u"first\u2029second\u2029third\u2029fourth"_s);
}

QTEST_MAIN(TestLogView)
#include "test_log_view.moc"
