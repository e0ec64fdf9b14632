#include "jobs/download_run.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/fixture_file.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/transcripts.h"
#include "tests/support/waits.h"
#include "ytdlp/tool_output.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A mode again is another link to it: a run passes over a link it repeats.
DownloadBatch job_for(const QStringList &modes, const QString &tool = QStringLiteral(STANDIN_TOOL))
{
    // For {args, args} the first link is standin_url(args) and the second standin_url(args, 1):
    // modes.first(i) holds just the modes before i, so a first use gets the plain link and a later
    // one carries its index.
    QStringList urls;
    for (qsizetype i = 0; i < modes.size(); ++i)
        urls.append(modes.first(i).contains(modes[i]) ? standin_url(modes[i], int(i))
                                                      : standin_url(modes[i]));
    // The ffmpeg path leads nowhere, so these tests can't depend on a converter being installed.
    // Tests that look at the files left behind put a temporary folder of their own in place of the
    // scratch one.
    return {.urls = urls,
            .invocation = {.tools = {.yt_dlp_path = tool, .ffmpeg_path = u"/nonexistent/ffmpeg"_s},
                           .choices = {.folder = scratch_folder()}}};
}

} // namespace

// QtTest calls a slot ending in _data before the slot of the same name and runs that one once per
// row. Hosts and process groups are locals of the test functions, so recorded lines and an ended
// group don't carry over between rows.
class TestDownloadRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void one_entry_data();
    void one_entry();
    void output_lines_are_logged_whole_and_trimmed();
    void floods_and_long_lines_arrive_whole();
    void a_repeated_link_is_one_video();
    void tool_that_cannot_be_executed();
    void three_entries_share_the_bar();
    void status_cuts_a_long_url_by_characters();
    void no_tool_starts_once_closing_began();
    void switching_the_type_mid_batch_keeps_the_run_type();
    void partial_success_and_summary();
    void all_failed_with_missing_tool();
    void window_gone_ends_the_tool();
    void a_failure_inside_the_run_is_a_critical_error();
    void a_stop_ends_the_entry_and_the_run_data();
    void a_stop_ends_the_entry_and_the_run();
    void a_stop_after_the_tool_ended_keeps_its_entry();
    void cut_off_conversion_leaves_no_file_data();
    void cut_off_conversion_leaves_no_file();
    void a_stopped_playlist_counts_all_its_videos();
    void a_runtime_goes_to_a_tool_that_takes_one_data();
    void a_runtime_goes_to_a_tool_that_takes_one();
};

// The start of outcome_line also sets what one_entry expects of the run: ✓ means success, the word
// "partly" a partial one, and the rest a failure. A new row has to keep to these wordings.
void TestDownloadRun::one_entry_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("outcome_line"); // the line that closes the entry; %1 is the URL
    QTest::addColumn<QString>("logged");       // a line of the tool's, as the log shows it
    QTest::addColumn<QList<double>>("progress");
    QTest::addColumn<QString>("release"); // of a real run the stand-in plays

    const QString ok = u"✓ Successfully downloaded: %1"_s;
    const QString failed = u"✗ Failed to download: %1"_s;
    // A real run, as the release printed it: the bar takes each of its percentages, within
    // a playlist each video's share.
    const auto bar_of = [](const QString &scenario, const QString &release) {
        // Rebuilds the expected bar from the recorded output. With video 2 of 4 at 50 percent the
        // value is (1 * 100 + 50) / 4 = 37.5; until a line names an item, 1 of 1 leaves the
        // percentage as it is.
        QList<double> bar;
        PlaylistItem at{.position = 1, .size = 1};
        for (const QString &line : played_lines(scenario, release)) {
            // The item is taken over before the percentage is read, and a line naming none keeps
            // the last one: the percentages after an item line belong to that video.
            at = read_output_line(line).item.value_or(at);
            if (const std::optional<double> percent = progress_percent(line))
                bar.append((double(at.position - 1) * 100 + *percent) / double(at.size));
        }
        // The closing 100.0 is the step at the entry's end, which comes even when the last printed
        // percentage was lower.
        return bar << 100.0;
    };
    // The release goes into each row's name so that the rows stay distinct and a failure tells
    // which recording it came from.
    for (const QString &release : recorded_releases) {
        QTest::addRow("%s: exit 0", qPrintable(release))
            << u"ok"_s << ok << played_lines(u"merge"_s, release).first()
            << bar_of(u"merge"_s, release) << release;
        // A failed entry still moves the bar to the end of its share, hence 100.0 here; one_entry
        // then expects the final value to fall to 0.0.
        QTest::addRow("%s: exit 1", qPrintable(release))
            << u"fail"_s << failed << played_error(u"failure"_s, release) << QList<double>{100.0}
            << release;
        // This line opens with ✗ as a failure does, yet the run counts as done, because two videos
        // of the playlist are in the folder.
        QTest::addRow("%s: a playlist moves the bar across its videos", qPrintable(release))
            << u"playlist"_s
            << u"✗ Playlist partly downloaded (2 downloaded, 0 already in the folder, 1 failed): %1"_s
            << played_error(u"playlist"_s, release) << bar_of(u"playlist"_s, release) << release;
    }
    // With no line to look for, the row checks the opposite: one_entry then wants a count of 0, so
    // a silent tool must not put an empty line in the log.
    QTest::newRow("exit 3, no output")
        << u"exit3"_s << failed << QString() << QList<double>{100.0} << QString();
    // The tool writes its error straight after a progress line that had no line end.
    QTest::newRow("an error glued to a progress line gets a line of its own")
        << u"diskfull"_s << failed
        << u"ERROR: Unable to download video: [Errno 28] No space left on device"_s
        << QList<double>{79.7, 100.0} << QString();
    // What the tool printed before it crashed must still reach the log, and death by a signal must
    // read as a plain failure of the entry.
    QTest::newRow("killed by a signal")
        << u"signal"_s << failed << u"about to crash"_s << QList<double>{100.0} << QString();
    // The bar follows the tool downwards too: 40, 100, then 10 and 60 for the next stream. The
    // last 100 is the entry's end.
    QTest::newRow("percentages fall back for a second stream")
        << u"fallback"_s << ok << u"[download] 60% of ~ 1.00MiB at 1.00MiB/s ETA 00:01"_s
        << QList<double>{40.0, 100.0, 10.0, 60.0, 100.0} << QString();
    // The line is logged but gives no bar value: with a space between the number and the % sign it
    // isn't read as a percentage, so the entry's end is the one step left.
    QTest::newRow("% without ETA, space before %")
        << u"noeta"_s << ok << u"[download] 50 % ETA 00:01"_s << QList<double>{100.0} << QString();
    // The é takes two bytes in UTF-8. Decoding each read by itself would spoil it, so the
    // undecoded byte has to wait for the next read.
    QTest::newRow("character split between reads")
        << u"splitutf8"_s << ok << u"café ok"_s << QList<double>{100.0} << QString();
    // Lines complete before the bad byte are still logged; the entry then fails with the byte's
    // offset in place of the usual failure line.
    QTest::newRow("invalid UTF-8 ends the tool")
        << u"badutf8"_s
        << u"✗ Error downloading %1: invalid UTF-8 in the tool's output at byte offset 14"_s
        << u"good line"_s << QList<double>{100.0} << QString();
    // An exit code of 0 doesn't outweigh bad output: the entry fails with the same message as when
    // the tool has to be ended.
    QTest::newRow("invalid UTF-8 from a tool that then exits 0 by itself")
        << u"badutf8exit"_s
        << u"✗ Error downloading %1: invalid UTF-8 in the tool's output at byte offset 14"_s
        << u"good line"_s << QList<double>{100.0} << QString();
    // Exit code 0 alone is not a success. The tool must also have reported a result, otherwise the
    // entry counts as failed.
    QTest::newRow("exit 0 with no result recorded")
        << u"noresult"_s << failed << u"[download] Destination: nothing [noresult].mp4"_s
        << QList<double>{100.0} << QString();
}

// Plays one row as a batch of a single entry, then checks the log, the outcome, the bar and the
// closing box against each other, so that they can't tell different stories about the same run.
void TestDownloadRun::one_entry()
{
    QFETCH(QString, mode);
    QFETCH(QString, outcome_line);
    QFETCH(QString, logged);
    QFETCH(QList<double>, progress);
    QFETCH(QString, release);

    RecordingHost host;
    ProcessGroups groups;
    DownloadBatch job = job_for({mode});
    if (!release.isEmpty())
        qputenv("STANDIN_RELEASE", release.toUtf8());
    // The variable belongs to the whole process and a failing check returns from the function at
    // once. The guard clears it on each way out, so the next row doesn't play this row's release.
    const auto played = qScopeGuard([] { qunsetenv("STANDIN_RELEASE"); });
    // The releases' playlist was recorded as an audio run.
    if (mode == u"playlist")
        job.invocation.choices.type = DownloadType::audio;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);

    const QString url = standin_url(mode);
    QVERIFY2(host.lines.contains(outcome_line.arg(url)), qPrintable(host.lines.join(u'\n')));
    // Counting, where a search would do to find the line, also catches one logged twice.
    QCOMPARE(host.lines.count(logged), logged.isEmpty() ? 0 : 1);
    // The expected type is read from the job, so the playlist row wants "audio" here and the other
    // rows the batch's default.
    QCOMPARE(host.lines.first(), u"\n[1/1] Starting %1 download: %2"_s.arg(
                                     type_text(job.invocation.choices.type), url));
    const bool success = outcome_line.startsWith(u"✓"_s);
    const bool partly = outcome_line.contains(u"partly"_s);
    QCOMPARE(host.outcome, success || partly ? JobOutcome::done : JobOutcome::failed);
    // The run's own steps, then the bar's final value: full once anything is in the folder.
    QCOMPARE(host.progress.first(host.progress.size() - 1), progress);
    // A partly downloaded playlist ends with a full bar, like a success; an empty bar is kept for
    // a run that put nothing in the folder.
    QCOMPARE(host.progress.last(), success || partly ? 100.0 : 0.0);
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().title,
             success ? u"Success"_s : (partly ? u"Partial Success"_s : u"Error"_s));
}

void TestDownloadRun::output_lines_are_logged_whole_and_trimmed()
{
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome =
                           core::_download_videos(host, groups, job_for({u"crlf"_s})).outcome);
    const qsizetype first = host.lines.indexOf(u"one"_s);
    // indexOf gives -1 for a missing line, and 0 would be the place of the run's own starting
    // line, so a line of the tool's must come later.
    QVERIFY(first > 0);
    // Comparing four neighbours at once proves the order and also that no empty line slipped in
    // between, as splitting at both CR and LF would cause.
    QCOMPARE(host.lines.mid(first, 4), (QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s}));
}

void TestDownloadRun::floods_and_long_lines_arrive_whole()
{
    RecordingHost host;
    ProcessGroups groups;
    QElapsedTimer clock;
    // Started before the run, because the number of progress lines allowed in the log grows with
    // the time the run takes. A slow machine then doesn't fail the test.
    clock.start();
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome =
            core::_download_videos(host, groups, job_for({u"flood"_s, u"longline"_s})).outcome);
    // Whole seconds, rounded down; the + 1 in the bound below makes up for the part cut off. A run
    // of 1.4 seconds gives 1 and allows up to 2 + 1 + 1 = 4 lines.
    const qint64 seconds = clock.elapsed() / 1000;
    // The bar takes every progress line; the log about one a second and the last, whatever
    // the release prints.
    QCOMPARE(host.progress.size(), 20000 + 2 + 1); // and the final value
    const auto progress_lines =
        std::count_if(host.lines.cbegin(), host.lines.cend(),
                      [](const QString &line) { return line.startsWith(u"[download] "_s); });
    // The lower bound of 2 stands for the first and the last progress line, which are due however
    // fast the flood goes by.
    QVERIFY2(progress_lines >= 2 && progress_lines <= 2 + seconds + 1,
             qPrintable(u"%1 progress lines in %2 s"_s.arg(progress_lines).arg(seconds)));
    QVERIFY(host.lines.contains(u"[download] 99.0% of 1MiB ETA 00:01"_s)); // the last
    // The line must come through as a single one of 10 * 1024 * 1024 = 10485760 characters,
    // neither cut nor split by a buffer's size.
    QVERIFY(std::any_of(host.lines.cbegin(), host.lines.cend(),
                        [](const QString &line) { return line.size() == 10 * 1024 * 1024; }));
    QCOMPARE(host.boxes.first().text, u"All 2 videos downloaded successfully!"_s);
}

void TestDownloadRun::a_repeated_link_is_one_video()
{
    // The same link again, and the same video by another link.
    RecordingHost host;
    // Entries 1 and 2 are downloaded, 3 repeats 1 letter for letter, and 4 names the video of 2
    // through another host name.
    ProcessGroups groups;
    DownloadBatch job = job_for({u"ok"_s, u"noeta"_s});
    // These are appended by hand because job_for gives a repeated mode a different link, which
    // would not count as a repeat.
    job.urls << standin_url(u"ok"_s) << u"https://youtu.be/noeta"_s;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);
    QVERIFY2(host.lines.contains(u"✓ Repeated: the same link as entry 1, not downloaded twice: "_s +
                                 job.urls[2]),
             qPrintable(host.lines.join(u'\n')));
    QVERIFY(host.lines.contains(u"✓ Repeated: the same link as entry 2, not downloaded twice: "_s +
                                job.urls[3]));
    // The counts add up to the links given: 2 successful + 2 repeated + 0 failed = 4.
    QCOMPARE(host.lines.mid(host.lines.size() - 4),
             (QStringList{u"Total URLs: 4"_s, u"Successful: 2"_s,
                          u"Repeated links, not downloaded twice: 2"_s, u"Failed: 0"_s}));
    QCOMPARE(
        host.boxes.first().text,
        u"All 2 videos downloaded successfully! 2 repeated links were not downloaded twice."_s);
    // Repeated links are left out of both numbers: four links were given, but two downloads were
    // due.
    QCOMPARE(host.statuses.last(), u"Completed: 2/2 downloads successful"_s);
    QCOMPARE(host.entry_states.last().state, EntryState::repeated);
    // The detail holds the number of the entry that is repeated, counted from 1 as in the log.
    QCOMPARE(host.entry_states.last().detail, u"2"_s);
    QCOMPARE(host.progress.last(), 100.0);
}

void TestDownloadRun::tool_that_cannot_be_executed()
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(u"yt-dlp"_s);
    QVERIFY(write_file(tool, "#!/bin/sh\nexit 0\n"));
    // Read and write permission without execute: the file is there, but the system refuses to
    // start it. This is a different failure from a tool that is missing.
    QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    RecordingHost host;
    ProcessGroups groups;
    const DownloadBatch job = job_for({u"ok"_s}, tool);
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);
    const QString prefix = u"✗ Error downloading %1: "_s.arg(job.urls.first());
    // The system's own reason has to follow the entry's prefix, so the user learns why the tool
    // didn't start.
    QVERIFY2(std::any_of(host.lines.cbegin(), host.lines.cend(),
                         [&](const QString &line) {
                             return line.startsWith(prefix) &&
                                    line.contains(u"Permission denied"_s);
                         }),
             qPrintable(host.lines.join(u'\n')));
    QCOMPARE(host.boxes.first().title, u"Error"_s);
}

void TestDownloadRun::three_entries_share_the_bar()
{
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome =
            core::_download_videos(host, groups, job_for({u"noeta"_s, u"noeta"_s, u"noeta"_s}))
                .outcome);
    // The mode gives no percentage of its own, so each entry adds just the step at its end: 1/3,
    // 2/3 and 3/3 of the bar.
    QCOMPARE(host.progress.size(), 3 + 1); // and the final value
    QCOMPARE(host.progress[0], 100.0 / 3);
    QCOMPARE(host.progress[1], 200.0 / 3);
    QCOMPARE(host.progress[2], 100.0);
    QCOMPARE(host.progress[3], 100.0);
    QCOMPARE(host.statuses.first(), u"Downloading 1/3: https://www.youtube.com/watch?v=noeta..."_s);
    QCOMPARE(host.statuses.last(), u"Completed: 3/3 downloads successful"_s);
    QCOMPARE(host.boxes.first().kind, BoxKind::information);
    QCOMPARE(host.boxes.first().text, u"All 3 videos downloaded successfully!"_s);
}

void TestDownloadRun::status_cuts_a_long_url_by_characters()
{
    // 49 characters, then one outside the BMP (two UTF-16 units) as the 50th.
    const QString head = u"https://www.youtube.com/watch?list=abcdefghijklmn😀"_s;
    // Guards the test's own data: 50 code points but 51 UTF-16 units. A cut after 50 units would
    // leave half of the last character.
    QCOMPARE(head.toUcs4().size(), 50);
    const QString url = head + u"tail&v=noeta"_s;
    RecordingHost host;
    ProcessGroups groups;
    DownloadBatch job = job_for({});
    job.urls = {url};
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);
    QCOMPARE(host.statuses.first(), u"Downloading 1/1: %1..."_s.arg(head));
    // Just the status is shortened; the log keeps the whole link.
    QCOMPARE(host.lines.first(), u"\n[1/1] Starting video download: "_s + url);
}

void TestDownloadRun::no_tool_starts_once_closing_began()
{
    StandinPids pids;
    RecordingHost host;
    ProcessGroups program;
    // The run's groups are made under the program's, so ending the program's must reach the run as
    // well.
    ProcessGroups run(program);
    // Ended before the run begins: the refusal has to come when a tool is about to start, not from
    // ending one already started.
    program.end_all();
    const DownloadBatch job = job_for({u"hang"_s});
    VERIFY_ENDS_WITHIN(run_limit_ms, host.outcome = core::_download_videos(host, run, job).outcome);
    QVERIFY2(host.lines.contains(
                 u"✗ Error downloading %1: the program is closing"_s.arg(job.urls.first())),
             qPrintable(host.lines.join(u'\n')));
    // Had a tool been started in spite of this, the hang mode would keep it waiting and it would
    // show up here.
    QTRY_VERIFY(pids.all_gone());
}

void TestDownloadRun::switching_the_type_mid_batch_keeps_the_run_type()
{
    RecordingHost host;
    // The ✓ line closes entry 1, so the switch falls between the two entries, before the choices
    // for the second are read.
    host.on_log = [](RecordingHost &h, const QString &line) {
        if (line.startsWith(u"✓"_s)) {
            h.choices.type = DownloadType::audio;
            h.choices.video_quality = 1080;
        }
    };
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome =
            core::_download_videos(host, groups, job_for({u"args"_s, u"args"_s})).outcome);

    QStringList selectors;
    QStringList conversions;
    for (qsizetype i = 0; i + 1 < host.lines.size(); ++i) {
        if (host.lines[i] == u"arg: -f"_s)
            selectors.append(host.lines[i + 1]);
        if (host.lines[i] == u"arg: --recode-video"_s || host.lines[i] == u"arg: -x"_s)
            conversions.append(host.lines[i]);
    }
    // The later entry takes the video quality as it is shown then, never an audio selector.
    QCOMPARE(
        selectors,
        (QStringList{
            u"arg: bestvideo[height<=720]+bestaudio[ext=m4a]/bestvideo[height<=720]+bestaudio[ext=mp3]/bestvideo[height<=720]+bestaudio"_s,
            u"arg: bestvideo[height<=1080]+bestaudio[ext=m4a]/bestvideo[height<=1080]+bestaudio[ext=mp3]/bestvideo[height<=1080]+bestaudio"_s}));
    // A video run passes --recode-video and an audio run -x. A second entry that followed the
    // switch would show -x here.
    QCOMPARE(conversions, (QStringList{u"arg: --recode-video"_s, u"arg: --recode-video"_s}));
    QVERIFY(host.lines.contains(
        u"\n[2/2] Starting video download: %1"_s.arg(standin_url(u"args"_s, 1))));
    QCOMPARE(host.boxes.first().text, u"All 2 videos downloaded successfully!"_s);
    // The type once, as the run started; the choices once an entry.
    QCOMPARE(host.reads, 2);
}

void TestDownloadRun::partial_success_and_summary()
{
    RecordingHost host;
    DownloadBatch job = job_for({u"ok"_s, u"fail"_s});
    job.invocation.choices.type = DownloadType::audio;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);
    // Comparing the tail of the log also fixes that nothing follows the summary, and that it has
    // no line for repeated or stopped links when there are none.
    QCOMPARE(host.lines.mid(host.lines.size() - 5),
             (QStringList{u"\n=== Download Summary ==="_s, u"Download Type: AUDIO"_s,
                          u"Total URLs: 2"_s, u"Successful: 1"_s, u"Failed: 1"_s}));
    QCOMPARE(host.boxes.first().title, u"Partial Success"_s);
    QCOMPARE(host.boxes.first().text, u"1 audio downloaded successfully, 1 failed."_s);
    QCOMPARE(host.statuses.last(), u"Completed: 1/2 downloads successful"_s);
    // One file in the folder is enough for done; failed is for a run that brought nothing.
    QCOMPARE(host.outcome, JobOutcome::done);
}

void TestDownloadRun::all_failed_with_missing_tool()
{
    RecordingHost host;
    ProcessGroups groups;
    const DownloadBatch job = job_for({u"ok"_s}, u"/nonexistent/yt-dlp"_s);
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);
    const QString prefix = u"✗ Error downloading %1: "_s.arg(job.urls.first());
    // The reason's wording is left open; it need only be longer than five characters, so that an
    // empty or cut message doesn't pass.
    QVERIFY(std::any_of(host.lines.cbegin(), host.lines.cend(), [&](const QString &line) {
        return line.startsWith(prefix) && line.size() > prefix.size() + 5;
    }));
    QCOMPARE(host.statuses.last(), u"All downloads failed"_s);
    QCOMPARE(host.boxes.first().kind, BoxKind::error);
    QCOMPARE(host.boxes.first().text, u"All downloads failed. Check the log for details."_s);
    // The entry's end, then the bar's final value: empty, nothing is in the folder.
    QCOMPARE(host.progress, (QList<double>{100.0, 0.0}));
    QCOMPARE(host.outcome, JobOutcome::failed);
}

void TestDownloadRun::window_gone_ends_the_tool()
{
    StandinPids pids;
    RecordingHost host;
    ProcessGroups groups;
    // What closing the window does: no more steps, and every tool's group ended.
    host.on_log = [&groups](RecordingHost &h, const QString &line) {
        if (line == u"started"_s) {
            h.window_gone = true;
            groups.end_all();
        }
    };
    QTemporaryDir out;
    DownloadBatch job = job_for({u"hang"_s});
    job.invocation.choices.folder = out.path();
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);

    QCOMPARE(host.outcome, JobOutcome::window_gone);
    // The tool and the child it started. Without this count the next check would also pass if no
    // process had ever run.
    QCOMPARE(pids.pids().size(), 2);
    // Processes take a moment to disappear after they are ended, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(pids.all_gone());
    // What a stop leaves: the tool wrote nothing, and no partial folder is left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDownloadRun::a_failure_inside_the_run_is_a_critical_error()
{
    // Any exception of the standard library's, as running out of memory throws one.
    StandinPids pids;
    RecordingHost host;
    host.on_log = [](RecordingHost &, const QString &line) {
        // Thrown from within the host's logging, so the exception passes through the run while its
        // tool is still working.
        if (line == u"started"_s)
            throw std::runtime_error("out of memory");
    };
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome = core::_download_videos(host, groups, job_for({u"hang"_s, u"ok"_s})).outcome);

    QCOMPARE(host.lines.last(), u"Critical error: out of memory"_s);
    // The error ends the whole batch: no summary is written, and the next lines check that entry 2
    // isn't begun either.
    QVERIFY(!host.lines.contains(u"\n=== Download Summary ==="_s));
    QVERIFY(!host.lines.contains(u"\n[2/2] Starting video download: "_s + standin_url(u"ok"_s)));
    QCOMPARE(host.statuses.last(), u"Error occurred"_s);
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().kind, BoxKind::error);
    QCOMPARE(host.boxes.first().text, u"A critical error occurred: out of memory"_s);
    QVERIFY(host.outcome != JobOutcome::window_gone);
    QCOMPARE(host.progress.last(), 0.0);
    // The tool under way was ended on the way out.
    QCOMPARE(pids.pids().size(), 2);
    QTRY_VERIFY(pids.all_gone());
}

void TestDownloadRun::a_stop_ends_the_entry_and_the_run_data()
{
    QTest::addColumn<QString>("mode");    // the second of three entries
    QTest::addColumn<QString>("trigger"); // the line on which the user presses Stop
    QTest::addColumn<QString>("unfinished");

    QTest::newRow("waiting, with a child of its own") << u"hang"_s << u"started"_s << QString();
    // Asking by SIGTERM has no effect on this tool, yet it must be gone in the end, so ending a
    // group takes a stronger step as well.
    QTest::newRow("ignoring SIGTERM") << u"deaf"_s << u"started"_s << QString();
    // Waiting for the second such line puts the stop in the middle of the tool's output, with the
    // conversion well under way.
    QTest::newRow("printing while converting")
        << u"talk-convert"_s << u"still converting 2"_s << u"x.mp4"_s;
    QTest::newRow("converting") << u"hang-convert"_s << u"[VideoConvertor] Converting"_s
                                << u"x.mp4"_s;
    QTest::newRow("embedding the cover")
        << u"hang-embed"_s << u"[EmbedThumbnail] ffmpeg: Adding"_s << u"x.temp.mp4"_s;
}

void TestDownloadRun::a_stop_ends_the_entry_and_the_run()
{
    QFETCH(QString, mode);
    QFETCH(QString, trigger);
    QFETCH(QString, unfinished);

    StandinPids pids;
    QTemporaryDir dir;
    RecordingHost host;
    // The window's groups and, beneath them, the run's. Stop ends the lower one, and the check at
    // the end of the test shows that the upper one is untouched.
    ProcessGroups program;
    ProcessGroups run(program);
    host.on_log = [&](RecordingHost &, const QString &line) {
        if (line.startsWith(trigger)) {
            // A user may press Stop again while the tool is still going down, so a second call
            // must change nothing.
            run.end_all(); // what Stop does, twice
            run.end_all();
        }
    };
    DownloadBatch job = job_for({u"ok"_s, mode, u"ok"_s});
    job.invocation.choices.folder = dir.path();
    VERIFY_ENDS_WITHIN(run_limit_ms, host.outcome = core::_download_videos(host, run, job).outcome);

    QVERIFY2(
        host.lines.contains(u"\nDownload stopped by the user at entry 2 of 3: "_s + job.urls[1]),
        qPrintable(host.lines.join(u'\n')));
    // The entry that was cut off counts as not downloaded, not as failed, together with the one
    // not reached: 1 + 0 + 2 = 3.
    QCOMPARE(host.lines.mid(host.lines.size() - 3),
             (QStringList{u"Successful: 1"_s, u"Failed: 0"_s, u"Not downloaded (stopped): 2"_s}));
    QCOMPARE(host.statuses.last(), u"Stopped: 1 download successful"_s);
    // The user asked for the stop, so no box comes up to report it.
    QVERIFY(host.boxes.isEmpty());
    QVERIFY(host.outcome != JobOutcome::window_gone);
    QCOMPARE(host.outcome, JobOutcome::cancelled);
    // The bar rests at the share that was finished, one entry of three, and not at the end of the
    // one cut off.
    QCOMPARE(host.progress.last(), 100.0 / 3);
    // Two states for each entry that was started, and none for the third. Entries are counted from
    // 0 here, so the last state's entry 1 is the second link.
    QCOMPARE(host.entry_states.size(), 4);
    QCOMPARE(host.entry_states[1].state, EntryState::downloaded);
    QCOMPARE(host.entry_states[3].entry, 1);
    QCOMPARE(host.entry_states[3].state, EntryState::not_downloaded);
    QTRY_VERIFY_WITH_TIMEOUT(pids.all_gone(), wait_limit_ms);
    // Shows that a tool did run; an empty list would make the check before it pass for nothing.
    QVERIFY(!pids.pids().isEmpty());
    if (!unfinished.isEmpty()) {
        // Nothing cut is left, nor anything under the result's name in the folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(u".velsamo-partial/"_s + unfinished)));
        QVERIFY(!QFileInfo::exists(dir.filePath(u".velsamo-partial/x.mp4"_s)));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"x.mp4"_s)));
        QVERIFY(QFileInfo::exists(dir.filePath(u".velsamo-partial/x.f1.webm.part"_s)));
    }
    // The window's other tools are not the run's to end.
    QVERIFY(!program.ending());
}

void TestDownloadRun::a_stop_after_the_tool_ended_keeps_its_entry()
{
    RecordingHost host;
    ProcessGroups run;
    host.on_log = [&](RecordingHost &, const QString &line) {
        // By the time this line is logged the tool has ended and the result stands, so the stop
        // must not take the entry back.
        if (line.startsWith(u"✓"_s))
            run.end_all();
    };
    const DownloadBatch job = job_for({u"ok"_s, u"ok"_s});
    VERIFY_ENDS_WITHIN(run_limit_ms, host.outcome = core::_download_videos(host, run, job).outcome);
    // The log says "before entry 2", where a stop during a download says "at entry 2": nothing of
    // the second had begun.
    QVERIFY(host.lines.contains(u"\nDownload stopped by the user before entry 2 of 2: "_s +
                                job.urls[1]));
    QCOMPARE(host.statuses.last(), u"Stopped: 1 download successful"_s);
    // One entry of two: 100 / 2 = 50.
    QCOMPARE(host.progress.last(), 50.0);
    QVERIFY(host.boxes.isEmpty());
}

namespace {
// How the window goes, once the step has been announced.
enum class Closing { not_at_all, with_its_tools, before_its_tools };
} // namespace

void TestDownloadRun::cut_off_conversion_leaves_no_file_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("file"); // what the step writes, in the partial folder
    QTest::addColumn<int>("closing");

    // The enum goes through the table as an int and is cast back in the test.
    const int open = int(Closing::not_at_all);
    QTest::newRow("tool killed while converting") << u"cut-convert"_s << u"x.mp4"_s << open;
    QTest::newRow("tool killed while extracting") << u"cut-extract"_s << u"x.mp3"_s << open;
    QTest::newRow("tool killed while merging") << u"cut-merge"_s << u"x.temp.mp4"_s << open;
    QTest::newRow("window closed while converting")
        << u"hang-convert"_s << u"x.mp4"_s << int(Closing::with_its_tools);
    QTest::newRow("window closed while the tool goes on printing")
        << u"talk-convert"_s << u"x.mp4"_s << int(Closing::with_its_tools);
    // The run's own unwinding ends the tool.
    QTest::newRow("window gone while the tool goes on printing, its tools not yet ended")
        << u"talk-convert"_s << u"x.mp4"_s << int(Closing::before_its_tools);
    QTest::newRow("tool exits by itself") << u"exit-convert"_s << u"x.mp4"_s << open;
}

void TestDownloadRun::cut_off_conversion_leaves_no_file()
{
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(int, closing);
    const bool window_closes = Closing(closing) != Closing::not_at_all;

    QTemporaryDir dir;
    // The slash at the end is kept, so a file's name can be appended directly.
    const QString partial = dir.filePath(u".velsamo-partial/"_s);
    const QString path = partial + file;
    // The user's own files under the names of the step: never the tool's.
    for (const QString &name : {u"x.mp4"_s, u"x.mp3"_s, u"x.temp.mp4"_s})
        QVERIFY(write_file(dir.filePath(name), "the user's own"));
    RecordingHost host;
    ProcessGroups groups;
    bool announced = false;
    host.on_log = [&](RecordingHost &h, const QString &line) {
        // Once set, the flag stays set: a talking tool closes the window on a later line than the
        // one that announced its step.
        announced = announced || line.contains(u"Destination: "_s + path) ||
                    line.contains(u"Merging formats into"_s);
        // A talking tool is left to say one more line first.
        if (window_closes && announced &&
            (mode != u"talk-convert" || line.startsWith(u"still"_s))) {
            // For before_its_tools just this flag is set and the groups are left alone, so the run
            // itself has to end the tool.
            h.window_gone = true;
            if (Closing(closing) == Closing::with_its_tools)
                groups.end_all();
        }
    };
    DownloadBatch job = job_for({mode});
    job.invocation.choices.folder = dir.path();
    // Extracting sound belongs to an audio run; the other modes keep the batch's default type.
    if (mode.endsWith(u"extract"_s))
        job.invocation.choices.type = DownloadType::audio;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);

    // Proves that the step was reached. Otherwise a file that was never written would pass as one
    // that was removed.
    QVERIFY(announced);
    QVERIFY2(!QFileInfo::exists(path), "the cut file is gone");
    // sizeof counts the closing NUL, hence the - 1: 14 bytes, as written above. A different size
    // would mean the step had replaced the user's file.
    for (const QString &name : {u"x.mp4"_s, u"x.mp3"_s, u"x.temp.mp4"_s})
        QCOMPARE(QFile(dir.filePath(name)).size(), qint64(sizeof "the user's own" - 1));
    QVERIFY2(QFileInfo::exists(partial + u"x.f1.webm.part"_s),
             "a partial download stays for resuming");
    // The checks from here on are for a window that stayed open, which is still told of the
    // entry's failure and of the statuses.
    if (window_closes)
        return;
    QVERIFY(host.lines.contains(u"✗ Failed to download: "_s + job.urls.first()));
    // The status said so while the step went on, counting its time, and the bar was busy.
    QVERIFY2(host.statuses.contains(u"Converting 1/1: "_s + job.urls.first() + u"... (0:00)"_s),
             qPrintable(host.statuses.join(u'\n')));
    // The bar is set busy once for the whole step, not again each time the status counts on.
    QCOMPARE(host.busy_after.size(), 1);
}

void TestDownloadRun::a_stopped_playlist_counts_all_its_videos()
{
    StandinPids pids;
    RecordingHost host;
    ProcessGroups run;
    host.on_log = [&](RecordingHost &, const QString &line) {
        // Printed while the second of the playlist's videos is under way, after the first has
        // finished.
        if (line == u"started"_s)
            run.end_all();
    };
    QTemporaryDir dir;
    DownloadBatch job = job_for({u"listhang"_s, u"ok"_s});
    job.invocation.choices.folder = dir.path();
    VERIFY_ENDS_WITHIN(run_limit_ms, host.outcome = core::_download_videos(host, run, job).outcome);
    // The video that finished is downloaded, and stays.
    QCOMPARE(QDir(dir.path()).entryList({u"*one*.mp4"_s}, QDir::Files).size(), 1);
    // The playlist's three videos: one downloaded, the one under way and the one after it
    // not; and the link not started.
    const QStringList summary{
        u"Download Type: VIDEO"_s, u"Total URLs: 2"_s, u"Total videos: 4"_s,
        u"Successful: 1"_s,        u"Failed: 0"_s,     u"Not downloaded (stopped): 3"_s};
    // An unfolded playlist counts by its videos: 3 + 1 for the other link = 4 in all, which the
    // last lines split into 1 + 0 + 3.
    QCOMPARE(host.lines.mid(host.lines.size() - 6), summary);
    QCOMPARE(host.statuses.last(), u"Stopped: 1 download successful"_s);
    QTRY_VERIFY_WITH_TIMEOUT(pids.all_gone(), wait_limit_ms);
}

void TestDownloadRun::a_runtime_goes_to_a_tool_that_takes_one_data()
{
    QTest::addColumn<QString>("checked");   // what the version check had heard; empty: nothing yet
    QTest::addColumn<QByteArray>("answer"); // what the tool answers when the run asks
    QTest::addColumn<bool>("handed");

    QTest::newRow("a current tool") << u"2026.08.19"_s << QByteArray() << true;
    // The limit itself is included: this release already takes the option.
    QTest::newRow("the first release that takes one") << u"2025.11.12"_s << QByteArray() << true;
    QTest::newRow("Debian's, which would fail on the option")
        << u"2023.03.04"_s << QByteArray() << false;
    QTest::newRow("before the check has answered: the run asks")
        << QString() << QByteArray("2026.08.19") << true;
    QTest::newRow("before the check, an old tool")
        << QString() << QByteArray("2023.03.04") << false;
}

void TestDownloadRun::a_runtime_goes_to_a_tool_that_takes_one()
{
    QFETCH(QString, checked);
    QFETCH(QByteArray, answer);
    QFETCH(bool, handed);
    qputenv("STANDIN_VERSION", answer);
    RecordingHost host;
    ProcessGroups groups;
    DownloadBatch job = job_for({u"args"_s});
    job.invocation.tools.deno_path = u"/opt/deno"_s;
    job.invocation.tools.yt_dlp_version = checked;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_download_videos(host, groups, job).outcome);
    // Cleared before the comparisons, since a failing one returns at once and would leave the
    // variable to later runs.
    qunsetenv("STANDIN_VERSION");
    // -1 when the option wasn't passed. An old tool must not see it at all, as it would refuse to
    // run with an option it doesn't know.
    const qsizetype at = host.lines.indexOf(u"arg: --js-runtimes"_s);
    QCOMPARE(at >= 0, handed);
    if (handed)
        QCOMPARE(host.lines[at + 1], u"arg: deno:/opt/deno"_s);
}

// No window is shown, so a core application is enough and the tests run without a display. The
// .moc include is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDownloadRun)
#include "test_download_run.moc"
