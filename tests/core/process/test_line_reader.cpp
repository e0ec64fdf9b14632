/*
 * Checks that a byte stream cut into pieces of different sizes comes out as the same text lines,
 * and that invalid UTF-8 stops it with the byte offset named. The table rows go through one
 * helper, which feeds a fresh reader piece by piece, finishes it and hands back the lines and, if
 * asked, the error text. Feeding appends to the caller's list, so lines completed before a failure
 * are still there to compare.
 */
#include "process/line_reader.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Feeds the bytes in pieces of the given size; 0 means all at once.
QStringList read_in_pieces(const QByteArray &bytes, qsizetype piece, QString *error = nullptr)
{
    LineReader reader;
    QStringList lines;
    bool ok = true;
    // The step is raised to 1 for empty input, so it cannot be zero whatever the bytes are.
    const qsizetype step = piece == 0 ? qMax<qsizetype>(bytes.size(), 1) : piece;
    for (qsizetype at = 0; ok && at < bytes.size(); at += step)
        ok = reader.feed(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)), lines);
    // A failed feed ends the loop and skips finish(). Otherwise finish() hands over a last line
    // without a line end, and it is where a character cut off by the end of the input comes to
    // light, so the error is read after it.
    if (ok)
        reader.finish(lines);
    if (error)
        *error = reader.error();
    return lines;
}

} // namespace

class TestLineReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data();
    void lines();
    void invalid_utf8_data();
    void invalid_utf8();
    void a_long_line_without_end();
};

void TestLineReader::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("LF") << "a\nb\n"_ba << QStringList{u"a"_s, u"b"_s};
    // In pieces of 2 this arrives as "a\r", "\nb", "\r\n": the LF opening the second piece belongs
    // to the CR before it and must not add an empty line.
    QTest::newRow("CR LF") << "a\r\nb\r\n"_ba << QStringList{u"a"_s, u"b"_s};
    // The CR at the very start ends an empty line, hence the empty first string.
    QTest::newRow("bare CR between progress updates")
        << "\r[download]  1.0%\r[download]  2.0%\n"_ba
        << QStringList{QString(), u"[download]  1.0%"_s, u"[download]  2.0%"_s};
    QTest::newRow("CR CR is an empty line")
        << "a\r\rb"_ba << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("last line without end") << "a\nlast"_ba << QStringList{u"a"_s, u"last"_s};
    // These characters take 2, 3 and 4 bytes, so the small pieces cut through them.
    QTest::newRow("multi-byte characters") << "é€😀\n"_ba << QStringList{u"é€😀"_s};
    QTest::newRow("BOM kept as text") << "\xEF\xBB\xBFx\n"_ba << QStringList{u"\uFEFFx"_s};
    QTest::newRow("two BOMs kept")
        << "\xEF\xBB\xBF\xEF\xBB\xBFx"_ba << QStringList{u"\uFEFF\uFEFFx"_s};
    QTest::newRow("nothing") << QByteArray() << QStringList{};
}

void TestLineReader::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // The same bytes in any chunking give the same lines.
    for (qsizetype piece : {0, 1, 2, 3, 5})
        QCOMPARE(read_in_pieces(bytes, piece), expected);
}

void TestLineReader::invalid_utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<qsizetype>("offset");

    // Offsets count from the start of the input, not of the line: "ok", LF and "bad " fill bytes 0
    // to 6, so the stray byte is at 7.
    QTest::newRow("lone continuation")
        << "ok\nbad \x80 x\n"_ba << QStringList{u"ok"_s} << qsizetype(7);
    QTest::newRow("cut off by the end")
        << "ok\n\xE2\x82"_ba << QStringList{u"ok"_s} << qsizetype(3);
    // The offset is that of the byte opening the broken character, and "fine" after it is not
    // delivered.
    QTest::newRow("cut off by a line end") << "\xC3\nfine\n"_ba << QStringList{} << qsizetype(0);
    QTest::newRow("overlong three-byte form")
        << "ok\n\xE0\x80\xAF\n"_ba << QStringList{u"ok"_s} << qsizetype(3);
    QTest::newRow("past U+10FFFF")
        << "ok\n\xF4\x90\x80\x80\n"_ba << QStringList{u"ok"_s} << qsizetype(3);
    QTest::newRow("invalid in a long partial line")
        << "a\r\nxxxxxxxx\xFFyy\n"_ba << QStringList{u"a"_s} << qsizetype(11);
}

void TestLineReader::invalid_utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, before);
    QFETCH(qsizetype, offset);
    for (qsizetype piece : {0, 1, 4}) {
        QString error;
        QCOMPARE(read_in_pieces(bytes, piece, &error), before);
        QCOMPARE(error, u"invalid UTF-8 in the tool's output at byte offset %1"_s.arg(offset));
    }
}

void TestLineReader::a_long_line_without_end()
{
    const QByteArray line(10 * 1024 * 1024, 'x');
    const QStringList lines = read_in_pieces(line, 65536);
    // The 160 pieces hold no line end, so the one line comes from finish(). Its length in UTF-16
    // units equals the byte count because the text is ASCII.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().size(), line.size());
}

QTEST_GUILESS_MAIN(TestLineReader)
#include "test_line_reader.moc"
