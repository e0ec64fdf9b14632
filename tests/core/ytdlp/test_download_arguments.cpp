#include "tests/support/fixture_file.h"
#include "ytdlp/download_arguments.h"
#include "ytdlp/result_record.h"
#include "ytdlp/subtitles_choice.h"

#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

// The argument list of one download invocation.
class TestDownloadArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arguments_for_video_and_audio();
    void the_passed_over_file_matches_each_id_whole();
    void ffmpeg_is_handed_on_only_when_present();
    void subtitles_are_embedded_into_a_video_only_data();
    void subtitles_are_embedded_into_a_video_only();
};

void TestDownloadArguments::arguments_for_video_and_audio()
{
    // The whole list is fixed: order and spelling are what the tool is known to take. The
    // record's file name is a template to the tool: "%" and "$" are its own.
    Invocation invocation{.choices = {.type = DownloadType::video, .folder = u"/tmp/my videos"_s}};
    const EntryRequest video{.format_selector = u"SEL"_s,
                             .url = u"https://youtu.be/x"_s,
                             .record_file = u"/tmp/r%1$HOME/e"_s};
    // The partial folder is the tool's only one.
    const QStringList start{u"--ignore-config"_s,
                            u"--no-update"_s,
                            u"-P"_s,
                            u"/tmp/my videos/.velsamo-partial"_s,
                            u"--ignore-errors"_s,
                            u"-N"_s,
                            u"8"_s,
                            u"--fragment-retries"_s,
                            u"20"_s,
                            u"--abort-on-unavailable-fragments"_s,
                            u"--no-playlist"_s};
    QStringList record;
    for (const QString &print : ResultRecord::print_templates())
        record << u"--print-to-file"_s << print << u"/tmp/r%%1$$HOME/e"_s;
    QCOMPARE(record.size(), 18);
    const QStringList embed{u"--embed-metadata"_s, u"--embed-thumbnail"_s,
                            u"--convert-thumbnails"_s, u"jpg"_s, u"--embed-chapters"_s};
    // The look-alikes yt-dlp puts in a file name, put into the name's own copy of the title
    // before it is cut; the title stays the page's, to embed.
    const std::pair<QString, QString> look_alikes[] = {
        {u"\\/"_s, u"⧸"_s},  {u"\\\\"_s, u"⧹"_s}, {u"\\\""_s, u"＂"_s},
        {u"\\*"_s, u"＊"_s}, {u"\\:"_s, u"："_s}, {u"\\<"_s, u"＜"_s},
        {u"\\>"_s, u"＞"_s}, {u"\\?"_s, u"？"_s}, {u"\\|"_s, u"｜"_s}};
    QStringList rules{u"--parse-metadata"_s, u"title:(?s)(?P<velsamo_name>.*)"_s};
    for (const auto &[regex, look_alike] : look_alikes)
        rules << u"--replace-in-metadata"_s << u"velsamo_name"_s << regex << look_alike;
    const QStringList name{u"-o"_s, u"%(velsamo_name).212B [%(id)s].%(ext)s"_s};
    const QStringList video_end = rules + name + QStringList{u"-f"_s, u"SEL"_s,
                                                             u"-S"_s, u"res,fps,vcodec:h264"_s,
                                                             u"--"_s, u"https://youtu.be/x"_s};
    QCOMPARE(download_arguments(invocation, video),
             (start + QStringList{u"--recode-video"_s, u"mp4"_s} + embed + record + video_end));
    // The videos already in the folder, which the tool passes over.
    EntryRequest passing = video;
    passing.passed_over_file = u"/tmp/r/entry-1.conf"_s;
    QCOMPARE(download_arguments(invocation, passing),
             (start + QStringList{u"--recode-video"_s, u"mp4"_s} + embed + record +
              QStringList{u"--config-locations"_s, u"/tmp/r/entry-1.conf"_s} + video_end));
    // A release that takes it prints a progress line a second.
    EntryRequest audio = video;
    invocation.choices.type = DownloadType::audio;
    invocation.tools.yt_dlp_version = u"2024.04.09"_s;
    audio.audio_quality = u"192K"_s;
    const QStringList audio_type{u"-x"_s, u"--audio-format"_s, u"mp3"_s, u"--audio-quality"_s,
                                 u"192K"_s};
    const QStringList audio_end = QStringList{u"--progress-delta"_s, u"1"_s} + rules + name +
                                  QStringList{u"-f"_s, u"SEL"_s, u"--"_s, u"https://youtu.be/x"_s};
    QCOMPARE(download_arguments(invocation, audio),
             start + audio_type + embed + record + audio_end);
    invocation.tools.yt_dlp_version = u"2024.03.10"_s;
    QVERIFY(!download_arguments(invocation, audio).contains(u"--progress-delta"_s));
}

void TestDownloadArguments::the_passed_over_file_matches_each_id_whole()
{
    QCOMPARE(passed_over_configuration({}), QByteArray());
    // Each id a pattern of its own, its ASCII punctuation escaped, then the whole escaped once
    // more as a word in double quotes; an id with a control character left out.
    const QStringList ids{u"dQw4w9WgXcQ"_s, u"a'b&c\"d\\e$f.g (1)#x"_s, u"日本語"_s, u"list-2"_s,
                          u"bad\nid"_s};
    QCOMPARE(passed_over_configuration(ids),
             QByteArray("\xEF\xBB\xBF--match-filters \"id!~=\\\"^(?:dQw4w9WgXcQ|"
                        "a\\\\'b\\\\&c\\\\\\\"d\\\\\\\\e\\\\$f\\\\.g\\\\ \\\\(1\\\\)"
                        "\\\\#x|") +
                 QString(u"日本語"_s).toUtf8() + "|list\\\\-2)$\\\"\"\n");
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

void TestDownloadArguments::subtitles_are_embedded_into_a_video_only_data()
{
    QTest::addColumn<SubtitlesChoice>("choice");
    QTest::addColumn<QStringList>("video"); // after the embedding of metadata; an MP3 takes none

    const QStringList embed{u"--embed-subs"_s, u"--compat-options"_s, u"no-keep-subs"_s};
    QTest::newRow("None") << SubtitlesChoice{} << QStringList{};
    // The video's own track, else its automatic captions under the one exact code: a pattern
    // would take every machine translation into the language.
    QTest::newRow("English") << SubtitlesChoice{SubtitlesChoice::Kind::language, u"en"_s}
                             << QStringList{u"--write-subs"_s,
                                            u"--write-auto-subs"_s,
                                            u"--sub-langs"_s,
                                            u"en"_s,
                                            u"--extractor-args"_s,
                                            u"youtube:skip=translated_subs"_s} +
                                    embed;
    QTest::newRow("German") << SubtitlesChoice{SubtitlesChoice::Kind::language, u"de"_s}
                            << QStringList{u"--write-subs"_s,
                                           u"--write-auto-subs"_s,
                                           u"--sub-langs"_s,
                                           u"de"_s,
                                           u"--extractor-args"_s,
                                           u"youtube:skip=translated_subs"_s} +
                                   embed;
    // Every track of the video's own, no automatic captions and with them no translations.
    QTest::newRow("All the video's own")
        << SubtitlesChoice{SubtitlesChoice::Kind::own}
        << QStringList{u"--write-subs"_s, u"--sub-langs"_s, u"all"_s} + embed;
}

void TestDownloadArguments::subtitles_are_embedded_into_a_video_only()
{
    QFETCH(SubtitlesChoice, choice);
    QFETCH(QStringList, video);
    Invocation invocation{
        .choices = {.type = DownloadType::video, .subtitles = choice, .folder = u"/tmp/v"_s}};
    const EntryRequest request{
        .format_selector = u"SEL"_s, .url = u"https://youtu.be/x"_s, .record_file = u"record"_s};
    const QStringList embed_metadata{u"--embed-metadata"_s, u"--embed-thumbnail"_s,
                                     u"--convert-thumbnails"_s, u"jpg"_s, u"--embed-chapters"_s};
    QStringList arguments = download_arguments(invocation, request);
    const qsizetype after = arguments.indexOf(u"--embed-chapters"_s) + 1;
    QCOMPARE(arguments.mid(after - embed_metadata.size(), embed_metadata.size()), embed_metadata);
    QCOMPARE(arguments.mid(after, video.size()), video);
    QCOMPARE(arguments.at(after + video.size()), u"--print-to-file"_s);
    // The same choice for an MP3: none of it.
    invocation.choices.type = DownloadType::audio;
    arguments = download_arguments(invocation, request);
    const qsizetype audio_after = arguments.indexOf(u"--embed-chapters"_s) + 1;
    QCOMPARE(arguments.at(audio_after), u"--print-to-file"_s);
    for (const QString &option :
         {u"--write-subs"_s, u"--write-auto-subs"_s, u"--embed-subs"_s, u"--sub-langs"_s})
        QVERIFY2(!arguments.contains(option), qPrintable(option));
}

QTEST_GUILESS_MAIN(TestDownloadArguments)
#include "test_download_arguments.moc"
