#include "jobs/download_run.h"
#include "jobs/format_listing.h"
#include "jobs/playlist_listing.h"
#include "process/process_groups.h"
#include "process/tool_process.h"
#include "tests/support/fixture_file.h"
#include "tests/support/media_server.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/tmpfs_mount.h"
#include "tests/support/video_service.h"
#include "tests/support/waits.h"
#include "urls/playlist_link.h"
#include "ytdlp/download_arguments.h"
#include "ytdlp/format_selector.h"
#include "ytdlp/playlist_listing.h"
#include "ytdlp/tool_output.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// All a tool printed on both channels, run to its end; nothing when it does not start.
std::optional<QByteArray> output_to_the_end(const QString &tool, const QStringList &arguments)
{
    ProcessGroups groups;
    ToolProcess run(groups, ToolProcess::Channels::merged);
    if (!run.start(tool, arguments))
        return std::nullopt;
    QByteArray output;
    while (run.wait_for_output())
        output += run.read_output();
    run.wait_for_end(-1);
    return output + run.read_output();
}

// Debian's, and the release users run today where the project's tools are at hand: their
// lines and behaviours differ.
struct RealTool {
    const char *name;
    const char *path;
};
const RealTool real_tools[] = {{"yt-dlp 2023.03.04", "/usr/bin/yt-dlp"},
                               {"yt-dlp 2026.08.19", YT_DLP_2026}};

// One row a tool for each case; the row's first column is the tool's path.
// E2E_ONLY_RELEASE names the one release whose rows to make: ctest runs this test once a
// release, side by side (the sanitizer build Debian's only: the other's rows test the same
// code of ours).
template <typename AddCase> void for_each_tool(AddCase add_case)
{
    const QString only = qEnvironmentVariable("E2E_ONLY_RELEASE");
    for (const RealTool &tool : real_tools) {
        if (only.isEmpty() || QString::fromLatin1(tool.name).endsWith(only))
            add_case(tool.name, QString::fromUtf8(tool.path));
    }
}

#define SKIP_UNLESS_RUNNABLE(tool)                                                                 \
    if (!QFileInfo(tool).isExecutable())                                                           \
    QSKIP(qPrintable(                                                                              \
        u"%1 is not here to run (a clone without the project's tools beside it)"_s.arg(tool)))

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

QByteArray digest_of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return digest_of(file.readAll());
}

// A small valid media file made by ffmpeg, such as a user's own earlier download.
bool make_media(const QString &path, const QStringList &codec)
{
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, QStringList{u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-f"_s,
                                          u"lavfi"_s, u"-i"_s, u"testsrc=size=320x180:duration=1"_s,
                                          u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=duration=1"_s} +
                                  codec + QStringList{path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// The frequency of a file's first audio stream, a sine tone, by its zero crossings; 0 when
// it can't be read.
int tone_of(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s,
                 {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-i"_s, path, u"-map"_s, u"0:a:0"_s,
                  u"-ac"_s, u"1"_s, u"-ar"_s, u"8000"_s, u"-f"_s, u"s16le"_s, u"-"_s});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return 0;
    const QByteArray pcm = ffmpeg.readAllStandardOutput();
    const qsizetype samples = pcm.size() / 2;
    if (samples < 8000)
        return 0;
    qsizetype crossings = 0;
    qint16 previous = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        qint16 sample = 0;
        memcpy(&sample, pcm.constData() + 2 * i, 2);
        if ((previous < 0) != (sample < 0) && i > 0)
            ++crossings;
        previous = sample;
    }
    return int(crossings * 8000 / (2 * samples));
}

// The titles of the feed's three videos (songs.rss); the second has every character a file
// name can't hold.
const char16_t *const song_titles[] = {
    u"Song one", u"Colour bars: a \"20-second\" trial / AC\\DC *<>?|", u"Song three"};

DownloadType type_named(const QString &type)
{
    return type == u"audio" ? DownloadType::audio : DownloadType::video;
}

struct Run {
    RecordingHost host;
    QString log() const { return host.lines.join(u'\n'); }
};

void download(Run &run, const QString &tool, const QString &url, const QString &folder,
              const QString &type, int quality)
{
    (type == u"audio" ? run.host.choices.audio_quality : run.host.choices.video_quality) = quality;
    ProcessGroups groups;
    run.host.outcome =
        core::_download_videos(
            run.host, groups,
            {.urls = {url},
             .invocation = {.tools = {.yt_dlp_path = tool},
                            .choices = {.type = type_named(type), .folder = folder}}})
            .outcome;
}

// Every name in the folder, hidden ones and folders too.
QStringList everything_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs |
                                  QDir::NoDotAndDotDot);
}

// The best-quality video of the clip again, after a run that was cut off mid-conversion: the
// run goes on from what was left, says it downloaded the video (it was not in the folder
// before), and leaves the result alone.
void finishes_what_was_cut_off(const QString &tool, const QString &url, const QString &folder)
{
    Run again;
    download(again, tool, url, folder, u"video"_s, best_quality);
    QVERIFY2(again.host.lines.contains(u"✓ Successfully downloaded: "_s + url),
             qPrintable(again.log()));
    QCOMPARE(probe(QDir(folder).filePath(u"manifest [manifest].mp4"_s)),
             (QStringList{u"h264,video,1080"_s, u"aac,audio"_s}));
    QCOMPARE(everything_in(folder), QStringList{u"manifest [manifest].mp4"_s});
}

} // namespace

// The real yt-dlp and ffmpeg, with the program's own argument lists, against clips
// served on the loopback interface.
class TestRealTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void downloads_data();
    void downloads();
    void audio_bit_rate_follows_the_choice_data() { tools_only(); }
    void audio_bit_rate_follows_the_choice();
    void a_users_file_stays_data();
    void a_users_file_stays();
    void already_there_is_said_data() { tools_only(); }
    void already_there_is_said();
    void long_titles_are_cut_to_fit_data();
    void long_titles_are_cut_to_fit();
    void a_playlist_counts_by_its_videos_data() { tools_only(); }
    void a_playlist_counts_by_its_videos();
    void closing_or_stopping_mid_conversion_leaves_no_file_data();
    void closing_or_stopping_mid_conversion_leaves_no_file();
    void a_long_conversion_shows_it_goes_on_data();
    void a_long_conversion_shows_it_goes_on();
    void killed_mid_conversion_leaves_no_file_data() { tools_only(); }
    void killed_mid_conversion_leaves_no_file();
    void forged_lines_in_a_title_touch_nothing_data() { tools_only(); }
    void forged_lines_in_a_title_touch_nothing();
    void a_music_library_reads_what_is_embedded_data();
    void a_music_library_reads_what_is_embedded();
    void a_cover_that_cannot_be_fetched_fails_nothing_data() { tools_only(); }
    void a_cover_that_cannot_be_fetched_fails_nothing();
    void missing_fragments_are_a_failure_data() { tools_only(); }
    void missing_fragments_are_a_failure();
    void a_full_disk_says_so_data() { tools_only(); }
    void a_full_disk_says_so();
    void lists_the_formats_data() { tools_only(); }
    void lists_the_formats();
    void records_transcripts_data() { tools_only(); }
    void records_transcripts();
    void listing_a_missing_page_shows_the_tool_error_data() { tools_only(); }
    void listing_a_missing_page_shows_the_tool_error();
    void without_cookies_the_bot_check_stops_it_data();
    void without_cookies_the_bot_check_stops_it();
    void a_cookies_file_gets_past_it_data() { tools_only(); }
    void a_cookies_file_gets_past_it();
    void a_cookies_file_of_no_usable_cookie_says_so_data() { tools_only(); }
    void a_cookies_file_of_no_usable_cookie_says_so();
    void a_browsers_cookies_get_past_it_data();
    void a_browsers_cookies_get_past_it();
    void lists_a_playlist_data();
    void lists_a_playlist();
    void a_listing_cancelled_mid_way_ends_the_tool_at_once_data() { tools_only(); }
    void a_listing_cancelled_mid_way_ends_the_tool_at_once();
    void tracks_follow_the_choices_data();
    void tracks_follow_the_choices();

private:
    static void tools_only();
    QString clip() const { return server_.url(u"manifest.mpd"_s); }
    // The run's download with these cookies, from the server that wants them; and the
    // listing, which hints as the download does. The tool known current or not.
    void download_past_the_check(RecordingHost &host, const QString &tool, const QString &folder,
                                 RunChoices choices, bool current = true);
    void list_past_the_check(RecordingHost &host, const QString &tool, const RunChoices &choices,
                             bool current);

    MediaServer server_;
    // Its pages and files only for a request with this cookie.
    static constexpr char16_t cookie_name[] = u"velsamo_session";
    static constexpr char16_t cookie_value[] = u"a1b2c3-secret";
    MediaServer guarded_;
    // Its audio in German (a tone of 440 Hz, listed first) and in English (880 Hz), and
    // subtitles in both.
    MediaServer dubbed_;
};

void TestRealTools::initTestCase()
{
    dubbed_.set_tracks({{u"de"_s, 440}, {u"en"_s, 880}}, {u"en"_s, u"de"_s});
    const QString dubbed = dubbed_.start({{MediaServer::Rendition::h264, 360}});
    QVERIFY2(dubbed.isEmpty(), qPrintable(dubbed));
    guarded_.require_cookie(QString::fromUtf16(cookie_name) + u'=' +
                            QString::fromUtf16(cookie_value));
    const QString guarded = guarded_.start();
    QVERIFY2(guarded.isEmpty(), qPrintable(guarded));
    // Most heights come as H.264 and as VP9; the top one as VP9 alone.
    using R = MediaServer::Rendition;
    const QString error = server_.start({{R::h264, 720}, {R::vp9, 720}, {R::vp9, 1080}});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto page = [this](const QString &name, const QString &title, const QString &videos) {
        return server_.add_file(
            name, u"<html><head><title>%1</title></head><body>%2</body></html>"_s.arg(title, videos)
                      .toUtf8());
    };
    const QString clip_tag =
        u"<video><source src=\"manifest.mpd\" type=\"application/dash+xml\"></video>"_s;
    // The service allows 100 characters: in CJK that is 300 bytes, in emoji 400.
    QVERIFY(page(u"cjk.html"_s, QString(u"日本語のタイトル"_s).repeated(13).left(100), clip_tag));
    QVERIFY(page(u"emoji.html"_s, u"🎬"_s.repeated(100), clip_tag));
    // Characters a file name can't hold, which the tool puts three-byte look-alikes for.
    QVERIFY(
        page(u"specials.html"_s, QString(u"日本語/タイトル?"_s).repeated(10).left(100), clip_tag));
    // Pages that name a title, an artist, a date, a cover and chapters, as the service's do:
    // the generic extractor reads them from the page's JSON-LD. The cover in JPEG, in WebP
    // (as the service mostly gives it), and one the server does not have.
    QTemporaryDir images;
    for (const char *type : {"jpg", "webp"}) {
        const QString image = images.filePath(u"cover."_s + QLatin1StringView(type));
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s,
                     {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                      u"testsrc=size=160x90"_s, u"-frames:v"_s, u"1"_s, image});
        QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        QFile file(image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(server_.add_file(u"cover."_s + QLatin1StringView(type), file.readAll()));
    }
    const auto tagged_page = [this](const QString &name, const QString &cover,
                                    const QString &title = u"The Song"_s) {
        const QString chapter = u"{\"@type\":\"Clip\",\"name\":\"%1\",\"startOffset\":%2,"
                                u"\"endOffset\":%3,\"url\":\"%4?t=%2\"}"_s;
        // The title as a JSON string: its quotes and backslashes escaped.
        const QString json_title = QString::fromUtf8(
            QJsonDocument(QJsonArray{title}).toJson(QJsonDocument::Compact).chopped(1).sliced(1));
        const QString json_ld =
            u"{\"@context\":\"https://schema.org\",\"@type\":\"VideoObject\",\"name\":%5,"
            u"\"description\":\"About the song\",\"uploadDate\":\"2024-05-06\","
            u"\"author\":{\"@type\":\"Person\",\"name\":\"The Artist\"},\"thumbnailUrl\":\"%1\","
            u"\"contentUrl\":\"%2\",\"duration\":\"PT2S\",\"hasPart\":[%3,%4]}"_s.arg(
                server_.url(cover), clip(),
                chapter.arg(u"Intro"_s).arg(0).arg(1).arg(server_.url(name)),
                chapter.arg(u"Verse"_s).arg(1).arg(2).arg(server_.url(name)), json_title);
        return server_.add_file(name, u"<html><head><title>Page</title><script "
                                      u"type=\"application/ld+json\">%1</script></head><body>"
                                      u"</body></html>"_s.arg(json_ld)
                                          .toUtf8());
    };
    QVERIFY(tagged_page(u"jpeg.html"_s, u"cover.jpg"_s));
    QVERIFY(tagged_page(u"webp.html"_s, u"cover.webp"_s));
    QVERIFY(tagged_page(u"nocover.html"_s, u"missing.webp"_s));
    // A playlist of tagged videos, as a feed: the second's title has every character a file
    // name can't hold.
    QString items;
    for (int song = 1; song <= 3; ++song) {
        const QString name = u"song%1.html"_s.arg(song);
        QVERIFY(tagged_page(name, song == 2 ? u"cover.webp"_s : u"cover.jpg"_s,
                            QString::fromUtf16(song_titles[song - 1])));
        items += u"<item><link>%1</link></item>"_s.arg(server_.url(name));
    }
    QVERIFY(server_.add_file(
        u"songs.rss"_s,
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\">"
        u"<channel><title>Songs</title><link>%1</link><description>Three "
        u"songs</description>%2</channel></rss>"_s.arg(server_.url(QString()), items)
            .toUtf8()));
    // A list of three: the second is a plain video file, with no audio stream to choose.
    QVERIFY(page(u"list.html"_s, u"A list"_s,
                 clip_tag + u"<video><source src=\"silent.mp4\" type=\"video/mp4\"></video>"_s +
                     QString(clip_tag).replace(u"manifest.mpd"_s, u"manifest.mpd?2"_s)));
}

namespace {

// The flat listings of the service's playlists, as the program asks for them: into
// "listing-NAME.out", standard output and error as they came, beside an empty record.
void record_listings(const VideoService &service, const QString &release, const QString &deno,
                     const QString &tool, const QString &into)
{
    const std::pair<const char *, QString> listings[] = {
        {"listing-five", playlist_link(u"PLfiveVideos"_s)},
        {"listing-unavailable", playlist_link(u"PLunavailable"_s)},
        {"listing-long", playlist_link(u"PLlong5000"_s)},
        {"listing-empty", playlist_link(u"PLemptyList"_s)},
        {"listing-missing", playlist_link(u"PLnoSuchList"_s)},
        // What the program does not list: a Mix, from the watch page that shows it.
        {"listing-mix", VideoService::watch_url(u"mixv0000001&list=RDmixOfVideo"_s)},
    };
    for (const auto &[name, url] : listings) {
        QStringList arguments = playlist_listing_arguments(
            {.tools = {.yt_dlp_version = release, .deno_path = deno}}, url);
        for (const QString &argument : service.proxy_arguments())
            arguments.insert(arguments.size() - 2, argument);
        const std::optional<QByteArray> ran = output_to_the_end(tool, arguments);
        QVERIFY(ran);
        const QByteArray &output = *ran;
        const QString stem = u"%1/%2/%3"_s.arg(into, release, QLatin1StringView(name));
        QVERIFY(write_file(stem + u".out"_s, output));
        QVERIFY(write_file(stem + u".record.jsonl"_s, QByteArray()));
    }
}

} // namespace

void TestRealTools::tracks_follow_the_choices_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("type");
    QTest::addColumn<SubtitlesChoice>("subtitles");
    QTest::addColumn<QString>("audio_language");
    QTest::addColumn<QStringList>("streams"); // "codec,type,language"
    QTest::addColumn<int>("tone");            // of the audio, in Hz; 0: either track
    QTest::addColumn<QStringList>("notes");   // the log's, of the tracks the video lacked

    const SubtitlesChoice english{SubtitlesChoice::Kind::language, u"en"_s};
    const QString video = u"h264,video,und"_s;
    // The audio stream keeps the language its track had; where no track was chosen, the clip
    // marks none the original, and either may be taken.
    const QString german = u"aac,audio,deu"_s;
    const QString either = u"aac,audio,*"_s;
    for_each_tool([&](const char *name, const QString &tool) {
        QTest::addRow("%s: English subtitles, German audio", name)
            << tool << u"video"_s << english << u"de"_s
            << QStringList{video, german, u"mov_text,subtitle,eng"_s} << 440 << QStringList{};
        QTest::addRow("%s: no subtitles, the original audio", name)
            << tool << u"video"_s << SubtitlesChoice{} << QString() << QStringList{video, either}
            << 0 << QStringList{};
        QTest::addRow("%s: all the video's own subtitles, English audio", name)
            << tool << u"video"_s << SubtitlesChoice{SubtitlesChoice::Kind::own} << u"en"_s
            << QStringList{video, u"aac,audio,eng"_s, u"mov_text,subtitle,eng"_s,
                           u"mov_text,subtitle,deu"_s}
            << 880 << QStringList{};
        // Neither is there: the video is downloaded all the same, and the log says so.
        QTest::addRow("%s: Japanese subtitles and Spanish audio, which it lacks", name)
            << tool << u"video"_s << SubtitlesChoice{SubtitlesChoice::Kind::language, u"ja"_s}
            << u"es"_s << QStringList{video, either} << 0
            << QStringList{u"manifest: no Japanese subtitles for this video"_s,
                           u"manifest: no Spanish audio for this video: its original audio "
                           u"instead"_s};
        // An MP3 holds no subtitles, and none are asked for; its one stream is the track's.
        QTest::addRow("%s: MP3 in German", name)
            << tool << u"audio"_s << english << u"de"_s << QStringList{u"mp3,audio"_s} << 440
            << QStringList{};
        QTest::addRow("%s: MP3 in English", name)
            << tool << u"audio"_s << SubtitlesChoice{} << u"en"_s << QStringList{u"mp3,audio"_s}
            << 880 << QStringList{};
    });
}

void TestRealTools::tracks_follow_the_choices()
{
    QFETCH(QString, tool);
    QFETCH(QString, type);
    QFETCH(SubtitlesChoice, subtitles);
    QFETCH(QString, audio_language);
    QFETCH(QStringList, streams);
    QFETCH(int, tone);
    QFETCH(QStringList, notes);
    SKIP_UNLESS_RUNNABLE(tool);

    QTemporaryDir out;
    RecordingHost host;
    host.choices.video_quality = 720;
    host.choices.audio_quality = best_quality;
    host.choices.audio_language = audio_language;
    ProcessGroups groups;
    const QString url = dubbed_.url(u"manifest.mpd"_s);
    host.outcome =
        core::_download_videos(host, groups,
                               {.urls = {url},
                                .invocation = {.tools = {.yt_dlp_path = tool},
                                               .choices = {.type = type_named(type),
                                                           .subtitles = subtitles,
                                                           .audio_language = audio_language,
                                                           .folder = out.path()}}})
            .outcome;
    const QString log = host.lines.join(u'\n');
    QVERIFY2(host.lines.contains(u"✓ Successfully downloaded: "_s + url), qPrintable(log));
    QCOMPARE(host.outcome, JobOutcome::done);
    // The result alone: no subtitle file beside it, and no partial folder left holding one.
    const QString file = u"manifest [manifest]."_s + result_extension(type_named(type));
    QCOMPARE(everything_in(out.path()), QStringList{file});
    const QStringList probed =
        probe(out.filePath(file), u"stream=codec_name,codec_type:stream_tags=language"_s);
    QCOMPARE(probed.size(), streams.size());
    for (qsizetype i = 0; i < streams.size(); ++i)
        QVERIFY2(streams[i].endsWith(u'*') ? probed[i].startsWith(streams[i].chopped(1))
                                           : probed[i] == streams[i],
                 qPrintable(probed.join(u' ')));
    if (tone != 0)
        QVERIFY2(qAbs(tone_of(out.filePath(file)) - tone) < 40,
                 qPrintable(u"%1 Hz"_s.arg(tone_of(out.filePath(file)))));
    QStringList said;
    for (const QString &line : host.lines)
        if (line.startsWith(u"manifest: "_s))
            said << line;
    QCOMPARE(said, notes);
}

// What each release prints, and records, for the program's own argument lists: written
// into the folder RECORD_TRANSCRIPTS names (scripts/record-transcripts), for the tests of
// what the program reads in them. Every path and the server's port are written as names,
// so that a transcript is the same from any machine.
void TestRealTools::records_transcripts()
{
    const QString into = qEnvironmentVariable("RECORD_TRANSCRIPTS");
    if (into.isEmpty())
        QSKIP("records only into the folder RECORD_TRANSCRIPTS names (scripts/record-transcripts)");
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QProcess version;
    version.start(tool, {u"--version"_s});
    QVERIFY(version.waitForFinished(60000));
    const QString release = QString::fromUtf8(version.readAllStandardOutput()).trimmed();
    QVERIFY(QDir().mkpath(into + u'/' + release));

    // The video service changed under the tool, and failures of other kinds beside them, from
    // its stand-in behind a proxy, the tool with its runtime as the program runs it.
    VideoService service;
    const QString service_error = service.start();
    QVERIFY2(service_error.isEmpty(), qPrintable(service_error));
    const QString deno = QStringLiteral(REAL_DENO);
    QVERIFY2(QFileInfo(deno).isExecutable(),
             "the video service's cases want the real deno: scripts/fetch-deno puts it there");

    struct Case {
        const char *name;
        QString url;
        DownloadType type;
        int quality;
        bool service = false;
        QByteArray cookies{}; // a cookies file's, handed to the tool; none: no file
    };
    const auto at_service = [](const char *name, const char16_t *id) {
        return Case{name, VideoService::watch_url(QString::fromUtf16(id)), DownloadType::video,
                    best_quality, true};
    };
    const Case cases[] = {
        {"merge", clip(), DownloadType::video, 720},
        {"already-there", clip(), DownloadType::video, 720},
        {"conversion", clip(), DownloadType::video, best_quality},
        {"audio", clip(), DownloadType::audio, best_quality},
        {"playlist", server_.url(u"list.html"_s), DownloadType::audio, best_quality},
        {"failure", server_.url(u"missing.mpd"_s), DownloadType::video, 720},
        {"full-disk", clip(), DownloadType::video, 720},
        at_service("service-no-player", u"noPlayerRes"),
        at_service("service-challenge", u"challenge01"),
        at_service("service-forbidden", u"forbidden03"),
        at_service("service-images", u"imagesOnly1"),
        at_service("service-private", u"privateVid1"),
        at_service("service-bot-check", u"botCheck001"),
        // Spaces for tabs, as a copy from a web page gives them: every line skipped.
        {"skipped-cookies", clip(), DownloadType::video, 720, false,
         "# Netscape HTTP Cookie File\n127.0.0.1 FALSE / FALSE 4102444800 SID secret-value\n"},
    };
    std::unique_ptr<QTemporaryDir> folder;
    for (const Case &entry : cases) {
        // "already-there" finds what "merge" made, moved out as the program moves it, and
        // passes it over as the program asks; every other case starts in a folder of its own,
        // "full-disk" in one on a file system of 96 KiB.
        const bool again = qstrcmp(entry.name, "already-there") == 0;
        if (!again)
            folder = std::make_unique<QTemporaryDir>();
        const QTemporaryDir &out = *folder;
        std::optional<TmpfsMount> small_disk;
        if (qstrcmp(entry.name, "full-disk") == 0 &&
            !small_disk.emplace(out.path(), u"size=96k"_s).mounted()) {
            qWarning("full-disk is not recorded: a small file system can't be mounted here "
                     "(mount needs root, and a system that lets it)");
            continue;
        }
        QTemporaryDir records;
        const QString record = records.filePath(u"record.jsonl"_s);
        const QString cookies =
            entry.cookies.isEmpty() ? QString() : records.filePath(u"cookies"_s);
        QVERIFY(cookies.isEmpty() || write_file(cookies, entry.cookies));
        const QString passed_over = records.filePath(u"passed-over.conf"_s);
        if (again) {
            const QString made = u"manifest [manifest].mp4"_s;
            QVERIFY(QFile::rename(out.filePath(u".velsamo-partial/"_s + made), out.filePath(made)));
            QVERIFY(write_file(passed_over, passed_over_configuration({u"manifest"_s})));
        }
        QStringList arguments = download_arguments(
            {.tools = {.yt_dlp_version = release, .deno_path = entry.service ? deno : QString()},
             .choices = {.type = entry.type, .folder = out.path(), .cookies_file = cookies}},
            {.format_selector = format_selector(entry.type, entry.quality),
             .audio_quality = entry.type == DownloadType::audio
                                  ? audio_quality_setting(entry.quality)
                                  : QString(),
             .url = entry.url,
             .record_file = record,
             .passed_over_file = again ? passed_over : QString()});
        // Before "--" and the URL.
        if (entry.service)
            for (const QString &argument : service.proxy_arguments())
                arguments.insert(arguments.size() - 2, argument);
        const std::optional<QByteArray> ran = output_to_the_end(tool, arguments);
        QVERIFY(ran);
        const QByteArray &output = *ran;
        QFile record_file(record);
        const QByteArray recorded =
            record_file.open(QIODevice::ReadOnly) ? record_file.readAll() : QByteArray();
        const auto as_names = [&](QByteArray text) {
            return text.replace(out.path().toUtf8(), "/FOLDER")
                .replace(records.path().toUtf8(), "/RECORDS")
                .replace(server_.url(QString()).toUtf8(), "http://127.0.0.1:PORT/");
        };
        const QString stem = u"%1/%2/%3"_s.arg(into, release, QLatin1StringView(entry.name));
        QVERIFY(write_file(stem + u".out"_s, as_names(output)));
        QVERIFY(write_file(stem + u".record.jsonl"_s, as_names(recorded)));
    }
    record_listings(service, release, deno, tool, into);
}

void TestRealTools::tools_only()
{
    QTest::addColumn<QString>("tool");
    for_each_tool([](const char *name, const QString &path) { QTest::newRow(name) << path; });
}

void TestRealTools::downloads_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("ffmpeg");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("streams");
    QTest::addColumn<bool>("converted");

    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s: video 720p: H.264 merged, nothing re-encoded", name)
            << tool << u"video"_s << 720 << u"/usr/bin/ffmpeg"_s << u"manifest [manifest].mp4"_s
            << QStringList{u"h264,video,720"_s, u"aac,audio"_s} << false;
        QTest::addRow("%s: video best: the top height, only as VP9, converted", name)
            << tool << u"video"_s << best_quality << u"/usr/bin/ffmpeg"_s
            << u"manifest [manifest].mp4"_s << QStringList{u"h264,video,1080"_s, u"aac,audio"_s}
            << true;
        QTest::addRow("%s: audio, best quality, ffmpeg from PATH", name)
            << tool << u"audio"_s << best_quality << u"/nonexistent/ffmpeg"_s
            << u"manifest [manifest].mp3"_s << QStringList{u"mp3,audio"_s} << false;
    });
}

void TestRealTools::downloads()
{
    QFETCH(QString, tool);
    QFETCH(QString, type);
    QFETCH(int, quality);
    QFETCH(QString, ffmpeg);
    QFETCH(QString, file);
    QFETCH(QStringList, streams);
    QFETCH(bool, converted);
    SKIP_UNLESS_RUNNABLE(tool);

    QTemporaryDir out;
    RecordingHost host;
    (type == u"audio" ? host.choices.audio_quality : host.choices.video_quality) = quality;
    ProcessGroups groups;
    QElapsedTimer clock;
    clock.start();
    host.outcome =
        core::_download_videos(
            host, groups,
            {.urls = {clip()},
             .invocation = {.tools = {.yt_dlp_path = tool, .ffmpeg_path = ffmpeg},
                            .choices = {.type = type_named(type), .folder = out.path()}}})
            .outcome;
    const qint64 seconds = clock.elapsed() / 1000;

    const QString log = host.lines.join(u'\n');
    // The program's own warning of the tool's age is the one: not the tool's block that tells a
    // window user to run a command.
    QVERIFY2(!log.contains(u"older than 90 days"_s) && !log.contains(u"yt-dlp -U"_s),
             qPrintable(log));
    // A progress line a second or so of each stream, where the tool prints one a fragment; the
    // bar takes them all.
    const auto count_of = [&host](const auto &is) {
        return std::count_if(host.lines.cbegin(), host.lines.cend(), is);
    };
    const qsizetype stream_count = count_of(
        [](const QString &line) { return line.startsWith(u"[download] Destination: "_s); });
    const qsizetype progress_lines =
        count_of([](const QString &line) { return progress_percent(line).has_value(); });
    QVERIFY2(progress_lines >= stream_count && progress_lines <= 2 * stream_count + seconds,
             qPrintable(u"%1 progress lines of %2 streams in %3 s:\n"_s.arg(progress_lines)
                            .arg(stream_count)
                            .arg(seconds) +
                        log));
    QVERIFY2(host.lines.contains(u"✓ Successfully downloaded: "_s + clip()), qPrintable(log));
    QCOMPARE(logged_a_conversion(host.lines), converted);
    QVERIFY(std::any_of(host.lines.cbegin(), host.lines.cend(), [](const QString &line) {
        return line.startsWith(u"[download]"_s) && line.contains(u"ETA"_s);
    }));
    // The result alone: what the tool wrote on the way to it is gone.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{file});
    QCOMPARE(probe(out.filePath(file)), streams);
    // The log holds the tool's words about the video, not its announcements of the program's
    // own record, and where the result went.
    for (const QString &line : host.lines)
        QVERIFY2(!line.startsWith(u"[info] Writing '"_s), qPrintable(line));
    QCOMPARE(host.lines.count(u"Saved: "_s + QDir::toNativeSeparators(out.filePath(file))), 1);
    // The clip has no thumbnail at all: none could fail to be fetched.
    QVERIFY2(!log.contains(u"no cover"_s), qPrintable(log));
    QVERIFY(host.progress.size() > 2);
    QCOMPARE(host.progress.last(), 100.0);
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().title, u"Success"_s);
    QCOMPARE(host.boxes.first().text, u"1 %1 downloaded successfully!"_s.arg(type));
    QCOMPARE(host.lines.last(), u"Failed: 0"_s);
    QCOMPARE(host.outcome, JobOutcome::done);
}

void TestRealTools::audio_bit_rate_follows_the_choice()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    for (const int kbps : {128, 320}) {
        QTemporaryDir out;
        Run run;
        download(run, tool, clip(), out.path(), u"audio"_s, kbps);
        QVERIFY2(run.host.outcome == JobOutcome::done, qPrintable(run.log()));
        const QStringList rate =
            probe(out.filePath(u"manifest [manifest].mp3"_s), u"stream=bit_rate"_s);
        QCOMPARE(rate, QStringList{QString::number(kbps * 1000)});
    }
}

void TestRealTools::a_users_file_stays_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("users_file"); // under the name of a step on the way
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<QString>("result");
    const QStringList h264{u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s};
    const QStringList aac{u"-vn"_s, u"-c:a"_s, u"aac"_s};
    const QStringList vp9{u"-c:v"_s, u"libvpx-vp9"_s, u"-deadline"_s, u"realtime"_s};
    const QString mp4 = u"manifest [manifest].mp4"_s;
    for_each_tool([&](const char *name, const QString &tool) {
        // Files the tool would once have taken as its own download and converted.
        QTest::addRow("%s: audio beside the user's .m4a", name)
            << tool << u"audio"_s << 128 << u"manifest [manifest].m4a"_s << aac
            << u"manifest [manifest].mp3"_s;
        QTest::addRow("%s: video beside the user's .mkv", name)
            << tool << u"video"_s << best_quality << u"manifest [manifest].mkv"_s << h264 << mp4;
        // Each name the tool gives a stage on the way to a result.
        for (const QString &stage : {u"f0.mp4"_s, u"f3.m4a"_s, u"temp.mp4"_s})
            QTest::addRow("%s: 720p beside the user's .%s", name, qPrintable(stage))
                << tool << u"video"_s << 720 << u"manifest [manifest]."_s + stage
                << (stage.endsWith(u"m4a"_s) ? aac : h264) << mp4;
        for (const QString &stage : {u"f2.webm"_s, u"webm"_s})
            QTest::addRow("%s: best beside the user's .%s", name, qPrintable(stage))
                << tool << u"video"_s << best_quality << u"manifest [manifest]."_s + stage << vp9
                << mp4; // the clip's AAC merges into .mkv, never .webm
    });
}

// The tool works in its own folder alone: a file of the user's under any name on its way is
// neither read nor written, and the result is downloaded.
void TestRealTools::a_users_file_stays()
{
    QFETCH(QString, tool);
    QFETCH(QString, type);
    QFETCH(int, quality);
    QFETCH(QString, users_file);
    QFETCH(QStringList, codec);
    QFETCH(QString, result);
    SKIP_UNLESS_RUNNABLE(tool);

    QTemporaryDir out;
    const QString users = out.filePath(users_file);
    QVERIFY(make_media(users, codec));
    const QByteArray before = digest(users);
    Run run;
    download(run, tool, clip(), out.path(), type, quality);
    QVERIFY2(run.host.outcome == JobOutcome::done, qPrintable(run.log()));
    QCOMPARE(digest(users), before);
    QStringList expected{users_file, result};
    expected.sort();
    QCOMPARE(everything_in(out.path()), expected);
    QVERIFY2(run.host.lines.contains(u"✓ Successfully downloaded: "_s + clip()),
             qPrintable(run.log()));
    QVERIFY(!run.log().contains(u"Already in the folder"_s));
}

void TestRealTools::already_there_is_said()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir out;
    const QString file = out.filePath(u"manifest [manifest].mp4"_s);
    Run first;
    download(first, tool, clip(), out.path(), u"video"_s, 720);
    QVERIFY2(first.host.outcome == JobOutcome::done, qPrintable(first.log()));
    // The user has tagged it as they like: yt-dlp would embed its own tags into it again.
    const QString retagged = out.filePath(u"retagged.mp4"_s);
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-i"_s, file, u"-c"_s,
                               u"copy"_s, u"-metadata"_s, u"title=My own title"_s, retagged});
    QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    QVERIFY(QFile::remove(file) && QFile::rename(retagged, file));
    const QByteArray downloaded = digest(file);

    Run again; // another quality: the file there is not what was asked for, and it is said
    download(again, tool, clip(), out.path(), u"video"_s, best_quality);
    QVERIFY2(
        again.host.lines.contains(u"✓ Already in the folder, not downloaded again: "_s + clip()),
        qPrintable(again.log()));
    // What the tool said of it, without its filter of every id in the folder.
    QVERIFY(again.host.lines.contains(
        u"[download] manifest: already in the folder, not downloaded again"_s));
    QVERIFY(!again.host.lines.contains(u"✓ Successfully downloaded: "_s + clip()));
    QCOMPARE(again.host.lines.mid(again.host.lines.size() - 3),
             (QStringList{u"Successful: 1"_s, u"Already in the folder, not downloaded again: 1"_s,
                          u"Failed: 0"_s}));
    QCOMPARE(again.host.boxes.first().title, u"Success"_s);
    QCOMPARE(again.host.boxes.first().text,
             u"The video was already in the folder and was not downloaded again."_s);
    QCOMPARE(digest(file), downloaded);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{u"manifest [manifest].mp4"_s});
}

void TestRealTools::long_titles_are_cut_to_fit_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title_start");
    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s: 100 CJK characters", name) << tool << u"cjk"_s << u"日本語のタイトル"_s;
        QTest::addRow("%s: 100 emoji", name) << tool << u"emoji"_s << u"🎬🎬🎬"_s;
        QTest::addRow("%s: 100 CJK characters and slashes", name)
            << tool << u"specials"_s << u"日本語⧸タイトル？日本語"_s;
    });
}

void TestRealTools::long_titles_are_cut_to_fit()
{
    QFETCH(QString, tool);
    QFETCH(QString, page);
    QFETCH(QString, title_start);
    SKIP_UNLESS_RUNNABLE(tool);

    QTemporaryDir out;
    Run run;
    download(run, tool, server_.url(page + u".html"_s), out.path(), u"video"_s, 720);
    QVERIFY2(run.host.outcome == JobOutcome::done, qPrintable(run.log()));
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString &name = files.first();
    const QString ending = u" [%1-1].mp4"_s.arg(page);
    QVERIFY2(name.startsWith(title_start) && name.endsWith(ending), qPrintable(name));
    // Cut whole characters short of the title's share of a 255-byte name.
    const qsizetype title_bytes = name.chopped(ending.size()).toUtf8().size();
    QVERIFY2(title_bytes <= 212 && title_bytes > 212 - 4, qPrintable(name));
    // What the renaming rules print stays out of the log.
    QVERIFY2(!run.log().contains(u"[MetadataParser]"_s), qPrintable(run.log()));
}

void TestRealTools::a_playlist_counts_by_its_videos()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir out;
    Run run;
    const QString url = server_.url(u"list.html"_s);
    download(run, tool, url, out.path(), u"audio"_s, best_quality);
    QVERIFY2(
        run.host.lines.contains(
            u"✗ Playlist partly downloaded (2 downloaded, 0 already in the folder, 1 failed): "_s +
            url),
        qPrintable(run.log()));
    QCOMPARE(run.host.lines.mid(run.host.lines.size() - 4),
             (QStringList{u"Total URLs: 1"_s, u"Total videos: 3"_s, u"Successful: 2"_s,
                          u"Failed: 1"_s}));
    QCOMPARE(run.host.boxes.first().title, u"Partial Success"_s);
    QCOMPARE(run.host.boxes.first().text, u"2 audios downloaded successfully, 1 failed."_s);
    QCOMPARE(run.host.statuses.last(), u"Completed: 2/3 downloads successful"_s);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             (QStringList{u"A list (1) [list-1].mp3"_s, u"A list (3) [list-3].mp3"_s}));
    // The bar goes across the list once: the third video's percentages lie in the last third.
    const QList<double> &bar = run.host.progress;
    QVERIFY(std::any_of(bar.cbegin(), bar.cend(), [](double p) { return p > 66.6 && p < 100; }));
}

void TestRealTools::closing_or_stopping_mid_conversion_leaves_no_file_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("stop");           // else the window is closed
    QTest::addColumn<bool>("mid_conversion"); // else as the tool starts, before it writes
    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s: window closed mid-conversion", name) << tool << false << true;
        QTest::addRow("%s: stopped mid-conversion", name) << tool << true << true;
        QTest::addRow("%s: window closed as it starts", name) << tool << false << false;
        QTest::addRow("%s: stopped as it starts", name) << tool << true << false;
    });
}

// Closing the window leaves what Stop leaves: no file under a result's name, what a later run
// goes on from, and no partial folder where there is nothing in it.
void TestRealTools::closing_or_stopping_mid_conversion_leaves_no_file()
{
    QFETCH(QString, tool);
    QFETCH(bool, stop);
    QFETCH(bool, mid_conversion);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir out;
    const QString final_file = out.filePath(u"manifest [manifest].mp4"_s);
    const QString converting_file = out.filePath(u".velsamo-partial/manifest [manifest].mp4"_s);
    RecordingHost host;
    host.choices.video_quality = best_quality;
    ProcessGroups program;
    ProcessGroups run(program);
    bool acted = false;
    // Once ffmpeg has begun writing the result, or at the tool's first line: what Stop does,
    // or what closing the window does.
    host.on_log = [&](RecordingHost &h, const QString &line) {
        const QString at = mid_conversion ? u"[VideoConvertor] Converting video from"_s
                                          : u"[generic] Extracting URL"_s;
        if (acted || !line.startsWith(at))
            return;
        acted = !mid_conversion ||
                QTest::qWaitFor([&] { return QFileInfo(converting_file).size() > 0; }, 30000);
        if (stop) {
            run.end_all();
        } else {
            h.window_gone = true;
            program.end_all();
        }
    };
    host.outcome = core::_download_videos(host, run,
                                          {.urls = {clip()},
                                           .invocation = {.tools = {.yt_dlp_path = tool},
                                                          .choices = {.folder = out.path()}}})
                       .outcome;
    QVERIFY2(acted, qPrintable(host.lines.join(u'\n')));
    // ffmpeg was sent the same signal as the tool, and is gone a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(processes_naming(out.path()).isEmpty(), wait_limit_ms);
    QVERIFY(!QFileInfo::exists(final_file));
    QVERIFY(!QFileInfo::exists(converting_file));
    // What the conversion was made from stays for the next run.
    if (mid_conversion) {
        QCOMPARE(everything_in(out.path()), QStringList{u".velsamo-partial"_s});
        QCOMPARE(everything_in(out.filePath(u".velsamo-partial"_s)),
                 QStringList{u"manifest [manifest].mkv"_s});
    } else {
        QCOMPARE(everything_in(out.path()), QStringList());
    }
    QCOMPARE(host.outcome, stop ? JobOutcome::cancelled : JobOutcome::window_gone);
    if (!stop || !mid_conversion)
        return;
    QCOMPARE(host.statuses.last(), u"Stopped: 0 downloads successful"_s);

    finishes_what_was_cut_off(tool, clip(), out.path());
}

void TestRealTools::a_long_conversion_shows_it_goes_on_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s: MP3 extraction", name)
            << tool << u"audio"_s << u"manifest [manifest].mp3"_s;
        QTest::addRow("%s: MP4 merge", name) << tool << u"video"_s << u"manifest [manifest].mp4"_s;
    });
}

// The real ffmpeg, its first step on a file held until the test has seen the run show that it
// goes on: a conversion of a 3-hour video takes a minute, with nothing said.
void TestRealTools::a_long_conversion_shows_it_goes_on()
{
    QFETCH(QString, tool);
    QFETCH(QString, type);
    QFETCH(QString, file);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir held;
    const QString gate = held.filePath(u"gate"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    // At most 30 s: a run that never shows it is then let go, and fails below.
    const QString ffmpeg = held.filePath(u"ffmpeg"_s);
    QVERIFY(write_file(ffmpeg, u"#!/bin/sh\nfor a in \"$@\"; do\n    [ \"$a\" = -i ] && mkdir "
                               u"'%1/once' 2>/dev/null && timeout 30 head -n 1 '%2' >/dev/null\n"
                               u"done\nexec /usr/bin/ffmpeg \"$@\"\n"_s.arg(held.path(), gate)
                                   .toUtf8()));
    QVERIFY(QFile::setPermissions(ffmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::link(u"/usr/bin/ffprobe"_s, held.filePath(u"ffprobe"_s)));

    QTemporaryDir out;
    RecordingHost host;
    const QString converting = u"Converting 1/1: "_s + clip() + u"... "_s;
    bool busy = false;
    bool let_go = false;
    host.on_status = [&](RecordingHost &h, const QString &status) {
        if (let_go || status != converting + u"(0:01)"_s)
            return;
        // Busy since the last progress value.
        busy = !h.busy_after.isEmpty() && h.busy_after.last() == h.progress.size();
        int writer = -1;
        let_go = QTest::qWaitFor(
            [&] {
                writer = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK);
                return writer >= 0;
            },
            10000);
        if (let_go) {
            let_go = ::write(writer, "go\n", 3) == 3;
            ::close(writer);
        }
    };
    ProcessGroups groups;
    host.outcome =
        core::_download_videos(
            host, groups,
            {.urls = {clip()},
             .invocation = {.tools = {.yt_dlp_path = tool, .ffmpeg_path = ffmpeg},
                            .choices = {.type = type_named(type), .folder = out.path()}}})
            .outcome;
    const QString statuses = host.statuses.join(u'\n');
    QVERIFY2(let_go, qPrintable(statuses));
    QVERIFY(busy);
    QVERIFY2(host.statuses.indexOf(converting + u"(0:00)"_s) >= 0, qPrintable(statuses));
    QVERIFY2(host.lines.contains(u"✓ Successfully downloaded: "_s + clip()),
             qPrintable(host.lines.join(u'\n')));
    QVERIFY(QFileInfo(out.filePath(file)).size() > 0);
    QCOMPARE(host.progress.last(), 100.0);
}

void TestRealTools::killed_mid_conversion_leaves_no_file()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir out;
    const QString final_file = out.filePath(u"manifest [manifest].mp4"_s);
    const QString converting_file = out.filePath(u".velsamo-partial/manifest [manifest].mp4"_s);
    QProcess program;
    // Its temporary files (the folder's lock) where the test cleans them up.
    QTemporaryDir temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_s, temporary.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WINDOW_UNDER_SIGNALS),
                  {tool, clip(), out.path(), QString::number(best_quality)});
    QVERIFY(program.waitForStarted());
    // Once the program has read the announcement and ffmpeg has begun to write the result,
    // the program dies as it would by the out-of-memory killer.
    const QString not_begun =
        wait_for_log_line(program, u"[VideoConvertor] Converting video from"_s, 60000);
    QVERIFY2(not_begun.isEmpty(), qPrintable(not_begun));
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(converting_file).size() > 0; }, 60000),
             "ffmpeg wrote nothing");
    QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
    QVERIFY(program.waitForFinished(5000));

    QTRY_VERIFY_WITH_TIMEOUT(processes_naming(out.path()).isEmpty(), wait_limit_ms);
    QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(converting_file),
                              "the cut-off conversion is still there", wait_limit_ms);
    QVERIFY(!QFileInfo::exists(final_file));
    QVERIFY2(QFileInfo::exists(out.filePath(u".velsamo-partial/manifest [manifest].mkv"_s)),
             "the merged file it converted from stays for the next run");

    finishes_what_was_cut_off(tool, clip(), out.path());
}

void TestRealTools::forged_lines_in_a_title_touch_nothing()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    // Short paths: the tool cuts a title to its bytes before it turns "/", ":" and '"' into
    // three-byte look-alikes, and a longer title would make too long a file name.
    QTemporaryDir out(u"/tmp/o-XXXXXX"_s);
    QTemporaryDir elsewhere(u"/tmp/e-XXXXXX"_s);
    const QString outside = elsewhere.filePath(u"t"_s);
    const QString inside = out.filePath(u"n"_s);
    const QString inside_media = out.filePath(u"h.mp4"_s);
    for (const QString &file : {outside, inside, inside_media})
        QVERIFY(write_file(file, "the user's own " + file.toUtf8()));
    const QString clip_tag =
        u"<video><source src=\"manifest.mpd%1\" type=\"application/dash+xml\"></video>"_s;

    for (const QString &type : {u"video"_s, u"audio"_s}) {
        // The page's title, as its publisher wrote it: line ends and the tool's own lines,
        // naming files outside the folder and in it (two steps a page, for the length).
        const bool video = type == u"video";
        const QString step = video ? u"[VideoConvertor] Converting video from webm to mp4; "_s
                                   : u"[ExtractAudio] "_s;
        const QString first = video ? u"[download] Destination: "_s + outside
                                    : u"[Merger] Merging formats into &quot;%1&quot;"_s.arg(inside);
        const QString title = u"F&#10;%1&#10;%2Destination: %3&#10;[download] Downloading item "
                              u"7 of 9"_s.arg(first, step, inside_media);
        const QString page = u"forged-%1.html"_s.arg(type);
        QVERIFY(
            server_.add_file(page, u"<html><head><meta property=\"og:title\" content=\"%1\"></head>"
                                   u"<body>%2%3</body></html>"_s
                                       .arg(title, clip_tag.arg(QString()), clip_tag.arg(u"?2"_s))
                                       .toUtf8()));
        const QString url = server_.url(page);
        Run run;
        download(run, tool, url, out.path(), type, type == u"video" ? 720 : best_quality);
        // The forged lines reached the log as lines of their own, and did nothing else.
        QVERIFY2(run.host.lines.contains(QString(first).replace(u"&quot;"_s, u"\""_s)),
                 qPrintable(run.log()));
        QVERIFY(run.host.lines.contains(step + u"Destination: "_s + inside_media));
        for (const QString &file : {outside, inside, inside_media})
            QCOMPARE(digest(file), digest_of("the user's own " + file.toUtf8()));
        QVERIFY2(
            run.host.lines.contains(
                u"✓ Successfully downloaded playlist (2 downloaded, 0 already in the folder): "_s +
                url),
            qPrintable(run.log()));
        QVERIFY(run.host.lines.contains(u"Total videos: 2"_s));
        QCOMPARE(run.host.boxes.first().text, u"All 2 %1s downloaded successfully!"_s.arg(type));
        const QString suffix = type == u"video" ? u".mp4"_s : u".mp3"_s;
        QCOMPARE(QDir(out.path()).entryList({u"F *"_s + suffix}, QDir::Files).size(), 2);
    }
    // The user's two files, and the four results alone.
    QCOMPARE(everything_in(out.path()).size(), 2 + 4);
}

void TestRealTools::a_music_library_reads_what_is_embedded_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("before"); // the folder's files, each a small media file
    QTest::addColumn<QStringList>("made");   // the new files
    QTest::addColumn<QStringList>("titles"); // embedded in each
    QTest::addColumn<QString>("outcome_line");
    const QString song = QString::fromUtf16(song_titles[0]);
    const QString specials = QString::fromUtf16(song_titles[1]);
    const QString third = QString::fromUtf16(song_titles[2]);
    // The name keeps a look-alike for each character a file name can't hold.
    const QString specials_name = u"Colour bars： a ＂20-second＂ trial ⧸ AC⧹DC ＊＜＞？｜"_s;
    for_each_tool([&](const char *name, const QString &tool) {
        for (const QString &type : {u"video"_s, u"audio"_s}) {
            const QString ext = type == u"video" ? u"mp4"_s : u"mp3"_s;
            // Any earlier download in the folder, of another video.
            const QStringList unrelated{u"Other [abc]."_s + ext};
            const QString page = type == u"video" ? u"jpeg"_s : u"webp"_s;
            QTest::addRow("%s: %s, its cover in %s, beside an earlier download of another video",
                          name, qPrintable(type), qPrintable(page))
                << tool << type << page + u".html"_s << unrelated
                << QStringList{u"The Song [%1].%2"_s.arg(page, ext)} << QStringList{u"The Song"_s}
                << u"✓ Successfully downloaded: %1"_s;
        }
        QTest::addRow("%s: video, a playlist beside an earlier download of another video", name)
            << tool << u"video"_s << u"songs.rss"_s << QStringList{u"Other [abc].mp4"_s}
            << QStringList{song + u" [song1].mp4"_s, specials_name + u" [song2].mp4"_s,
                           third + u" [song3].mp4"_s}
            << QStringList{song, specials, third}
            << u"✓ Successfully downloaded playlist (3 downloaded, 0 already in the folder): %1"_s;
        // Its first video from a run that was stopped, its third under a name of the user's.
        QTest::addRow("%s: audio, a playlist again after its first video, one renamed", name)
            << tool << u"audio"_s << u"songs.rss"_s
            << QStringList{song + u" [song1].mp3"_s, u"Old name [song3].mp3"_s}
            << QStringList{specials_name + u" [song2].mp3"_s} << QStringList{specials}
            << u"✓ Successfully downloaded playlist (1 downloaded, 2 already in the folder): %1"_s;
    });
}

// What a music player or a file manager reads in every new file: title (the page's own,
// whatever the file's name had to replace), artist, date, description, a cover that decodes
// as JPEG, and the chapters. Every file that was in the folder is as it was, and nothing
// but the new files is left beside them.
void TestRealTools::a_music_library_reads_what_is_embedded()
{
    QFETCH(QString, tool);
    QFETCH(QString, type);
    QFETCH(QString, page);
    QFETCH(QStringList, before);
    QFETCH(QStringList, made);
    QFETCH(QStringList, titles);
    QFETCH(QString, outcome_line);
    SKIP_UNLESS_RUNNABLE(tool);

    QTemporaryDir out;
    QHash<QString, QByteArray> digests;
    for (const QString &name : before) {
        QVERIFY(
            make_media(out.filePath(name),
                       name.endsWith(u".mp3"_s)
                           ? QStringList{u"-vn"_s, u"-c:a"_s, u"libmp3lame"_s}
                           : QStringList{u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s}));
        digests.insert(name, digest(out.filePath(name)));
    }
    Run run;
    const QString url = server_.url(page);
    download(run, tool, url, out.path(), type, type == u"audio" ? best_quality : 720);
    QVERIFY2(run.host.outcome == JobOutcome::done, qPrintable(run.log()));
    QVERIFY2(run.host.lines.contains(outcome_line.arg(url)), qPrintable(run.log()));
    QStringList expected = before + made;
    expected.sort();
    QCOMPARE(everything_in(out.path()), expected);
    for (const QString &name : before)
        QVERIFY2(digest(out.filePath(name)) == digests.value(name), qPrintable(name));
    for (qsizetype i = 0; i < made.size(); ++i) {
        const QString file = out.filePath(made[i]);
        // An MP3's ID3v2.3 date is its year.
        const QStringList tags = probe(file, u"format_tags=title,artist,date"_s);
        QCOMPARE(tags.size(), 1);
        const QString title = titles[i].contains(u'"') || titles[i].contains(u',')
                                  ? u'"' + QString(titles[i]).replace(u"\""_s, u"\"\""_s) + u'"'
                                  : titles[i];
        QVERIFY2(tags.first() == title + u",The Artist,20240506"_s ||
                     (type == u"audio" && tags.first() == title + u",The Artist,2024"_s),
                 qPrintable(made[i] + u": "_s + tags.first()));
        QVERIFY2(!probe(file, u"format_tags=description,comment"_s).join(u' ').isEmpty(),
                 qPrintable(made[i] + u": no description"_s));
        const QStringList streams =
            probe(file, u"stream=codec_name:stream_disposition=attached_pic"_s);
        QVERIFY2(streams.contains(u"mjpeg,1"_s),
                 qPrintable(made[i] + u": "_s + streams.join(u' ')));
        QCOMPARE(probe(file, u"chapter=start_time"_s).size(), 2);
    }
    QVERIFY(!run.log().contains(u"no cover"_s));
}

void TestRealTools::a_cover_that_cannot_be_fetched_fails_nothing()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir out;
    Run run;
    download(run, tool, server_.url(u"nocover.html"_s), out.path(), u"video"_s, 720);
    QVERIFY2(run.host.outcome == JobOutcome::done, qPrintable(run.log()));
    const QString name = u"The Song [nocover].mp4"_s;
    QVERIFY(
        run.host.lines.contains(u"✓ Successfully downloaded: "_s + server_.url(u"nocover.html"_s)));
    QVERIFY2(run.host.lines.contains(u"no cover: the thumbnail of %1 could not be fetched, and the "
                                     u"file has none"_s.arg(name)),
             qPrintable(run.log()));
    QCOMPARE(everything_in(out.path()), QStringList{name});
    QCOMPARE(probe(out.filePath(name), u"format_tags=title,artist"_s),
             QStringList{u"The Song,The Artist"_s});
}

void TestRealTools::missing_fragments_are_a_failure()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    // Four one-second fragments, the second and third gone from the server.
    MediaServer server;
    const QString error = server.start({{MediaServer::Rendition::h264, 360}}, 4, 1);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(server.remove_file(u"chunk-stream0-00002.m4s"_s));
    QVERIFY(server.remove_file(u"chunk-stream0-00003.m4s"_s));
    const QString url = server.url(u"manifest.mpd"_s);
    QTemporaryDir out;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Run run;
        download(run, tool, url, out.path(), u"video"_s, 720);
        QVERIFY2(run.host.lines.contains(u"✗ Failed to download: "_s + url), qPrintable(run.log()));
        QCOMPARE(run.host.outcome, JobOutcome::failed);
        QCOMPARE(run.host.boxes.first().title, u"Error"_s);
        // Nothing under a result's name: the next run is no "already there".
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
        QVERIFY(QDir(out.filePath(u".velsamo-partial"_s)).entryList({u"*.temp.*"_s}).isEmpty());
    }
}

void TestRealTools::a_full_disk_says_so()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir mount_point;
    const TmpfsMount small_disk(mount_point.path(), u"size=96k"_s);
    if (!small_disk.mounted())
        QSKIP("a small file system can't be mounted here (mount needs root, and a system "
              "that lets it)");
    Run run;
    download(run, tool, clip(), mount_point.path(), u"video"_s, 720);
    QVERIFY2(run.host.lines.contains(u"✗ Failed to download: "_s + clip()), qPrintable(run.log()));
    // The space to free is where the parts are, which the user can't see.
    QVERIFY2(run.host.lines.contains(u"Hint: the disk is full: free some space in %1. Unfinished "
                                     u"downloads take space in its hidden folder "
                                     u"%1/.velsamo-partial; you may delete that folder while no "
                                     u"download runs."_s.arg(mount_point.path())),
             qPrintable(run.log()));
    QVERIFY(run.host.entry_states.last().detail.startsWith(u"ERROR:"_s));
    QCOMPARE(QDir(mount_point.path()).entryList(QDir::Files), QStringList());
    QVERIFY(QDir(mount_point.filePath(u".velsamo-partial"_s)).entryList({u"*.temp.*"_s}).isEmpty());
}

void TestRealTools::lists_the_formats()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    RecordingHost host;
    ProcessGroups groups;
    host.outcome =
        core::_fetch_formats(host, groups, {.tools = {.yt_dlp_path = tool}}, clip()).outcome;
    QCOMPARE(host.lines.size(), 2);
    QCOMPARE(host.lines.first(), u"Available formats:"_s);
    const QString table = host.lines.last();
    QVERIFY2(table.contains(u"video only"_s) && table.contains(u"audio only"_s), qPrintable(table));
    QVERIFY(table.contains(u"1280x720"_s));
    QVERIFY(table.endsWith(u'\n'));
    QCOMPARE(host.outcome, JobOutcome::done);
}

void TestRealTools::listing_a_missing_page_shows_the_tool_error()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    RecordingHost host;
    ProcessGroups groups;
    host.outcome = core::_fetch_formats(host, groups, {.tools = {.yt_dlp_path = tool}},
                                        server_.url(u"missing.mpd"_s))
                       .outcome;
    QCOMPARE(host.lines.size(), 1);
    QVERIFY2(host.lines.first().startsWith(u"Error fetching formats: "_s) &&
                 host.lines.first().contains(u"404"_s),
             qPrintable(host.lines.first()));
    QCOMPARE(host.outcome, JobOutcome::failed);
}

void TestRealTools::download_past_the_check(RecordingHost &host, const QString &tool,
                                            const QString &folder, RunChoices choices, bool current)
{
    choices.folder = folder;
    ProcessGroups groups;
    host.outcome = core::_download_videos(
                       host, groups,
                       {.urls = {guarded_.url(u"manifest.mpd"_s)},
                        .invocation = {.tools = {.yt_dlp_path = tool, .known_current = current},
                                       .choices = choices}})
                       .outcome;
}

void TestRealTools::list_past_the_check(RecordingHost &host, const QString &tool,
                                        const RunChoices &choices, bool current)
{
    ProcessGroups groups;
    host.outcome = core::_fetch_formats(host, groups,
                                        {.tools = {.yt_dlp_path = tool, .known_current = current},
                                         .choices = choices},
                                        guarded_.url(u"manifest.mpd"_s))
                       .outcome;
}

namespace {

QStringList hints_in(const RecordingHost &host)
{
    QStringList hints;
    for (const QString &line : host.lines)
        if (line.startsWith(u"Hint:"_s))
            hints.append(line);
    return hints;
}

// Each hint starts so, in this order, and there are no others.
bool hints_start(const QStringList &hints, const QStringList &starts)
{
    if (hints.size() != starts.size())
        return false;
    for (qsizetype i = 0; i < hints.size(); ++i)
        if (!hints[i].startsWith(starts[i]))
            return false;
    return true;
}

const QString update_hint = u"Hint: this is how an out-of-date yt-dlp fails"_s;
const QString sign_in_hint =
    u"Hint: the video service wants a signed-in user for this video (to confirm your age or "
    u"that you are not a bot). Under \"Cookies from:\" choose a browser"_s;

} // namespace

void TestRealTools::without_cookies_the_bot_check_stops_it_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("current"); // the version check found it current
    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s, known current", name) << tool << true;
        QTest::addRow("%s, older than 90 days", name) << tool << false;
    });
}

void TestRealTools::without_cookies_the_bot_check_stops_it()
{
    QFETCH(QString, tool);
    QFETCH(bool, current);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir out;
    RecordingHost host;
    download_past_the_check(host, tool, out.path(), {}, current);
    const QString log = host.lines.join(u'\n');
    QCOMPARE(host.outcome, JobOutcome::failed);
    QVERIFY2(log.contains(u"HTTP Error 403"_s), qPrintable(log));
    // The way past it, in the user's words; for a tool that may be too old as well, the update
    // first, as nothing tells the two causes apart.
    const QStringList hints = hints_in(host);
    const QStringList expected =
        current ? QStringList{u"Hint: the video service refused yt-dlp's requests"_s, sign_in_hint}
                : QStringList{update_hint, sign_in_hint};
    QVERIFY2(hints_start(hints, expected), qPrintable(log));
    QCOMPARE(everything_in(out.path()), QStringList());

    // The listing says the same.
    RecordingHost listing;
    list_past_the_check(listing, tool, {}, current);
    QCOMPARE(listing.outcome, JobOutcome::failed);
    QVERIFY2(listing.lines.first().startsWith(u"Error fetching formats: "_s),
             qPrintable(listing.lines.first()));
    QCOMPARE(hints_in(listing), hints);
}

void TestRealTools::a_cookies_file_gets_past_it()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir home;
    const QString users = home.filePath(u"cookies.txt"_s);
    const QByteArray exported = "# Netscape HTTP Cookie File\n"
                                "# exported by a browser extension\n"
                                "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\t" +
                                QString::fromUtf16(cookie_name).toUtf8() + '\t' +
                                QString::fromUtf16(cookie_value).toUtf8() + '\n';
    QVERIFY(write_file(users, exported));
    const RunChoices choices{.cookies_file = users};

    QTemporaryDir out;
    RecordingHost host;
    download_past_the_check(host, tool, out.path(), choices);
    const QString log = host.lines.join(u'\n');
    QCOMPARE(host.outcome, JobOutcome::done);
    QCOMPARE(host.lines.count(u"Cookies from "_s + QDir::toNativeSeparators(users)), 1);
    QVERIFY2(QFileInfo(out.filePath(u"manifest [manifest].mp4"_s)).size() > 0, qPrintable(log));
    // yt-dlp rewrote its own copy, never the user's file; no cookie's value in the log.
    QFile file(users);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), exported);
    QVERIFY(!log.contains(QString::fromUtf16(cookie_value)));

    RecordingHost listing;
    ProcessGroups groups;
    listing.outcome =
        core::_fetch_formats(listing, groups, {.tools = {.yt_dlp_path = tool}, .choices = choices},
                             guarded_.url(u"manifest.mpd"_s))
            .outcome;
    QCOMPARE(listing.outcome, JobOutcome::done);
    QVERIFY(listing.lines.join(u'\n').contains(u"1280x720"_s));
    QVERIFY(!listing.lines.join(u'\n').contains(QString::fromUtf16(cookie_value)));
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), exported);
}

// An export with spaces for tabs, as a copy from a web page gives it: yt-dlp skips each line,
// and sends no cookie.
void TestRealTools::a_cookies_file_of_no_usable_cookie_says_so()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir home;
    const QString users = home.filePath(u"cookies.txt"_s);
    QVERIFY(write_file(users, "# Netscape HTTP Cookie File\n\n127.0.0.1 FALSE / FALSE 4102444800 " +
                                  QString::fromUtf16(cookie_name).toUtf8() + ' ' +
                                  QString::fromUtf16(cookie_value).toUtf8() + "\n"));
    const RunChoices choices{.cookies_file = users};
    const QString no_usable = u"Hint: the cookies file holds no cookie yt-dlp can use"_s;

    QTemporaryDir out;
    RecordingHost host;
    download_past_the_check(host, tool, out.path(), choices, false);
    const QString log = host.lines.join(u'\n');
    QCOMPARE(host.outcome, JobOutcome::failed);
    QVERIFY2(log.contains(u"WARNING: skipping cookie file entry due to invalid length"_s),
             qPrintable(log));
    // The skipped line holds the cookie's value: the log names the reason alone.
    QVERIFY2(!log.contains(QString::fromUtf16(cookie_value)), qPrintable(log));
    QVERIFY2(hints_start(hints_in(host), {update_hint, no_usable}), qPrintable(log));

    RecordingHost listing;
    list_past_the_check(listing, tool, choices, false);
    const QString listed = listing.lines.join(u'\n');
    QCOMPARE(listing.outcome, JobOutcome::failed);
    QVERIFY2(!listed.contains(QString::fromUtf16(cookie_value)), qPrintable(listed));
    QVERIFY2(hints_start(hints_in(listing), {update_hint, no_usable}), qPrintable(listed));
}

namespace {

// A browser's profile of a fresh user's, as the browser lays it out, holding one cookie for
// 127.0.0.1; made by Python's sqlite3. usage: python3 -c SCRIPT HOME NAME VALUE
constexpr char firefox_profile[] = R"py(
import os, sqlite3, sys
home, name, value = sys.argv[1:4]
firefox = os.path.join(home, ".mozilla/firefox")
os.makedirs(os.path.join(firefox, "k2x7v1qa.default-release"))
with open(os.path.join(firefox, "profiles.ini"), "w") as f:
    f.write("[Profile0]\nName=default-release\nIsRelative=1\nPath=k2x7v1qa.default-release\n"
            "Default=1\n\n[General]\nStartWithLastProfile=1\nVersion=2\n")
db = sqlite3.connect(os.path.join(firefox, "k2x7v1qa.default-release/cookies.sqlite"))
db.execute("CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL "
           "DEFAULT '', name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, "
           "lastAccessed INTEGER, creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER)")
db.execute("PRAGMA user_version = 12")
db.execute("INSERT INTO moz_cookies (name, value, host, path, expiry, isSecure, isHttpOnly) "
           "VALUES (?, ?, '127.0.0.1', '/', 4102444800, 0, 1)", (name, value))
db.commit()
)py";

// Chromium with no desktop keyring: its "v10" value, AES-128-CBC under the key Chromium
// derives from "peanuts", as yt-dlp reads it with the basic text keyring.
constexpr char chromium_profile[] = R"py(
import hashlib, os, sqlite3, subprocess, sys
home, name, value = sys.argv[1:4]
profile = os.path.join(home, ".config/chromium/Default")
os.makedirs(profile)
key = hashlib.pbkdf2_hmac("sha1", b"peanuts", b"saltysalt", 1, 16)
encrypted = subprocess.run(["openssl", "enc", "-aes-128-cbc", "-K", key.hex(), "-iv", "20" * 16],
                           input=value.encode(), capture_output=True, check=True).stdout
db = sqlite3.connect(os.path.join(profile, "Cookies"))
db.execute("CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)")
db.execute("INSERT INTO meta VALUES ('version', '23')")
db.execute("CREATE TABLE cookies (creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, "
           "name TEXT NOT NULL, value TEXT NOT NULL, encrypted_value BLOB NOT NULL, "
           "path TEXT NOT NULL, expires_utc INTEGER NOT NULL, is_secure INTEGER NOT NULL, "
           "is_httponly INTEGER NOT NULL)")
# Lasting until 2100, in Chromium's microseconds since 1601, as a signed-in session's do.
db.execute("INSERT INTO cookies VALUES (0, '127.0.0.1', ?, '', ?, '/', 15746918400000000, 0, 1)",
           (name, b"v10" + encrypted))
db.commit()
)py";

// The variables that tell yt-dlp whose files and which desktop's keyring: a fresh user's on no
// desktop, while the test runs.
class FreshUser {
public:
    explicit FreshUser(const QString &home)
    {
        set("HOME", home.toUtf8());
        set("XDG_CONFIG_HOME", (home + u"/.config"_s).toUtf8());
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            set(name, QByteArray());
    }
    ~FreshUser()
    {
        for (const auto &[name, value] : was_)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    FreshUser(const FreshUser &) = delete;
    FreshUser &operator=(const FreshUser &) = delete;

private:
    void set(const char *name, const QByteArray &value)
    {
        was_.emplace_back(name, qgetenv(name));
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    std::vector<std::pair<const char *, QByteArray>> was_;
};

} // namespace

void TestRealTools::a_browsers_cookies_get_past_it_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("profile");
    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s: Firefox", name)
            << tool << u"firefox"_s << QString::fromUtf8(firefox_profile);
        QTest::addRow("%s: Chromium", name)
            << tool << u"chromium"_s << QString::fromUtf8(chromium_profile);
    });
}

void TestRealTools::a_browsers_cookies_get_past_it()
{
    QFETCH(QString, tool);
    QFETCH(QString, browser);
    QFETCH(QString, profile);
    SKIP_UNLESS_RUNNABLE(tool);
    QTemporaryDir home;
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(u"python3"_s, {u"-c"_s, profile, home.path(), QString::fromUtf16(cookie_name),
                              QString::fromUtf16(cookie_value)});
    QVERIFY2(make.waitForFinished(30000) && make.exitCode() == 0, make.readAll().constData());
    const FreshUser user(home.path());

    QTemporaryDir out;
    RecordingHost host;
    download_past_the_check(host, tool, out.path(), {.cookies_browser = browser});
    const QString log = host.lines.join(u'\n');
    QCOMPARE(host.lines.count(u"Cookies from "_s +
                              (browser == u"firefox" ? u"Firefox"_s : u"Chromium"_s)),
             1);
    QVERIFY2(host.outcome == JobOutcome::done, qPrintable(log));
    QVERIFY(QFileInfo(out.filePath(u"manifest [manifest].mp4"_s)).size() > 0);
    QVERIFY(!log.contains(QString::fromUtf16(cookie_value)));
}

void TestRealTools::lists_a_playlist_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<bool>("cookies"); // a cookies file of the signed-in user's is chosen
    QTest::addColumn<int>("entries");  // listed; 0: the listing fails
    for_each_tool([](const char *name, const QString &tool) {
        QTest::addRow("%s: five", name) << tool << u"PLfiveVideos"_s << false << 5;
        QTest::addRow("%s: unavailable entries", name) << tool << u"PLunavailable"_s << false << 7;
        QTest::addRow("%s: 5,000", name) << tool << u"PLlong5000"_s << false << 5000;
        QTest::addRow("%s: the bot check", name) << tool << u"PLsignedOnly"_s << false << 0;
        QTest::addRow("%s: past the bot check with cookies", name)
            << tool << u"PLsignedOnly"_s << true << 5;
        QTest::addRow("%s: no such playlist", name) << tool << u"PLnoSuchList"_s << false << 0;
    });
}

void TestRealTools::lists_a_playlist()
{
    QFETCH(QString, tool);
    QFETCH(QString, playlist);
    QFETCH(bool, cookies);
    QFETCH(int, entries);
    SKIP_UNLESS_RUNNABLE(tool);
    VideoService service;
    const QString service_error = service.start();
    QVERIFY2(service_error.isEmpty(), qPrintable(service_error));
    QTemporaryDir home;
    const QString users = home.filePath(u"cookies.txt"_s);
    const QByteArray exported = "# Netscape HTTP Cookie File\n"
                                ".youtube.com\tTRUE\t/\tTRUE\t4102444800\tvelsamo_session\t"
                                "a1b2c3-secret\n";
    QVERIFY(!cookies || write_file(users, exported));
    RecordingHost host;
    ProcessGroups groups;
    // The playlist named by a watch link of one of its videos, as a copied link gives it.
    const JobResult<ListedPlaylist> result =
        core::_list_playlist(host, groups,
                             {.tools = {.yt_dlp_path = service.tool_through_proxy(tool)},
                              .choices = {.cookies_file = cookies ? users : QString()}},
                             VideoService::watch_url(u"abcdefghijk&list="_s + playlist));
    const QString log = host.lines.join(u'\n');
    QCOMPARE(result.value.entries.size(), entries);
    if (entries == 0) {
        QCOMPARE(result.outcome, JobOutcome::failed);
        QCOMPARE(host.boxes.size(), 1);
        if (playlist == u"PLnoSuchList") {
            QCOMPARE(host.boxes.first().text,
                     empty_listing_text(EmptyListing::no_such_playlist, QString()));
            return;
        }
        // A tool not known current: its age first, then the cookies.
        QVERIFY2(log.contains(u"Sign in to confirm you"_s), qPrintable(log));
        QVERIFY2(hints_start(hints_in(host), {update_hint, sign_in_hint}), qPrintable(log));
        QCOMPARE(result.value.offer, ToolOffer::current);
        QCOMPARE(host.boxes.first().kind, BoxKind::error);
        return;
    }
    QVERIFY2(result.outcome == JobOutcome::done, qPrintable(log));
    for (int i = 0; i < entries; ++i)
        QCOMPARE(result.value.entries[i].index, i + 1);
    QCOMPARE(host.statuses.last(), u"Listing the playlist: %1 videos so far…"_s.arg(entries));
    qsizetype handed = 0;
    for (const QList<PlaylistEntry> &batch : host.entry_batches)
        handed += batch.size();
    QCOMPARE(handed, entries);
    if (playlist == u"PLfiveVideos") {
        QCOMPARE(result.value.entries[1].title, u"Tabs inside it"_s);
        QCOMPARE(result.value.entries[3].title, u"A line break"_s);
        QCOMPARE(result.value.entries[4].title, u"日本語のタイトル 🎬"_s);
        QCOMPARE(result.value.entries[0].duration_seconds, 61);
    }
    if (playlist == u"PLunavailable") {
        QStringList why;
        for (const PlaylistEntry &entry : result.value.entries)
            why.append(entry.unavailable);
        QCOMPARE(why.mid(1, 3), (QStringList{u"private"_s, u"deleted"_s, u"members only"_s}));
        QVERIFY(why.first().isEmpty() && why.last().isEmpty());
    }
    if (cookies) {
        // The tool had the job's copy, which it rewrote: the user's file is as it was.
        QFile file(users);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), exported);
        QVERIFY(!log.contains(u"a1b2c3-secret"_s));
    }
}

void TestRealTools::a_listing_cancelled_mid_way_ends_the_tool_at_once()
{
    QFETCH(QString, tool);
    SKIP_UNLESS_RUNNABLE(tool);
    VideoService service;
    const QString service_error = service.start();
    QVERIFY2(service_error.isEmpty(), qPrintable(service_error));
    RecordingHost host;
    ProcessGroups program;
    ProcessGroups job(program);
    // Cancelled at its first page of a hundred: 49 are still to come.
    host.on_entries = [&](RecordingHost &) { job.end_all(); };
    const JobResult<ListedPlaylist> result = core::_list_playlist(
        host, job, {.tools = {.yt_dlp_path = service.tool_through_proxy(tool)}},
        playlist_link(u"PLlong5000"_s));
    QCOMPARE(result.outcome, JobOutcome::cancelled);
    QVERIFY(result.value.entries.size() < 5000);
    QCOMPARE(host.entry_batches.size(), 1);
    QCOMPARE(host.boxes.size(), 0);
    // The tool's command line names the service's port, which no other test's does.
    QCOMPARE(processes_naming(service.proxy_arguments().at(1)), QStringList());
    QVERIFY(!program.closed());
}

QTEST_GUILESS_MAIN(TestRealTools)
#include "test_real_tools.moc"
