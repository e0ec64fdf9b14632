#include "tests/support/fixture_file.h"
#include "ytdlp/download_arguments.h"
#include "ytdlp/result_record.h"

#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

// The argument list of one download invocation.
class TestDownloadArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arguments_for_video_and_audio();
    void ffmpeg_is_handed_on_only_when_present();
};

void TestDownloadArguments::arguments_for_video_and_audio()
{
    // The whole list is fixed: order and spelling are what the tool is known to take. The
    // record's file name is a template to the tool: "%" and "$" are its own.
    Invocation invocation{.choices = {.type = DownloadType::video, .folder = u"/tmp/my videos"_s}};
    const EntryRequest video{.format_selector = u"SEL"_s,
                             .url = u"https://youtu.be/x"_s,
                             .record_file = u"/tmp/r%1$HOME/e"_s};
    const QStringList start{u"--ignore-config"_s,
                            u"-P"_s,
                            u"/tmp/my videos"_s,
                            u"-P"_s,
                            u"temp:.velsamo-partial"_s,
                            u"-P"_s,
                            u"thumbnail:.velsamo-partial"_s,
                            u"--ignore-errors"_s,
                            u"-N"_s,
                            u"8"_s,
                            u"--fragment-retries"_s,
                            u"20"_s,
                            u"--abort-on-unavailable-fragments"_s,
                            u"--no-playlist"_s,
                            u"-k"_s,
                            u"--no-overwrites"_s};
    QStringList record;
    for (const QString &print : ResultRecord::print_templates())
        record << u"--print-to-file"_s << print << u"/tmp/r%%1$$HOME/e"_s;
    QCOMPARE(record.size(), 15);
    const QStringList embed{u"--embed-metadata"_s, u"--embed-thumbnail"_s,
                            u"--convert-thumbnails"_s, u"jpg"_s, u"--embed-chapters"_s};
    // The look-alikes yt-dlp puts in a file name, put into the title before it is cut.
    const std::pair<QString, QString> look_alikes[] = {
        {u"\\/"_s, u"⧸"_s},  {u"\\\\"_s, u"⧹"_s}, {u"\\\""_s, u"＂"_s},
        {u"\\*"_s, u"＊"_s}, {u"\\:"_s, u"："_s}, {u"\\<"_s, u"＜"_s},
        {u"\\>"_s, u"＞"_s}, {u"\\?"_s, u"？"_s}, {u"\\|"_s, u"｜"_s}};
    QStringList rules;
    for (const auto &[regex, look_alike] : look_alikes)
        rules << u"--replace-in-metadata"_s << u"title"_s << regex << look_alike;
    const QStringList video_end = rules + QStringList{u"-o"_s, u"%(title).212B [%(id)s].%(ext)s"_s,
                                                      u"-f"_s, u"SEL"_s,
                                                      u"-S"_s, u"res,fps,vcodec:h264"_s,
                                                      u"--"_s, u"https://youtu.be/x"_s};
    QCOMPARE(download_arguments(invocation, video),
             (start + QStringList{u"--recode-video"_s, u"mp4"_s} + embed + record + video_end));
    // Where a result of the entry may be in the folder: yt-dlp would embed into it.
    EntryRequest kept = video;
    kept.embed = false;
    QCOMPARE(download_arguments(invocation, kept),
             (start + QStringList{u"--recode-video"_s, u"mp4"_s} + record + video_end));
    EntryRequest audio = video;
    invocation.choices.type = DownloadType::audio;
    audio.audio_quality = u"192K"_s;
    const QStringList audio_type{u"-x"_s, u"--audio-format"_s, u"mp3"_s, u"--audio-quality"_s,
                                 u"192K"_s};
    const QStringList audio_end = rules + QStringList{u"-o"_s, u"%(title).212B [%(id)s].%(ext)s"_s,
                                                      u"-f"_s, u"SEL"_s,
                                                      u"--"_s, u"https://youtu.be/x"_s};
    QCOMPARE(download_arguments(invocation, audio),
             start + audio_type + embed + record + audio_end);
}
void TestDownloadArguments::ffmpeg_is_handed_on_only_when_present()
{
    QTemporaryDir dir;
    const QString ffmpeg = dir.filePath(u"ffmpeg"_s);
    const Invocation invocation{.tools = {.ffmpeg_path = ffmpeg}, .choices = {.folder = u"out"_s}};
    const EntryRequest request{
        .format_selector = u"SEL"_s, .url = u"https://youtu.be/x"_s, .record_file = u"record"_s};
    QVERIFY(!download_arguments(invocation, request).contains(u"--ffmpeg-location"_s));

    QVERIFY(write_file(ffmpeg, {}));
    const QStringList arguments = download_arguments(invocation, request);
    // Once, as an option with its value: the tool reads the next argument as the path.
    QCOMPARE(arguments.count(u"--ffmpeg-location"_s), 1);
    QCOMPARE(arguments.value(arguments.indexOf(u"--ffmpeg-location"_s) + 1), ffmpeg);
}

QTEST_GUILESS_MAIN(TestDownloadArguments)
#include "test_download_arguments.moc"
