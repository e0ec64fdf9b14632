#include "tests/support/standin.h"
#include "tests/support/transcripts.h"
#include "urls/playlist_link.h"
#include "ytdlp/playlist_listing.h"
#include "ytdlp/tool_output.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// Test data travels through Qt's metatype system, so addColumn() and QFETCH need this type
// declared. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<PlaylistEntry>)

namespace {

// An empty reason, the default, stands for a video that can be downloaded; entry_of() holds
// can_download() to that.
PlaylistEntry entry(int index, const QString &id, const QString &title, std::optional<int> duration,
                    const QString &unavailable = {})
{
    return {.index = index,
            .id = id,
            .title = title,
            .duration_seconds = duration,
            .unavailable = unavailable};
}

// What a listing's output gave: its entries, the lines that are none, and whether one said
// the playlist does not exist.
struct Listed {
    QList<PlaylistEntry> entries;
    QStringList others;
    bool no_such_playlist = false;
};

// Takes the release first, while played_lines() takes the scenario first. Both are strings, so a
// swap would still compile.
Listed listed_in(const QString &release, const QString &scenario)
{
    Listed listed;
    for (const QString &line : played_lines(scenario, release)) {
        // The entry reading comes first, so a title that quotes the tool's error is kept as a
        // title and never reaches read_output_line().
        if (const std::optional<PlaylistEntry> entry = playlist_entry_of(line)) {
            listed.entries.append(*entry);
            continue;
        }
        listed.others.append(line);
        // Once set, the flag stays set: a later line that says nothing of the kind must not clear
        // it.
        listed.no_such_playlist =
            listed.no_such_playlist || read_output_line(line).no_such_playlist;
    }
    return listed;
}

} // namespace

// A flat listing's lines as entries to choose from: what each real release printed for the
// video service's playlists, and lines no release prints, hostile titles among them.
class TestPlaylistListing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entry_of_data();
    void entry_of();
    void reads_what_each_release_listed_data();
    void reads_what_each_release_listed();
    // Qt Test finds a test's rows by the _data suffix, so this passes on the other test's rows,
    // one for each recorded release.
    void the_stand_in_lists_as_the_release_did_data() { reads_what_each_release_listed_data(); }
    void the_stand_in_lists_as_the_release_did();
    void says_why_there_is_nothing_to_choose();
    void notes_a_video_of_a_playlist_data();
    void notes_a_video_of_a_playlist();
};

void TestPlaylistListing::entry_of_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<std::optional<PlaylistEntry>>("entry");
    // The literals are read as UTF-8, which the row with "vidéo" needs to arrive as that letter.
    const auto row = [](const char *name, const char *line, std::optional<PlaylistEntry> entry) {
        QTest::newRow(name) << QString::fromUtf8(line) << entry;
    };
    // The entry that most rows expect: index 1, id abc_-9 and 61 seconds, unless the row says
    // otherwise.
    const auto video = [](const QString &title, std::optional<int> duration = 61) {
        return entry(1, u"abc_-9"_s, title, duration);
    };
    row("a video", R"({"playlist_index": 1, "id": "abc_-9", "title": "T", "duration": 61})",
        video(u"T"_s));
    // The fraction is rounded, not cut off: 60.6 becomes 61.
    row("a duration in seconds with a fraction, as 2023.03.04 gives some",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "T", "duration": 60.6})", video(u"T"_s));
    row("no duration", R"({"playlist_index": 1, "id": "abc_-9", "title": "T"})",
        video(u"T"_s, std::nullopt));
    // An unusable duration costs only the duration. The entry itself stays, since it can be chosen
    // without one.
    row("a duration that is no number",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "T", "duration": "61"})",
        video(u"T"_s, std::nullopt));
    row("a negative duration",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "T", "duration": -5})",
        video(u"T"_s, std::nullopt));
    row("no title", R"({"playlist_index": 1, "id": "abc_-9", "duration": 61})", video(QString()));
    row("fields in another order",
        R"({"duration": 61, "title": "T", "id": "abc_-9", "playlist_index": 1})", video(u"T"_s));

    // Why an entry can't be downloaded.
    row("private, by the service's title",
        R"({"playlist_index": 2, "id": "p", "title": "[Private video]"})",
        entry(2, u"p"_s, u"[Private video]"_s, std::nullopt, u"private"_s));
    // Here the title is an ordinary one, so the reason can come from the availability field alone.
    row("private, by its availability",
        R"({"playlist_index": 2, "id": "p", "title": "Mine", "availability": "private"})",
        entry(2, u"p"_s, u"Mine"_s, std::nullopt, u"private"_s));
    row("deleted", R"({"playlist_index": 3, "id": "d", "title": "[Deleted video]"})",
        entry(3, u"d"_s, u"[Deleted video]"_s, std::nullopt, u"deleted"_s));
    // A reason doesn't drop what else is known: the duration of 64 is still read.
    row("members only",
        R"({"playlist_index": 4, "id": "m", "title": "M", "duration": 64, "availability": "subscriber_only"})",
        entry(4, u"m"_s, u"M"_s, 64, u"members only"_s));
    row("live", R"({"playlist_index": 5, "id": "l", "title": "L", "live_status": "is_live"})",
        entry(5, u"l"_s, u"L"_s, std::nullopt, u"live"_s));
    row("upcoming",
        R"({"playlist_index": 6, "id": "u", "title": "U", "live_status": "is_upcoming"})",
        entry(6, u"u"_s, u"U"_s, std::nullopt, u"upcoming"_s));
    // Only a running or coming stream is held back; was_live leaves the reason empty.
    row("a live stream that ended",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "T", "duration": 61, "live_status": "was_live"})",
        video(u"T"_s));
    row("unlisted",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "T", "duration": 61, "availability": "unlisted"})",
        video(u"T"_s));
    // The service's placeholder has to be the whole title. A title that merely begins with it is
    // the uploader's own and stays downloadable.
    row("a title like the service's own, in other words",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "[Private video] of mine", "duration": 61})",
        video(u"[Private video] of mine"_s));

    // Titles carry the web page's words.
    row("tabs and line ends",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "A\tB\nC\r\nD", "duration": 61})",
        video(u"A B C D"_s));
    row("quotes and backslashes",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "\"x\" 'y' \\ \\\"", "duration": 61})",
        video(u"\"x\" 'y' \\ \\\""_s));
    // The escaped quotes keep the inner object within the title's string, so the index stays 1 and
    // the id abc_-9, not 9 and evil.
    row("a line of its own inside",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "{\"playlist_index\": 9, \"id\": \"evil\"}", "duration": 61})",
        video(u"{\"playlist_index\": 9, \"id\": \"evil\"}"_s));
    row("the service's words inside",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "ERROR: [youtube:tab] x: YouTube said: The playlist does not exist.", "duration": 61})",
        video(u"ERROR: [youtube:tab] x: YouTube said: The playlist does not exist."_s));
    // The last two escapes are a surrogate pair and together make one character, the clapper
    // board.
    row("beyond ASCII, escaped",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "\u65e5\u672c \ud83c\udfac", "duration": 61})",
        video(u"日本 🎬"_s));
    // In a raw literal the escapes reach the JSON parser undecoded. U+2028 and U+0000 then each
    // turn into a space, which keeps the title on one line.
    row("a line separator",
        R"({"playlist_index": 1, "id": "abc_-9", "title": "a\u2028b\u0000c", "duration": 61})",
        video(u"a b c"_s));
    // Nothing is left after the spaces are trimmed, so the title equals that of an entry without
    // one. It is still an entry.
    row("only spaces", R"({"playlist_index": 1, "id": "abc_-9", "title": " \t ", "duration": 61})",
        video(QString()));

    // No entry.
    row("empty", "", std::nullopt);
    row("the tool's warning", "WARNING: [youtube:tab] YouTube said: The playlist does not exist.",
        std::nullopt);
    // The literal ends at the parenthesis and quote after T, so the JSON string and its object are
    // both left open.
    row("cut short", R"({"playlist_index": 1, "id": "abc_-9", "title": "T)", std::nullopt);
    row("an array", R"([1, "abc_-9", "T"])", std::nullopt);
    row("no index", R"({"id": "abc_-9", "title": "T"})", std::nullopt);
    // Places in a playlist count from 1.
    row("index 0", R"({"playlist_index": 0, "id": "abc_-9", "title": "T"})", std::nullopt);
    row("an index as text", R"({"playlist_index": "1", "id": "abc_-9", "title": "T"})",
        std::nullopt);
    // Unlike a duration, an index is not rounded: 1.5 names no place in the list.
    row("an index with a fraction", R"({"playlist_index": 1.5, "id": "abc_-9", "title": "T"})",
        std::nullopt);
    // 1e12 is a whole number but far above 2147483647, the most a 32-bit int holds.
    row("an index too large", R"({"playlist_index": 1e12, "id": "abc_-9", "title": "T"})",
        std::nullopt);
    row("no id", R"({"playlist_index": 1, "title": "T"})", std::nullopt);
    row("an empty id", R"({"playlist_index": 1, "id": "", "title": "T"})", std::nullopt);
    row("an id as a number", R"({"playlist_index": 1, "id": 12, "title": "T"})", std::nullopt);
    // A watch link is made from the id.
    row("an id with a path in it", R"({"playlist_index": 1, "id": "../x", "title": "T"})",
        std::nullopt);
    // Put into a watch link as it is, this id would add a list parameter of its own.
    row("an id with a query in it", R"({"playlist_index": 1, "id": "a&list=b", "title": "T"})",
        std::nullopt);
    row("an id with a space", R"({"playlist_index": 1, "id": "a b", "title": "T"})", std::nullopt);
    // The letters allowed are the ASCII ones; a check that takes any Unicode letter would let this
    // id through.
    row("an id beyond ASCII", R"({"playlist_index": 1, "id": "vidéo", "title": "T"})",
        std::nullopt);
}

void TestPlaylistListing::entry_of()
{
    QFETCH(QString, line);
    QFETCH(std::optional<PlaylistEntry>, entry);
    const std::optional<PlaylistEntry> read = playlist_entry_of(line);
    // QCOMPARE leaves the function when it fails, so past this line and the return below, both
    // optionals hold a value and may be dereferenced.
    QCOMPARE(read.has_value(), entry.has_value());
    if (!entry)
        return;
    QCOMPARE(read->index, entry->index);
    QCOMPARE(read->id, entry->id);
    QCOMPARE(read->title, entry->title);
    QCOMPARE(read->duration_seconds, entry->duration_seconds);
    QCOMPARE(read->unavailable, entry->unavailable);
    QCOMPARE(read->can_download(), entry->unavailable.isEmpty());
}

void TestPlaylistListing::reads_what_each_release_listed_data()
{
    // One row for each recorded release, so a release added to that list is tested without a
    // change here.
    QTest::addColumn<QString>("release");
    for (const QString &release : recorded_releases)
        QTest::newRow(qPrintable(release)) << release;
}

// The video service's stand-in's playlists (tests/support/video_service.py), as each release
// listed them with the program's arguments.
void TestPlaylistListing::reads_what_each_release_listed()
{
    QFETCH(QString, release);
    // Checked ahead of the comparisons, so that a transcript not yet recorded is named as the
    // cause. The empty playlist is let off because its output is rightly empty.
    for (const char *scenario : {"listing-five", "listing-unavailable", "listing-long",
                                 "listing-empty", "listing-missing", "listing-mix"})
        QVERIFY2(!transcript(release, QLatin1StringView(scenario) + u".out"_s).isEmpty() ||
                     qstrcmp(scenario, "listing-empty") == 0,
                 "no transcript: scripts/record-transcripts makes them");

    // The titles are compared as cleaned: tabs and line breaks have become single spaces, while
    // quotes, backslashes and characters beyond ASCII are untouched.
    const Listed five = listed_in(release, u"listing-five"_s);
    QCOMPARE(five.entries,
             (QList<PlaylistEntry>{
                 entry(1, u"five0000001"_s, u"First of five"_s, 61),
                 entry(2, u"five0000002"_s, u"Tabs inside it"_s, 62),
                 entry(3, u"five0000003"_s, u"Quotes \"double\" and 'single' \\ back"_s, 63),
                 entry(4, u"five0000004"_s, u"A line break"_s, 64),
                 entry(5, u"five0000005"_s, u"日本語のタイトル 🎬"_s, 65)}));
    QCOMPARE(five.others, QStringList());

    // Listed with the rest, in their places, once the service is asked for them.
    const Listed unavailable = listed_in(release, u"listing-unavailable"_s);
    // Index and reason are joined by a space, so a video that can be downloaded shows as "1 " with
    // the space at its end.
    QStringList why;
    for (const PlaylistEntry &listed : unavailable.entries)
        why.append(u"%1 %2"_s.arg(listed.index).arg(listed.unavailable));
    QCOMPARE(why, (QStringList{u"1 "_s, u"2 private"_s, u"3 deleted"_s, u"4 members only"_s,
                               u"5 live"_s, u"6 upcoming"_s, u"7 "_s}));
    QCOMPARE(unavailable.others, QStringList());

    const Listed long_one = listed_in(release, u"listing-long"_s);
    // Every index is checked, not just the count: a line lost and another doubled would still make
    // 5000.
    QCOMPARE(long_one.entries.size(), 5000);
    for (qsizetype i = 0; i < long_one.entries.size(); ++i)
        QCOMPARE(long_one.entries[i].index, int(i + 1));
    QCOMPARE(long_one.entries.last().id, u"long0005000"_s);
    QCOMPARE(long_one.others, QStringList());

    // Nothing at all, and the tool ends well.
    const Listed empty = listed_in(release, u"listing-empty"_s);
    QVERIFY(empty.entries.isEmpty());
    QCOMPARE(empty.others, QStringList());

    // A warning, then the error that says so.
    const Listed missing = listed_in(release, u"listing-missing"_s);
    QVERIFY(missing.entries.isEmpty());
    QCOMPARE(missing.others.size(), 2);
    QVERIFY(missing.no_such_playlist);
    // The first line is the warning and must not count, so the flag checked above can only come
    // from the second.
    QVERIFY(!read_output_line(missing.others.first()).no_such_playlist);

    // Listed by the watch page, each time anew: what the program does not offer to choose.
    const Listed mix = listed_in(release, u"listing-mix"_s);
    QCOMPARE(mix.entries.size(), 25);
    QCOMPARE(mix.entries.first(), entry(1, u"mixv0000001"_s, u"Mix entry 1"_s, 205));
}

// What the window's tests play: the entries on standard output as they came, the tool's
// words on standard error, and its exit status.
void TestPlaylistListing::the_stand_in_lists_as_the_release_did()
{
    QFETCH(QString, release);
    for (const QString &scenario : {u"listing-five"_s, u"listing-missing"_s}) {
        const QString link = playlist_link(playlist_id_in(standin_playlist_url(scenario)));
        QProcess standin;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"STANDIN_RELEASE"_s, release);
        standin.setProcessEnvironment(environment);
        standin.start(QStringLiteral(STANDIN_TOOL), playlist_listing_arguments({}, link));
        // False after ten seconds, and also when the program could not be started.
        QVERIFY2(standin.waitForFinished(10000), qPrintable(scenario));
        QStringList entries;
        QStringList words;
        // The conditional picks one of the two lists itself, not a copy, so each line is appended
        // to the stream it should appear on, in the recorded order.
        for (const QString &line : played_lines(scenario, release))
            (playlist_entry_of(line) ? entries : words).append(line);
        QCOMPARE(lines_of(standin.readAllStandardOutput()), entries);
        QCOMPARE(lines_of(standin.readAllStandardError()), words);
        // listing-five has no words and must end with 0; listing-missing has a warning and an
        // error and must end with 1.
        QCOMPARE(standin.exitCode(), words.isEmpty() ? 0 : 1);
    }
}

void TestPlaylistListing::says_why_there_is_nothing_to_choose()
{
    // Both links name the same Mix, but only this one also names a video, which the Mix text
    // depends on.
    const QString watch = u"https://www.youtube.com/watch?v=abc&list=RDabc"_s;
    const QString playlist = u"https://www.youtube.com/playlist?list=RDabc"_s;
    for (const EmptyListing why :
         {EmptyListing::no_videos, EmptyListing::no_such_playlist, EmptyListing::mix})
        QVERIFY(!empty_listing_text(why, watch).isEmpty());
    // A Mix's one video, where the link names one.
    QVERIFY(empty_listing_text(EmptyListing::mix, watch).contains(u"download button"_s));
    // A playlist link has no single video to download, so the text must not point to the button.
    QVERIFY(!empty_listing_text(EmptyListing::mix, playlist).contains(u"download button"_s));
}

void TestPlaylistListing::notes_a_video_of_a_playlist_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("noted");
    QTest::newRow("watch within a playlist")
        << u"https://www.youtube.com/watch?v=abc&list=PL1"_s << true;
    QTest::newRow("short link within a playlist") << u"https://youtu.be/abc?list=PL1"_s << true;
    // The list id decides: RDabc is a Mix and gets no note, while PL1 in the same kind of link
    // does.
    QTest::newRow("a Mix's video: no list to choose from")
        << u"https://www.youtube.com/watch?v=abc&list=RDabc"_s << false;
    QTest::newRow("a playlist: all of it downloads")
        << u"https://www.youtube.com/playlist?list=PL1"_s << false;
    QTest::newRow("watch alone") << u"https://www.youtube.com/watch?v=abc"_s << false;
    // The parameters match the first row's; only the host differs, so the host must be looked at
    // too.
    QTest::newRow("another site") << u"https://example.com/watch?v=abc&list=PL1"_s << false;
}

void TestPlaylistListing::notes_a_video_of_a_playlist()
{
    QFETCH(QString, url);
    QFETCH(bool, noted);
    const QString note = playlist_of_video_note(url);
    QCOMPARE(!note.isEmpty(), noted);
    // A note has to quote the label "Choose Videos…" exactly, ellipsis character included, or the
    // user is sent to something not found under that name.
    QVERIFY(note.isEmpty() || note.contains(u"\"Choose Videos…\""_s));
}

QTEST_GUILESS_MAIN(TestPlaylistListing)
#include "test_playlist_listing.moc"
