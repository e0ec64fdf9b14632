/*
 * Checks how the bytes of a links file become entries to download, refused lines with their
 * numbers, or one error for the whole file. Most cases go to parse_links as bytes in memory;
 * read_links_file is tried on real paths for what only the file system can answer. Refused lines
 * leave the rest of the file usable, while a byte that is not UTF-8 discards everything.
 */
#include "tests/support/fixture_file.h"
#include "urls/links_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Refusals = QList<QPair<qsizetype, QString>>;

// The parse tests take their cases from the data function of the same name; the last two tests
// build their own input.
class TestLinksFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void file_errors_data();
    void file_errors();
    void reads_a_file_from_disk();
    void a_million_lines();
};

void TestLinksFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<Refusals>("refused");

    const QString a = u"https://youtu.be/aaa"_s;
    const QString b = u"https://www.youtube.com/watch?v=bbb"_s;
    // The blank line gives neither an entry nor a refusal but is still counted, so the bad line is
    // number 3.
    QTest::newRow("valid 1 and 4, blank 2, invalid 3")
        << "https://youtu.be/aaa\n\nnot a url\nhttps://www.youtube.com/watch?v=bbb\n"_ba
        << QStringList{a, b} << Refusals{{3, u"not a url"_s}};
    QTest::newRow("LF, CR LF and CR mixed, no final line end")
        << "bad1\r\nhttps://youtu.be/aaa\rbad3\nhttps://www.youtube.com/watch?v=bbb"_ba
        << QStringList{a, b} << Refusals{{1, u"bad1"_s}, {3, u"bad3"_s}};
    QTest::newRow("CR CR counts two lines")
        << "\r\rbad\r"_ba << QStringList{} << Refusals{{3, u"bad"_s}};
    QTest::newRow("BOM stays on line 1")
        << "\xEF\xBB\xBFhttps://youtu.be/aaa\nhttps://youtu.be/aaa\n"_ba << QStringList{a}
        << Refusals{{1, u"\uFEFFhttps://youtu.be/aaa"_s}};
    // With the mark in front, "#" is not the first character and the line is no comment.
    QTest::newRow("BOM before a comment")
        << "\xEF\xBB\xBF# list\n"_ba << QStringList{} << Refusals{{1, u"\uFEFF# list"_s}};
    QTest::newRow("comments, indented comments, white space")
        << "# one\n   # two\n\t\n  https://youtu.be/aaa  \n"_ba << QStringList{a} << Refusals{};
    QTest::newRow("only comments and blanks")
        << "#\n\n# x\n   \n"_ba << QStringList{} << Refusals{};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << Refusals{};
    QTest::newRow("duplicates kept in order")
        << "https://www.youtube.com/watch?v=bbb\nhttps://youtu.be/aaa\nhttps://www.youtube.com/watch?v=bbb"_ba
        << QStringList{b, a, b} << Refusals{};
    // Only a "#" at the start of a line, after white space at most, makes a comment. Later in the
    // line it is kept.
    QTest::newRow("note after a URL is part of the entry")
        << "https://youtu.be/aaa # my note\n"_ba << QStringList{u"https://youtu.be/aaa # my note"_s}
        << Refusals{};
    QTest::newRow("non-Latin text")
        << "https://youtu.be/видео\nвидео\n"_ba << QStringList{u"https://youtu.be/видео"_s}
        << Refusals{{2, u"видео"_s}};
}

void TestLinksFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(Refusals, refused);

    const LinksFile file = parse_links(bytes);
    // A refused line is no error of the file: the error stays empty in every row here, also where
    // lines are refused.
    QCOMPARE(file.error, QString());
    QCOMPARE(file.entries, entries);
    Refusals got;
    for (const RefusedLine &line : file.refused)
        got.append({line.line_number, line.text});
    QCOMPARE(got, refused);
}

void TestLinksFile::file_errors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // The offset counts bytes from 0 over the whole file: 20 for the link, 1 for its line end and
    // 4 for "bad " give 25.
    QTest::newRow("invalid byte in the middle")
        << "https://youtu.be/aaa\nbad \xFF\n"_ba << u"invalid UTF-8 at byte offset 25"_s;
    QTest::newRow("Latin-1 text") << "caf\xE9\n"_ba << u"invalid UTF-8 at byte offset 3"_s;
    // The offset is that of the sequence's first byte, 2, not of the end of the file where the
    // missing byte would be.
    QTest::newRow("cut-off sequence at the end")
        << "ok\xE2\x82"_ba << u"invalid UTF-8 at byte offset 2"_s;
    QTest::newRow("overlong slash") << "\xC0\xAF"_ba << u"invalid UTF-8 at byte offset 0"_s;
    QTest::newRow("encoded surrogate") << "a\xED\xA0\x80"_ba << u"invalid UTF-8 at byte offset 1"_s;
    // The length is given because the data begins with a zero byte, which would otherwise end it
    // at once. Bytes 0 to 2 are valid characters, so the error is at 3.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\x80\x90", 5)
                            << u"invalid UTF-8 at byte offset 3"_s;
}

void TestLinksFile::file_errors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const LinksFile file = parse_links(bytes);
    QCOMPARE(file.error, error);
    // The first row has a good link before the bad byte; it is dropped too, so a damaged file
    // never yields half a list.
    QVERIFY(file.entries.isEmpty());
    QVERIFY(file.refused.isEmpty());
}

void TestLinksFile::reads_a_file_from_disk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"links.txt"_s);
    QVERIFY(write_file(path, "https://youtu.be/aaa\r\n"));
    QCOMPARE(read_links_file(path).entries, QStringList{u"https://youtu.be/aaa"_s});

    QCOMPARE(read_links_file(dir.filePath(u"missing.txt"_s)).error, u"No such file or directory"_s);
    QCOMPARE(read_links_file(dir.path()).error, u"Is a directory"_s);
    // A path that runs through a regular file fails for root as well.
    QCOMPARE(read_links_file(path + u"/inside.txt"_s).error, u"Not a directory"_s);
}

void TestLinksFile::a_million_lines()
{
    QByteArray bytes;
    // More than is needed, at no more than 26 bytes a line, so that the array doesn't grow while
    // it is filled.
    bytes.reserve(40 * 1000 * 1000);
    for (int i = 0; i < 1000 * 1000; ++i)
        bytes +=
            i % 10 == 9 ? "# comment\r\n"_ba : "https://youtu.be/id" + QByteArray::number(i) + '\n';
    // Every tenth line is a comment, which leaves 900,000 entries. The last line, 999,999, is one
    // of them, so the last entry has the number 999,998.
    const LinksFile file = parse_links(bytes);
    QCOMPARE(file.entries.size(), 900 * 1000);
    QCOMPARE(file.entries.last(), u"https://youtu.be/id999998"_s);
    QVERIFY(file.refused.isEmpty());
}

QTEST_GUILESS_MAIN(TestLinksFile)
#include "test_links_file.moc"
