/*
 * Feeds an entry record the output lines of a yt-dlp run and checks what it concludes: how many
 * videos were downloaded, already there or failed, which intermediate files are left over, which
 * output is unfinished, and how far a playlist has come. The record is built on a folder, takes
 * the lines in order through note(), and gives its counts from finish(), after which the leftovers
 * are read. No tool runs and the files named in the lines are not created, except those a row says
 * the user already had.
 */
#include "tests/support/fixture_file.h"
#include "tool/entry_record.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What an entry's output says was done, in lines as yt-dlp prints them; D/ is the folder.
class TestEntryRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void judges_the_videos_data();
    void judges_the_videos();
    void a_step_is_unfinished_until_the_tool_moves_on();
    void progress_within_a_playlist();
};

void TestEntryRecord::judges_the_videos_data()
{
    QTest::addColumn<QStringList>("there_before"); // files of the folder before the tool ran
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("succeeded");         // the tool's exit
    QTest::addColumn<QList<qsizetype>>("count"); // downloaded, already there, failed
    QTest::addColumn<QStringList>("leftovers");

    const QString merged = u"[Merger] Merging formats into \"D/v [id].mkv\""_s;
    // The conversion names its result but not its source, so the mkv can be known as an
    // intermediate file only from the line before it.
    const QString convert =
        u"[VideoConvertor] Converting video from mkv to mp4; Destination: D/v [id].mp4"_s;
    const QStringList fresh_video{u"[info] id: Downloading 1 format(s): 1+2"_s,
                                  u"[download] Destination: D/v [id].f1.webm"_s,
                                  u"[download] 100% of   89.82KiB in 00:00:00 at 2.05MiB/s"_s,
                                  u"[download] Destination: D/v [id].f2.m4a"_s,
                                  merged,
                                  convert};
    // The mp4 named by the last step is the result; the two format files and the mkv that led to
    // it are what is left over.
    QTest::newRow("fresh video: the format files and the merged file are left over")
        << QStringList{} << fresh_video << true << QList<qsizetype>{1, 0, 0}
        << QStringList{u"D/v [id].f1.webm"_s, u"D/v [id].f2.m4a"_s, u"D/v [id].mkv"_s};
    // Here the converter declines to convert, so no later file replaces the merged one, and only
    // the two format files are left over.
    QTest::newRow("merged straight into MP4: the result is the merged file")
        << QStringList{}
        << QStringList{u"[download] Destination: D/v [id].f0.mp4"_s,
                       u"[download] Destination: D/v [id].f2.m4a"_s,
                       u"[Merger] Merging formats into \"D/v [id].mp4\""_s,
                       u"[VideoConvertor] Not converting media file \"D/v [id].mp4\"; already is in target format mp4"_s}
        << true << QList<qsizetype>{1, 0, 0}
        << QStringList{u"D/v [id].f0.mp4"_s, u"D/v [id].f2.m4a"_s};
    // The mkv was in the folder before the run, so it is not offered as a leftover even though an
    // mp4 was made from it. The video counts as already there, although a conversion took place.
    QTest::newRow("the user's merged file is converted and kept")
        << QStringList{u"v [id].mkv"_s}
        << QStringList{u"[download] D/v [id].mkv has already been downloaded"_s, convert} << true
        << QList<qsizetype>{0, 1, 0} << QStringList{};
    // The 100% line after the "already been downloaded" one must not turn this into a download.
    QTest::newRow("the user's audio is extracted from and kept")
        << QStringList{u"v [id].m4a"_s}
        << QStringList{u"[download] D/v [id].m4a has already been downloaded"_s,
                       u"[download] 100% of    9.74KiB"_s,
                       u"[ExtractAudio] Destination: D/v [id].mp3"_s}
        << true << QList<qsizetype>{0, 1, 0} << QStringList{};
    QTest::newRow("already there: nothing downloaded, nothing left over")
        << QStringList{u"v [id].mp4"_s}
        << QStringList{u"[download] D/v [id].mp4 has already been downloaded"_s,
                       u"[VideoConvertor] Not converting media file \"D/v [id].mp4\"; already is in target format mp4"_s}
        << true << QList<qsizetype>{0, 1, 0} << QStringList{};
    // The same lines as the first row with a failed exit: the count moves from downloaded to
    // failed, and the list of leftovers is empty.
    QTest::newRow("a failed video keeps its files for the next try")
        << QStringList{} << fresh_video << false << QList<qsizetype>{0, 0, 1} << QStringList{};
    // With no lines to judge by, the exit status alone decides.
    QTest::newRow("a tool that prints nothing and succeeds downloaded")
        << QStringList{} << QStringList{} << true << QList<qsizetype>{1, 0, 0} << QStringList{};
    // The failed exit is not held against every video. A has no error among its lines, so it
    // counts as downloaded and its m4a is a leftover; B was there before; the error falls under
    // item 3, which fails.
    QTest::newRow("a playlist: each video judged, the one with an error failed")
        << QStringList{u"B [b].mp3"_s}
        << QStringList{u"[download] Downloading playlist: A list"_s,
                       u"[download] Downloading item 1 of 3"_s,
                       u"[download] Destination: D/A [a].m4a"_s,
                       u"[ExtractAudio] Destination: D/A [a].mp3"_s,
                       u"[download] Downloading item 2 of 3"_s,
                       u"[download] D/B [b].mp3 has already been downloaded"_s,
                       u"[download] Downloading item 3 of 3"_s,
                       u"ERROR: [generic] c: Requested format is not available"_s,
                       u"[download] Finished downloading playlist: A list"_s}
        << false << QList<qsizetype>{1, 1, 1} << QStringList{u"D/A [a].m4a"_s};
    // The exit says something failed but no line names an error, so the video being worked on last
    // takes the blame: A counts as downloaded, B as failed.
    QTest::newRow("a playlist whose tool failed with no video to blame: the last one")
        << QStringList{}
        << QStringList{u"[download] Downloading item 1 of 2"_s,
                       u"[download] Destination: D/A [a].mp4"_s,
                       u"[download] Downloading item 2 of 2"_s,
                       u"[download] Destination: D/B [b].mp4"_s}
        << false << QList<qsizetype>{1, 0, 1} << QStringList{};
    // The error comes before any item has begun, so it counts as a failure of its own. It also
    // accounts for the failed exit, and A, though last, is not blamed and stays downloaded.
    QTest::newRow("an error before the first video counts as one")
        << QStringList{}
        << QStringList{u"ERROR: [youtube:tab] x: a part of the playlist is unavailable"_s,
                       u"[download] Downloading item 1 of 1"_s,
                       u"[download] Destination: D/A [a].mp4"_s}
        << false << QList<qsizetype>{1, 0, 1} << QStringList{};
}

void TestEntryRecord::judges_the_videos()
{
    QFETCH(QStringList, there_before);
    QFETCH(QStringList, lines);
    QFETCH(bool, succeeded);
    QFETCH(QList<qsizetype>, count);
    QFETCH(QStringList, leftovers);

    QTemporaryDir dir;
    // The user's files are in place before the record is built, as they would be before a real
    // run.
    for (const QString &name : there_before)
        QVERIFY(write_file(dir.filePath(name), "the user's"));
    EntryRecord record(dir.path());
    // The loop takes a copy of each line, because replace() changes the string it is called on.
    for (QString line : lines)
        record.note(line.replace(u"D/"_s, dir.path() + u'/'));
    // The exit status is needed for the verdict, so counting comes after the last line and before
    // the leftovers are asked for.
    const EntryRecord::Count counted = record.finish(succeeded, false);
    QCOMPARE((QList<qsizetype>{counted.downloaded, counted.already_there, counted.failed}), count);
    QStringList expected;
    for (const QString &file : leftovers)
        expected.append(QString(file).replace(u"D/"_s, dir.path() + u'/'));
    // The comparison covers order as well: leftovers come in the order in which the lines named
    // them.
    QCOMPARE(record.leftovers(), expected);
}

void TestEntryRecord::a_step_is_unfinished_until_the_tool_moves_on()
{
    QTemporaryDir dir;
    QVERIFY(write_file(dir.filePath(u"mine.mp4"_s), "the user's"));
    EntryRecord record(dir.path());
    const QString d = dir.path() + u'/';
    // The lines go to one record in this order, so each expectation depends on the ones before. A
    // merge or conversion marks its output as unfinished, the next step replaces it, and a new
    // item or a "Not converting" line clears it. The file of a plain download is not reported.
    const QList<std::pair<QString, QString>> steps{
        {u"[download] Destination: %1v.f1.webm"_s, QString()},
        {u"[Merger] Merging formats into \"%1v.mkv\""_s, u"%1v.mkv"_s},
        {u"[VideoConvertor] Converting video from mkv to mp4; Destination: %1v.mp4"_s,
         u"%1v.mp4"_s},
        {u"[download] Downloading item 2 of 2"_s, QString()},
        {u"[ExtractAudio] Destination: %1w.mp3"_s, u"%1w.mp3"_s},
        {u"[ExtractAudio] Not converting audio %1w.mp3; file is already in target format mp3"_s,
         QString()},
        {u"[VideoConvertor] Converting video from webm to mp4; Destination: %1mine.mp4"_s,
         QString()}, // the user's file is never the tool's to lose
    };
    for (const auto &[line, unfinished] : steps) {
        // "%1" is replaced as plain text in the line and in the expected path alike; an empty
        // expectation stays empty.
        record.note(QString(line).replace(u"%1"_s, d));
        QCOMPARE(record.unfinished_output(), QString(unfinished).replace(u"%1"_s, d));
    }
}

void TestEntryRecord::progress_within_a_playlist()
{
    // The folder need not exist, as progress is worked out from the lines alone.
    EntryRecord record(u"/nonexistent"_s);
    // Before any item line the tool's own percentage passes through unchanged.
    QCOMPARE(record.entry_percent(40), 40.0);
    record.note(u"[download] Downloading item 2 of 4"_s);
    QVERIFY(record.is_playlist());
    // With item 2 of 4, one item is done, so the share is (1 + 0) / 4 = 25% at its start and (1 +
    // 1) / 4 = 50% at its end.
    QCOMPARE(record.entry_percent(0), 25.0);
    QCOMPARE(record.entry_percent(100), 50.0);
}

QTEST_GUILESS_MAIN(TestEntryRecord)
#include "test_entry_record.moc"
