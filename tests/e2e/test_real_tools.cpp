#include "process/process_groups.h"
#include "tests/support/media_server.h"
#include "tests/support/recording_host.h"
#include "tool/download_run.h"
#include "tool/format_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What ffprobe tells of a file: the entries asked for, one line a stream (or for the file).
QStringList probe(const QString &path,
                  const QString &entries = u"stream=codec_name,codec_type,height"_s)
{
    QProcess ffprobe;
    ffprobe.start(u"ffprobe"_s,
                  {u"-v"_s, u"error"_s, u"-show_entries"_s, entries, u"-of"_s, u"csv=p=0"_s, path});
    ffprobe.waitForFinished(60000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool logged_a_conversion(const QStringList &lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(u"[VideoConvertor] Converting video from"_s);
    });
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
    void audio_bit_rate_follows_the_choice();
    void closing_mid_conversion_leaves_no_file();
    void lists_the_formats();
    void listing_a_missing_page_shows_the_tool_error();

private:
    MediaServer server_;
};

void TestRealTools::initTestCase()
{
    // Most heights come as H.264 and as VP9; the top one as VP9 alone.
    using R = MediaServer::Rendition;
    const QString error = server_.start({{R::h264, 720}, {R::vp9, 720}, {R::vp9, 1080}});
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestRealTools::downloads_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("ffmpeg");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("streams");
    QTest::addColumn<bool>("converted");

    QTest::newRow("video 720p: H.264 merged, nothing re-encoded")
        << u"video"_s << u"720p"_s << u"/usr/bin/ffmpeg"_s << u"manifest [manifest].mp4"_s
        << QStringList{u"h264,video,720"_s, u"aac,audio"_s} << false;
    QTest::newRow("video best: the top height, only as VP9, converted")
        << u"video"_s << u"Best Quality"_s << u"/usr/bin/ffmpeg"_s << u"manifest [manifest].mp4"_s
        << QStringList{u"h264,video,1080"_s, u"aac,audio"_s} << true;
    QTest::newRow("audio, best quality, ffmpeg from PATH")
        << u"audio"_s << u"Best Audio Quality"_s << u"/nonexistent/ffmpeg"_s
        << u"manifest [manifest].mp3"_s << QStringList{u"mp3,audio"_s} << false;
}

void TestRealTools::downloads()
{
    QFETCH(QString, type);
    QFETCH(QString, quality);
    QFETCH(QString, ffmpeg);
    QFETCH(QString, file);
    QFETCH(QStringList, streams);
    QFETCH(bool, converted);

    QTemporaryDir out;
    RecordingHost host;
    host.choices[Choice::download_type] = type;
    host.choices[type == u"audio" ? Choice::audio_quality : Choice::video_quality] = quality;
    ProcessGroups groups;
    const QString url = server_.url(u"manifest.mpd"_s);
    core::_download_videos(host, groups, {{url}, out.path(), u"yt-dlp"_s, ffmpeg});

    const QString log = host.lines.join(u'\n');
    QVERIFY2(host.lines.contains(u"✓ Successfully downloaded: "_s + url), qPrintable(log));
    QCOMPARE(logged_a_conversion(host.lines), converted);
    QVERIFY(std::any_of(host.lines.cbegin(), host.lines.cend(), [](const QString &line) {
        return line.startsWith(u"[download]"_s) && line.contains(u"ETA"_s);
    }));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{file});
    QCOMPARE(probe(out.filePath(file)), streams);
    QVERIFY(host.progress.size() > 2);
    QCOMPARE(host.progress.last(), 100.0);
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().title, u"Success"_s);
    QCOMPARE(host.boxes.first().text, u"All 1 %1s downloaded successfully!"_s.arg(type));
    QCOMPARE(host.lines.last(), u"Failed: 0"_s);
    QVERIFY(host.any_succeeded);
}

void TestRealTools::audio_bit_rate_follows_the_choice()
{
    for (const int kbps : {128, 320}) {
        QTemporaryDir out;
        RecordingHost host;
        host.choices[Choice::download_type] = u"audio"_s;
        host.choices[Choice::audio_quality] =
            kbps == 128 ? u"128 kbps (Lower)"_s : u"320 kbps (High)"_s;
        ProcessGroups groups;
        core::_download_videos(
            host, groups, {{server_.url(u"manifest.mpd"_s)}, out.path(), u"yt-dlp"_s, QString()});
        QVERIFY2(host.any_succeeded, qPrintable(host.lines.join(u'\n')));
        const QStringList rate =
            probe(out.filePath(u"manifest [manifest].mp3"_s), u"stream=bit_rate"_s);
        QCOMPARE(rate, QStringList{QString::number(kbps * 1000)});
    }
}

void TestRealTools::closing_mid_conversion_leaves_no_file()
{
    QTemporaryDir out;
    const QString final_file = out.filePath(u"manifest [manifest].mp4"_s);
    RecordingHost host;
    host.choices[Choice::video_quality] = u"Best Quality"_s;
    ProcessGroups groups;
    bool converting = false;
    // What closing the window does, once ffmpeg has begun writing under the final name.
    host.on_log = [&](RecordingHost &h, const QString &line) {
        if (!line.startsWith(u"[VideoConvertor] Converting video from"_s))
            return;
        converting = QTest::qWaitFor([&] { return QFileInfo(final_file).size() > 0; }, 30000);
        h.window_gone = true;
        groups.end_all();
    };
    core::_download_videos(host, groups,
                           {{server_.url(u"manifest.mpd"_s)}, out.path(), u"yt-dlp"_s, QString()});
    QVERIFY2(converting, qPrintable(host.lines.join(u'\n')));
    QVERIFY(!QFileInfo::exists(final_file));
    QCOMPARE(host.run_ended_calls, 0);
}

void TestRealTools::lists_the_formats()
{
    RecordingHost host;
    ProcessGroups groups;
    core::_fetch_formats(host, groups, u"yt-dlp"_s, server_.url(u"manifest.mpd"_s));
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
    core::_fetch_formats(host, groups, u"yt-dlp"_s, server_.url(u"missing.mpd"_s));
    QCOMPARE(host.lines.size(), 1);
    QVERIFY2(host.lines.first().startsWith(u"Error fetching formats: "_s) &&
                 host.lines.first().contains(u"404"_s),
             qPrintable(host.lines.first()));
    QCOMPARE(host.statuses, QStringList{u"Ready to download"_s});
}

QTEST_GUILESS_MAIN(TestRealTools)
#include "test_real_tools.moc"
