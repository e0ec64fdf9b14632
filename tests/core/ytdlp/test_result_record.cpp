#include "tests/support/fixture_file.h"
#include "ytdlp/result_record.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray transcript(const char *name)
{
    QFile file(QFINDTESTDATA(u"transcripts/"_s + QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// yt-dlp's record of each video, read as both releases write it (transcripts/: what each
// wrote for the templates, in a folder called "/D").
class TestResultRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_both_releases_data();
    void reads_both_releases();
    void only_whole_lines_of_its_own_count();
};

void TestResultRecord::reads_both_releases_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("playlist");
    QTest::addColumn<QStringList>("results"); // "NUMBER ID RESULT", the number 0 outside a list
    QTest::addColumn<QString>("input");       // the last video's
    QTest::addColumn<QString>("covers");      // each video's: "named fetched", "named", "none"
    QTest::addColumn<QString>("taken");       // a playlist's places the tool took up, if not all

    // A title with quotes and a line end, which the tool escapes.
    const QString title = u"/D/.velsamo-partial/A \uff02list\uff02 [download] x (1) [list-1]"_s;
    // Without a thumbnail: 2023.03.04 writes the missing values as the text "null".
    QTest::newRow("a single video, 2023.03.04 (its missing values as text)")
        << transcript("record-single-2023.03.04.jsonl") << false
        << QStringList{u"0 list-1 "_s + title + u".mp4"_s}
        << u"/D/.velsamo-partial/A \uff02list\uff02 [download] x (1) [list-1].mkv"_s << u"none"_s
        << QString();
    QTest::newRow("a single video, 2026.08.19")
        << transcript("record-single-2026.08.19.jsonl") << false
        << QStringList{u"0 list-1 "_s + title + u".mp4"_s}
        << u"/D/.velsamo-partial/A \uff02list\uff02 [download] x (1) [list-1].mkv"_s << u"none"_s
        << QString();
    // Its second video passed over: it was in the folder.
    QTest::newRow("a playlist of three, both releases alike")
        << transcript("record-playlist.jsonl") << true
        << QStringList{u"1 list-1 /D/.velsamo-partial/Two (1) [list-1].mp4"_s,
                       u"3 list-3 /D/.velsamo-partial/Two (3) [list-3].mp4"_s}
        << u"/D/.velsamo-partial/Two (3) [list-3].mkv"_s << u"named fetched, named"_s << u"1 3"_s;
}

void TestResultRecord::reads_both_releases()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, playlist);
    QFETCH(QStringList, results);
    QFETCH(QString, input);
    QFETCH(QString, covers);
    QFETCH(QString, taken);
    QVERIFY(!record.isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"record"_s);
    QVERIFY(write_file(file, record));
    ResultRecord read(file);
    QVERIFY(read.read_more());
    QVERIFY(!read.read_more()); // nothing new

    QCOMPARE(read.playlist_size().has_value(), playlist);
    if (playlist)
        QCOMPARE(*read.playlist_size(), qsizetype(3));
    QStringList seen;
    QStringList seen_covers;
    for (const ResultRecord::Video &video : read.videos()) {
        seen.append(u"%1 %2 %3"_s.arg(video.number).arg(video.id, video.result));
        seen_covers.append(!video.cover_named    ? u"none"_s
                           : video.cover_fetched ? u"named fetched"_s
                                                 : u"named"_s);
    }
    QCOMPARE(seen, results);
    QCOMPARE(read.videos().last().input, input);
    QCOMPARE(seen_covers.join(u", "_s), covers);
    QStringList places;
    for (const qsizetype place : read.taken_places().value_or(QList<qsizetype>{}))
        places.append(QString::number(place));
    QCOMPARE(places.join(u' '), taken);
}

void TestResultRecord::only_whole_lines_of_its_own_count()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"record"_s);
    ResultRecord read(path);
    QVERIFY(!read.read_more()); // no file yet

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines no template makes, and a result for a video that never started, count nothing.
    file.write("not json\n[\"done\",\"x\",\"/D/x.mp4\"]\n[\"later\",\"a\"]\n[1,2]\n");
    file.write("[\"start\",\"a\",null,null]\n[\"done\",\"a\",\"/D/a");
    file.flush();
    QVERIFY(read.read_more());
    QCOMPARE(read.videos().size(), 1);
    QCOMPARE(read.videos().first().result, QString()); // its line is not whole yet

    file.write(".mp4\"]\n");
    file.flush();
    QVERIFY(read.read_more());
    QCOMPARE(read.videos().size(), 1);
    QCOMPARE(read.videos().first().result, u"/D/a.mp4"_s);
}

QTEST_GUILESS_MAIN(TestResultRecord)
#include "test_result_record.moc"
