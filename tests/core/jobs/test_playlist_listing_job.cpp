#include "jobs/playlist_listing.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/fixture_file.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin.h"
#include "tests/support/standin_pids.h"
#include "tests/support/transcripts.h"
#include "tests/support/waits.h"
#include "ytdlp/playlist_listing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tests' default, const because they share it; the cookies test changes a copy. It sets
// neither a version nor known_current, which is why the bot check below also brings the hint about
// an old tool.
const Invocation standin{.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL)}};

// The entries the stand-in plays for the scenario, as the listing reads each line.
QList<PlaylistEntry> played_entries(const QString &scenario)
{
    // A line that playlist_entry_of does not take for an entry is dropped, so the transcript may
    // hold other output as well.
    QList<PlaylistEntry> entries;
    for (const QString &line : played_lines(scenario))
        if (const std::optional<PlaylistEntry> entry = playlist_entry_of(line))
            entries.append(*entry);
    return entries;
}

QList<PlaylistEntry> joined(const QList<QList<PlaylistEntry>> &batches)
{
    // The tests do not fix where one batch ends and the next begins, so they compare the entries
    // strung together in the order they came.
    QList<PlaylistEntry> all;
    for (const QList<PlaylistEntry> &batch : batches)
        all.append(batch);
    return all;
}

JobResult<ListedPlaylist> list(RecordingHost &host, ProcessGroups &groups, const QString &url,
                               const Invocation &invocation = standin,
                               int silence_limit_ms = playlist_listing_silence_limit_ms)
{
    // The lambda writes into result by reference. QVERIFY cannot be used here, as it returns
    // without a value and this function has one to give. A late end is therefore only a warning,
    // and the caller's comparisons decide.
    JobResult<ListedPlaylist> result;
    const QString late = late_after(run_limit_ms, [&] {
        result = core::_list_playlist(host, groups, invocation, url, silence_limit_ms);
    });
    if (!late.isEmpty())
        qWarning("%s", qPrintable(late));
    return result;
}

} // namespace

class TestPlaylistListingJob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lists_the_entries_as_they_come_data();
    void lists_the_entries_as_they_come();
    void nothing_to_choose_is_said_in_words_data();
    void nothing_to_choose_is_said_in_words();
    void a_failure_gets_the_hints_of_a_failed_listing();
    void cancel_mid_listing_ends_the_tool_at_once();
    void a_tool_that_lists_nothing_more_is_ended_after_the_limit();
    void the_cookies_file_goes_to_the_tool_as_the_jobs_copy();
    void the_window_gone_ends_the_listing();
};

void TestPlaylistListingJob::lists_the_entries_as_they_come_data()
{
    // The scenario gives the expected entries and the URL is what the job is asked for. They are
    // separate because the last row asks with a watch link and still expects the whole playlist.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("url");
    QTest::newRow("five, hostile titles")
        << u"listing-five"_s << standin_playlist_url(u"listing-five"_s);
    QTest::newRow("unavailable entries, listed with why")
        << u"listing-unavailable"_s << standin_playlist_url(u"listing-unavailable"_s);
    QTest::newRow("5,000 entries") << u"listing-long"_s << standin_playlist_url(u"listing-long"_s);
    // The playlist a watch link names, asked for on its own page.
    QTest::newRow("from a watch link")
        << u"listing-five"_s << u"https://www.youtube.com/watch?v=five0000003&list=listing-five"_s;
}

void TestPlaylistListingJob::lists_the_entries_as_they_come()
{
    QFETCH(QString, scenario);
    QFETCH(QString, url);
    const QList<PlaylistEntry> expected = played_entries(scenario);
    // Without this check a transcript with no entries would let an empty result pass as equal.
    QVERIFY(!expected.isEmpty());
    RecordingHost host;
    ProcessGroups groups;
    const JobResult<ListedPlaylist> result = list(host, groups, url);
    QCOMPARE(result.outcome, JobOutcome::done);
    QCOMPARE(result.value.entries, expected);
    // Places count from 1 without a gap: the entry at position 0 has the index 1.
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(result.value.entries[i].index, i + 1);
    // Handed over as they came, and counted in the status as they came.
    QCOMPARE(joined(host.entry_batches), expected);
    // There is one status at the start and then one for each batch, so three batches make four.
    // The last one counts all entries: a list of five ends with 5 videos so far.
    QCOMPARE(host.statuses.first(), u"Listing the playlist…"_s);
    QCOMPARE(host.statuses.size(), host.entry_batches.size() + 1);
    QCOMPARE(host.statuses.last(),
             u"Listing the playlist: %1 videos so far…"_s.arg(expected.size()));
    QCOMPARE(host.boxes.size(), 0);
    QCOMPARE(result.value.offer, ToolOffer::none);
}

void TestPlaylistListingJob::nothing_to_choose_is_said_in_words_data()
{
    QTest::addColumn<QString>("url");
    // The words come from empty_listing_text itself, so the test is about which case the job picks
    // and not about the wording.
    QTest::addColumn<QString>("words");
    // Also tells whether the opening status is expected, since a link refused beforehand gets
    // none.
    QTest::addColumn<bool>("tool_ran");
    QTest::newRow("an empty playlist")
        << standin_playlist_url(u"listing-empty"_s)
        << empty_listing_text(EmptyListing::no_videos, QString()) << true;
    QTest::newRow("no such playlist")
        << standin_playlist_url(u"listing-missing"_s)
        << empty_listing_text(EmptyListing::no_such_playlist, QString()) << true;
    // This watch link and the page link below carry the same list id, and both have to be refused.
    // The link is also handed to empty_listing_text, so each row expects the words for its own
    // link.
    const QString mix = u"https://www.youtube.com/watch?v=mixv0000001&list=RDmixOfVideo"_s;
    QTest::newRow("a Mix, refused before any tool runs")
        << mix << empty_listing_text(EmptyListing::mix, mix) << false;
    const QString mix_page = u"https://www.youtube.com/playlist?list=RDmixOfVideo"_s;
    QTest::newRow("a Mix's own page")
        << mix_page << empty_listing_text(EmptyListing::mix, mix_page) << false;
}

void TestPlaylistListingJob::nothing_to_choose_is_said_in_words()
{
    QFETCH(QString, url);
    QFETCH(QString, words);
    QFETCH(bool, tool_ran);
    RecordingHost host;
    ProcessGroups groups;
    const JobResult<ListedPlaylist> result = list(host, groups, url);
    // Nothing to choose still ends the job as failed, but the box is of the information kind,
    // where a real failure shows an error.
    QCOMPARE(result.outcome, JobOutcome::failed);
    QCOMPARE(result.value.entries.size(), 0);
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().kind, BoxKind::information);
    QCOMPARE(host.boxes.first().title, u"Choose Videos"_s);
    QCOMPARE(host.boxes.first().text, words);
    // The tool's own error stays in the log; no hint for what is no fault.
    QCOMPARE(host.statuses.size(), tool_ran ? 1 : 0);
    const QString log = host.lines.join(u'\n');
    QVERIFY2(!log.contains(u"Hint:"_s), qPrintable(log));
    // For the missing playlist the tool's error has to be in the log as a line of its own, word
    // for word as the transcript has it.
    if (url.endsWith(u"listing-missing"))
        QVERIFY2(host.lines.contains(played_error(u"listing-missing"_s)), qPrintable(log));
}

void TestPlaylistListingJob::a_failure_gets_the_hints_of_a_failed_listing()
{
    RecordingHost host;
    ProcessGroups groups;
    // The stand-in's bot check, as the releases word it.
    const JobResult<ListedPlaylist> result = list(host, groups, standin_playlist_url(u"hintbot"_s));
    QCOMPARE(result.outcome, JobOutcome::failed);
    const QString log = host.lines.join(u'\n');
    QVERIFY2(log.contains(u"Sign in to confirm you"_s), qPrintable(log));
    // Not known current: the tool's age first, then the cookies.
    QVERIFY2(log.contains(u"Hint: this is how an out-of-date yt-dlp fails"_s), qPrintable(log));
    QVERIFY2(log.contains(u"Hint: the video service wants a signed-in user"_s), qPrintable(log));
    // The tool may be out of date, so the current release is offered. In the format listing's bot
    // check, where the version is known to be current, nothing is offered.
    QCOMPARE(result.value.offer, ToolOffer::current);
    // One box is enough: it sends the user to the log, which holds the tool's own words and both
    // hints.
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.first().kind, BoxKind::error);
    QCOMPARE(host.boxes.first().text,
             u"The playlist could not be listed. Check the log for details."_s);
}

void TestPlaylistListingJob::cancel_mid_listing_ends_the_tool_at_once()
{
    RecordingHost host;
    ProcessGroups program;
    // Built on the program's groups, so that the last check can tell whether ending the job
    // reaches further than the job.
    ProcessGroups job(program);
    // At the first batch the job is cancelled: the rest of the 5,000 is still to come, more
    // than a pipe holds.
    host.on_entries = [&](RecordingHost &) { job.end_all(); };
    const JobResult<ListedPlaylist> result =
        list(host, job, standin_playlist_url(u"listing-long"_s));
    QCOMPARE(result.outcome, JobOutcome::cancelled);
    // Nothing may be handed over after the cancel, so the first batch stays the only one and the
    // entries in the result stop short of the full list.
    QCOMPARE(host.entry_batches.size(), 1);
    QVERIFY(result.value.entries.size() < 5000);
    // There is no retrying here: the tool has to be gone by the time the call returns.
    QCOMPARE(running_children(), QList<qint64>());
    QCOMPARE(host.boxes.size(), 0);
    QVERIFY(!program.closed());
}

void TestPlaylistListingJob::a_tool_that_lists_nothing_more_is_ended_after_the_limit()
{
    StandinPids pids;
    RecordingHost host;
    ProcessGroups groups;
    // "hang" says a word of its own and then nothing, it and its child running.
    const JobResult<ListedPlaylist> result =
        list(host, groups, standin_playlist_url(u"hang"_s), standin, 300);
    QCOMPARE(result.outcome, JobOutcome::failed);
    // The limit of 300 milliseconds appears as 0.3 seconds. The message speaks of videos because
    // the word the tool did say was no entry.
    QVERIFY2(host.lines.contains(u"Timeout: the tool listed no video for 0.3 seconds"_s),
             qPrintable(host.lines.join(u'\n')));
    QCOMPARE(host.boxes.size(), 1);
    // The tool and its child had both started, so the check after this one covers two processes
    // and does not pass for want of any.
    QCOMPARE(pids.pids().size(), 2);
    QTRY_VERIFY(pids.all_gone());
}

void TestPlaylistListingJob::the_cookies_file_goes_to_the_tool_as_the_jobs_copy()
{
    QTemporaryDir home;
    const QString users = home.filePath(u"cookies.txt"_s);
    // The user's own file, with one cookie in the tab-separated format that yt-dlp reads.
    QVERIFY(write_file(users, "# Netscape HTTP Cookie File\n.youtube.com\tTRUE\t/\tTRUE\t"
                              "4102444800\tSID\tsecret\n"));
    Invocation invocation = standin;
    invocation.choices.cookies_file = users;
    RecordingHost host;
    ProcessGroups groups;
    // "args" prints what it was handed, and lists nothing.
    list(host, groups, standin_playlist_url(u"args"_s), invocation);
    // The option and its value are separate arguments, so the path is in the line after the
    // option's. The check below makes sure that this line exists before it is read.
    const qsizetype at = host.lines.indexOf(u"arg: --cookies"_s);
    QVERIFY2(at >= 0 && at + 1 < host.lines.size(), qPrintable(host.lines.join(u'\n')));
    // Cuts off the 5 characters of the prefix, its space included, and leaves the bare path.
    const QString handed = host.lines[at + 1].sliced(5);
    // yt-dlp writes its cookies back to the file it was given, so it has to get a copy if the
    // user's file is to stay as it was. The copy keeps the ending cookies.txt.
    QVERIFY2(handed != users && handed.endsWith(u"cookies.txt"_s), qPrintable(handed));
    // The copy went with the listing's folder.
    QVERIFY(!QFile::exists(handed));
    QVERIFY(host.lines.contains(u"arg: --flat-playlist"_s));
    // The address is the last argument and has the form of the playlist's own page.
    QCOMPARE(host.lines.last(), u"arg: https://www.youtube.com/playlist?list=args"_s);
}

void TestPlaylistListingJob::the_window_gone_ends_the_listing()
{
    RecordingHost host;
    ProcessGroups groups;
    // Set from inside the hook at the first batch, so the listing finds the window gone while
    // entries are still to come.
    host.on_entries = [](RecordingHost &self) { self.window_gone = true; };
    const JobResult<ListedPlaylist> result =
        list(host, groups, standin_playlist_url(u"listing-long"_s));
    // The job was not cancelled, and the outcome has to say so: window_gone is a value of its own.
    // As after a cancel, no child may be left when the call returns.
    QCOMPARE(result.outcome, JobOutcome::window_gone);
    QCOMPARE(running_children(), QList<qint64>());
}

// Like the other tests here, this one needs no display: its main sets up a QCoreApplication.
QTEST_GUILESS_MAIN(TestPlaylistListingJob)
#include "test_playlist_listing_job.moc"
