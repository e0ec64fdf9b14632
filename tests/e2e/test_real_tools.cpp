#include "support/media_server.h"
#include "support/recording_host.h"
#include "tool/download_run.h"
#include "tool/format_listing.h"
#include "tool/process_groups.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// codec_name,codec_type of each stream, as ffprobe tells.
QStringList streams_of(const QString &path)
{
    QProcess probe;
    probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_name,codec_type"_s,
                               u"-of"_s, u"csv=p=0"_s, path});
    probe.waitForFinished(60000);
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The real yt-dlp and ffmpeg, with the program's own argument lists, against a clip
// served on the loopback interface.
class TestRealTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void downloads_data();
    void downloads();
    void lists_the_formats();
    void listing_a_missing_page_shows_the_tool_error();

private:
    MediaServer server_;
};

void TestRealTools::initTestCase()
{
    const QString error = server_.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestRealTools::downloads_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("ffmpeg");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("streams");

    QTest::newRow("video 720p, ffmpeg handed on")
        << u"video"_s << u"720p"_s << u"/usr/bin/ffmpeg"_s << u"manifest [manifest].mp4"_s
        << QStringList{u"h264,video"_s, u"aac,audio"_s};
    QTest::newRow("audio, best quality, ffmpeg from PATH")
        << u"audio"_s << u"Best Audio Quality"_s << u"/nonexistent/ffmpeg"_s << u"manifest [manifest].mp3"_s
        << QStringList{u"mp3,audio"_s};
}

void TestRealTools::downloads()
{
    QFETCH(QString, type);
    QFETCH(QString, quality);
    QFETCH(QString, ffmpeg);
    QFETCH(QString, file);
    QFETCH(QStringList, streams);

    QTemporaryDir out;
    RecordingHost host;
    host.choices[Choice::download_type] = type;
    host.choices[type == u"audio" ? Choice::audio_quality : Choice::video_quality] = quality;
    ProcessGroups groups;
    const QString url = server_.url(u"manifest.mpd"_s);
    _download_videos(host, groups, {{url}, out.path(), u"yt-dlp"_s, ffmpeg});

    const QString log = host.lines.join(u'\n');
    QVERIFY2(host.lines.contains(u"✓ Successfully downloaded: "_s + url), qPrintable(log));
    QVERIFY(host.lines.contains(u"[info] manifest: Downloading 1 format(s): 0+1"_s) || type == u"audio");
    QVERIFY(std::any_of(host.lines.cbegin(), host.lines.cend(),
                        [](const QString &line) { return line.startsWith(u"[download]"_s) && line.contains(u"ETA"_s); }));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{file});
    QCOMPARE(streams_of(out.filePath(file)), streams);
    QVERIFY(host.progress.size() > 2);
    QCOMPARE(host.progress.last(), 100.0);
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().title, u"Success"_s);
    QCOMPARE(host.boxes.first().text, u"All 1 %1s downloaded successfully!"_s.arg(type));
    QCOMPARE(host.lines.last(), u"Failed: 0"_s);
    QVERIFY(host.any_succeeded);
}

void TestRealTools::lists_the_formats()
{
    RecordingHost host;
    ProcessGroups groups;
    _fetch_formats(host, groups, u"yt-dlp"_s, server_.url(u"manifest.mpd"_s));
    QCOMPARE(host.lines.size(), 2);
    QCOMPARE(host.lines.first(), u"Available formats:"_s);
    const QString table = host.lines.last();
    QVERIFY2(table.contains(u"video only"_s) && table.contains(u"audio only"_s), qPrintable(table));
    QVERIFY(table.contains(u"1280x720"_s));
    QVERIFY(table.endsWith(u'\n'));
    QCOMPARE(host.statuses, QStringList{u"Ready to download"_s});
}

void TestRealTools::listing_a_missing_page_shows_the_tool_error()
{
    RecordingHost host;
    ProcessGroups groups;
    _fetch_formats(host, groups, u"yt-dlp"_s, server_.url(u"missing.mpd"_s));
    QCOMPARE(host.lines.size(), 1);
    QVERIFY2(host.lines.first().startsWith(u"Error fetching formats: "_s) && host.lines.first().contains(u"404"_s),
             qPrintable(host.lines.first()));
    QCOMPARE(host.statuses, QStringList{u"Ready to download"_s});
}

QTEST_GUILESS_MAIN(TestRealTools)
#include "test_real_tools.moc"
