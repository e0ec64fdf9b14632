/*
 * Checks the steps that turn a user's choices into a yt-dlp command line, and the reading of
 * progress from its output. Quality labels become a format selector, a request becomes an argument
 * list, a typed folder gets its home expanded, an output line gives a percentage, and an
 * application folder gives the tool paths. The steps are tested apart from one another, with a
 * recording host in place of the user interface and empty files in place of the tools.
 */
#include "tests/support/recording_host.h"
#include "tool/download_arguments.h"
#include "tool/download_folder.h"
#include "tool/format_selector.h"
#include "tool/progress_percent.h"
#include "tool/tool_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The pieces a download invocation is made of: selector, argument list, percentages, paths.
class TestDownloadArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selector_data();
    void selector();
    void arguments_for_video_and_audio();
    void ffmpeg_is_handed_on_only_when_present();
    void home_folder_data();
    void home_folder();
    void percent_data();
    void percent();
    void locating_the_tools();
};

void TestDownloadArguments::selector_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("audio_quality"); // "--audio-quality" value; none for video

    // yt-dlp tries the alternatives between slashes from left to right: m4a audio first, then mp3,
    // then whatever audio there is. The number before the "p" of the label becomes the height
    // limit in each of them.
    QTest::newRow("720p") << u"video"_s << u"720p"_s
                          << u"bestvideo[height<=720]+bestaudio[ext=m4a]/bestvideo[height<=720]+bestaudio[ext=mp3]/bestvideo[height<=720]+bestaudio"_s << QString();
    QTest::newRow("1080p") << u"video"_s << u"1080p"_s
                           << u"bestvideo[height<=1080]+bestaudio[ext=m4a]/bestvideo[height<=1080]+bestaudio[ext=mp3]/bestvideo[height<=1080]+bestaudio"_s << QString();
    QTest::newRow("240p") << u"video"_s << u"240p"_s
                          << u"bestvideo[height<=240]+bestaudio[ext=m4a]/bestvideo[height<=240]+bestaudio[ext=mp3]/bestvideo[height<=240]+bestaudio"_s << QString();
    QTest::newRow("best video") << u"video"_s << u"Best Quality"_s
                                << u"bestvideo+bestaudio[ext=m4a]/bestvideo+bestaudio[ext=mp3]/bestvideo+bestaudio"_s << QString();
    // A label without the "p" ending gets no height limit and no preference for an audio format.
    QTest::newRow("unknown video") << u"video"_s << u"4K"_s << u"bestvideo+bestaudio"_s << QString();
    // The text before the "p" goes into the selector as it stands, so "abcp" gives height<=abc and
    // no error is raised here.
    QTest::newRow("height is not checked") << u"video"_s << u"abcp"_s
                                           << u"bestvideo[height<=abc]+bestaudio[ext=m4a]/bestvideo[height<=abc]+bestaudio[ext=mp3]/bestvideo[height<=abc]+bestaudio"_s << QString();
    QTest::newRow("best audio") << u"audio"_s << u"Best Audio Quality"_s
                                << u"bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio"_s << u"0"_s;
    // The label's bitrate goes two ways: as an upper limit in the selector, with plain bestaudio
    // to fall back on, and as 320K for the conversion.
    QTest::newRow("320") << u"audio"_s << u"320 kbps (High)"_s << u"bestaudio[abr<=320]/bestaudio"_s << u"320K"_s;
    QTest::newRow("256") << u"audio"_s << u"256 kbps (Good)"_s << u"bestaudio[abr<=256]/bestaudio"_s << u"256K"_s;
    QTest::newRow("192") << u"audio"_s << u"192 kbps (Standard)"_s << u"bestaudio[abr<=192]/bestaudio"_s << u"192K"_s;
    QTest::newRow("128") << u"audio"_s << u"128 kbps (Lower)"_s << u"bestaudio[abr<=128]/bestaudio"_s << u"128K"_s;
    // An unlisted bitrate is not parsed from its label: 64 does not appear in the result, which
    // falls back to bestaudio with quality 0.
    QTest::newRow("unknown audio") << u"audio"_s << u"64 kbps"_s << u"bestaudio"_s << u"0"_s;
    QTest::newRow("best audio is an exact match") << u"audio"_s << u"best audio quality"_s << u"bestaudio"_s << u"0"_s;
}

void TestDownloadArguments::selector()
{
    QFETCH(QString, type);
    QFETCH(QString, quality);
    QFETCH(QString, selector);
    QFETCH(QString, audio_quality);
    RecordingHost host;
    // Only the choice belonging to the run's type is filled in.
    host.choices[type == u"audio" ? Choice::audio_quality : Choice::video_quality] = quality;
    const std::optional<EntryFormat> format = core::_get_format_string(host, type);
    // The result is optional, so it is checked before the comparisons look inside it.
    QVERIFY(format);
    QCOMPARE(format->selector, selector);
    QCOMPARE(format->audio_quality, audio_quality);
    // Only the quality of the run's type is read.
    QCOMPARE(host.reads, QList<Choice>{type == u"audio" ? Choice::audio_quality : Choice::video_quality});
}

void TestDownloadArguments::arguments_for_video_and_audio()
{
    // The whole list is fixed: order and spelling are what the tool is known to take.
    DownloadRequest video{u"/tmp/my videos"_s, u"video"_s, u"SEL"_s, QString(), QString(), u"https://youtu.be/x"_s};
    // The address comes last, after "--", so that one starting with a dash could not be read as an
    // option. The folder stays a single argument despite its space, since no shell splits the
    // list.
    QCOMPARE(download_arguments(video),
             (QStringList{u"-P"_s, u"/tmp/my videos"_s, u"--ignore-errors"_s, u"-N"_s, u"8"_s,
                          u"--fragment-retries"_s, u"20"_s, u"--recode-video"_s, u"mp4"_s, u"-o"_s,
                          u"%(title)s [%(id)s].%(ext)s"_s, u"-f"_s, u"SEL"_s, u"-S"_s,
                          u"res,fps,vcodec:h264"_s, u"--"_s, u"https://youtu.be/x"_s}));
    // The audio run differs in two places: extraction to mp3 at the given quality replaces the
    // recoding to mp4, and the "-S" sorting by resolution and codec is gone.
    DownloadRequest audio = video;
    audio.run_type = u"audio"_s;
    audio.audio_quality = u"192K"_s;
    QCOMPARE(download_arguments(audio),
             (QStringList{u"-P"_s, u"/tmp/my videos"_s, u"--ignore-errors"_s, u"-N"_s, u"8"_s,
                          u"--fragment-retries"_s, u"20"_s, u"-x"_s, u"--audio-format"_s, u"mp3"_s,
                          u"--audio-quality"_s, u"192K"_s, u"-o"_s, u"%(title)s [%(id)s].%(ext)s"_s,
                          u"-f"_s, u"SEL"_s, u"--"_s, u"https://youtu.be/x"_s}));
}

void TestDownloadArguments::ffmpeg_is_handed_on_only_when_present()
{
    QTemporaryDir dir;
    const QString ffmpeg = dir.filePath(u"ffmpeg"_s);
    // The fifth value is the ffmpeg path. It is set here but names a file that does not exist yet,
    // so the option must be left out.
    DownloadRequest request{u"out"_s, u"video"_s, u"SEL"_s, QString(), ffmpeg, u"https://youtu.be/x"_s};
    QVERIFY(!download_arguments(request).contains(u"--ffmpeg-location"_s));

    // An empty file is enough: what counts is that it exists, not that it could run.
    QFile file(ffmpeg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList arguments = download_arguments(request);
    const qsizetype at = arguments.indexOf(u"--ffmpeg-location"_s);
    // Seven arguments come before it, "-P" to "20", so it lands at index 7, ahead of the recoding
    // that needs it. This comparison also returns on -1, before the lines below would index with
    // it.
    QCOMPARE(at, 7);
    QCOMPARE(arguments[at + 1], ffmpeg);
    QCOMPARE(arguments[at + 2], u"--recode-video"_s);
}

void TestDownloadArguments::home_folder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expanded"); // "HOME/" stands for the home folder

    // Expansion applies to "~" alone and to a leading "~/". The other rows come back unchanged,
    // surrounding spaces included, because a space can be part of a folder's name.
    QTest::newRow("tilde alone") << u"~"_s << u"HOME/"_s;
    QTest::newRow("below home") << u"~/Videos"_s << u"HOME/Videos"_s;
    QTest::newRow("spaces kept") << u"~/My Videos "_s << u"HOME/My Videos "_s;
    QTest::newRow("another user's home is left") << u"~user/x"_s << u"~user/x"_s;
    QTest::newRow("tilde inside") << u"/tmp/~/x"_s << u"/tmp/~/x"_s;
    QTest::newRow("leading space") << u" ~/x"_s << u" ~/x"_s;
    QTest::newRow("relative") << u"out"_s << u"out"_s;
}

void TestDownloadArguments::home_folder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expanded);
    // The marker carries a slash that the bare "~" must not get: with /home/u as home, "~" gives
    // /home/u and "~/Videos" gives /home/u/Videos. Rows without the marker are left as they are.
    expanded.replace(u"HOME/"_s, folder == u"~" ? QDir::homePath() : QDir::homePath() + u'/');
    QCOMPARE(with_home_expanded(folder), expanded);
}

void TestDownloadArguments::percent_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("percent"); // negative: no percentage

    // A percentage counts only on a line that also has "ETA" in capitals, and only with its digits
    // directly before the percent sign.
    QTest::newRow("progress") << u"[download]  42.7% of ~ 1.00MiB at 1.00MiB/s ETA 00:01"_s << 42.7;
    QTest::newRow("whole number") << u"[download] 100% of 5MiB ETA 00:00"_s << 100.0;
    QTest::newRow("first of two") << u"12.5% then 80% ETA"_s << 12.5;
    // The number has to end at the percent sign. Starting from 1 the match stops at the second
    // dot, so it begins again at 5 and gives 5.3.
    QTest::newRow("number before a dot run") << u"1.5.3% ETA"_s << 5.3;
    QTest::newRow("closing line has no ETA") << u"[download] 100% of 1.00MiB in 00:00:00"_s << -1.0;
    QTest::newRow("space before %") << u"[download] 50 % ETA 00:01"_s << -1.0;
    QTest::newRow("lower-case eta") << u"[download] 50% eta 00:01"_s << -1.0;
    QTest::newRow("ETA but no %") << u"ETA soon"_s << -1.0;
    QTest::newRow("non-ASCII digits are not numbers") << u"٥٠% ETA"_s << -1.0;
    // A dot must have digits after it, so "7." does not pass as 7.
    QTest::newRow("trailing dot") << u"7.% ETA"_s << -1.0;
}

void TestDownloadArguments::percent()
{
    QFETCH(QString, line);
    QFETCH(double, percent);
    const std::optional<double> found = progress_percent(line);
    // The negative marker asks for an empty result. In the other branch value_or(-1) makes a
    // missing percentage fail the comparison rather than read an empty optional.
    if (percent < 0)
        QVERIFY(!found);
    else
        QCOMPARE(found.value_or(-1), percent);
}

void TestDownloadArguments::locating_the_tools()
{
    QTemporaryDir dir;
    // The folder is still empty, so yt-dlp comes back as its bare name together with a warning.
    const ToolPaths missing = locate_tools(dir.path());
    QCOMPARE(missing.yt_dlp_path, u"yt-dlp"_s);
    QCOMPARE(missing.warning, u"Warning: yt-dlp not found in application directory"_s);
    // The ffmpeg path is given even though the file is missing, and the warning does not mention
    // it. That fits download_arguments(), which drops a path with no file behind it.
    QCOMPARE(missing.ffmpeg_path, dir.filePath(u"ffmpeg"_s));

    QFile tool(dir.filePath(u"yt-dlp"_s));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.close();
    // Paths are looked up at the time of the call, so the same folder gives a different answer
    // once the file is there.
    const ToolPaths found = locate_tools(dir.path());
    QCOMPARE(found.yt_dlp_path, dir.filePath(u"yt-dlp"_s));
    QCOMPARE(found.warning, QString());
    QCOMPARE(found.app_dir, dir.path());
}

QTEST_GUILESS_MAIN(TestDownloadArguments)
#include "test_download_arguments.moc"
