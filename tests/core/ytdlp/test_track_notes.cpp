#include "tests/support/fixture_file.h"
#include "ytdlp/track_notes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The log's notes of the tracks a video lacked, from the record's lines as each release
// writes them (2023.03.04 writes a missing value as the text "null").
class TestTrackNotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void each_video_lacking_a_track_is_named_once_data();
    void each_video_lacking_a_track_is_named_once();
};

void TestTrackNotes::each_video_lacking_a_track_is_named_once_data()
{
    QTest::addColumn<QByteArray>("tracks"); // the record's line of the finished video
    QTest::addColumn<QString>("language");  // chosen for the subtitles and the audio
    QTest::addColumn<QStringList>("notes");
    const QByteArray english =
        R"(["tracks","v1","en",{"en": {"ext": "vtt", "filepath": "/D/.velsamo-partial/A [v1].en.vtt"}}])";
    QTest::newRow("both found") << english << u"en"_s << QStringList{};
    QTest::newRow("neither, 2023.03.04")
        << QByteArray(R"(["tracks","v1","und","null"])") << u"de"_s
        << QStringList{u"v1: no German subtitles for this video"_s,
                       u"v1: no German audio for this video: its original audio instead"_s};
    QTest::newRow("neither, 2026.08.19")
        << QByteArray(R"(["tracks","v1",null,null])") << u"de"_s
        << QStringList{u"v1: no German subtitles for this video"_s,
                       u"v1: no German audio for this video: its original audio instead"_s};
    // A record of a release that wrote no such line says nothing.
    QTest::newRow("no line") << QByteArray() << u"de"_s << QStringList{};
}

void TestTrackNotes::each_video_lacking_a_track_is_named_once()
{
    QFETCH(QByteArray, tracks);
    QFETCH(QString, language);
    QFETCH(QStringList, notes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"record.jsonl"_s);
    QByteArray lines = R"(["start","v1","null","null"])"
                       "\n"
                       R"(["done","v1","/D/.velsamo-partial/A [v1].mp4"])"
                       "\n";
    if (!tracks.isEmpty())
        lines += tracks + '\n';
    QVERIFY(write_file(path, lines));
    ResultRecord record(path);
    QVERIFY(record.read_more());
    QCOMPARE(track_notes(record, {SubtitlesChoice::Kind::language, language}, language), notes);
    // Nothing asked of the tracks: nothing said.
    QCOMPARE(track_notes(record, {}, QString()), QStringList());
}

QTEST_GUILESS_MAIN(TestTrackNotes)
#include "test_track_notes.moc"
