/*
 * Checks how an entry's videos are judged and its files moved or removed, using real files in
 * temporary folders. The table test lays down the user's files, calls prepare, plays the tool by
 * making files and a record of JSON lines, then calls finish and compares the counts, the files
 * left and the user's bytes. That order matters, because prepare itself removes files from the
 * partial folder. The other tests take single steps: moving results while the record grows,
 * reading ids from file names, clearing a cut conversion, refusing a linked folder and naming an
 * unfinished output.
 */
#include "jobs/entry_files.h"
#include "tests/support/fixture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Count = EntryFiles::Count;
using End = EntryFiles::End;

// "D/" is the download folder, "P/" the partial folder within it and "O/" another folder beside
// it, at the start of a path or of a JSON string.
QString expand(QString text, const QString &folder)
{
    // A prefix matches at the very start of the text or right after a quote, so one call expands a
    // plain path as well as the paths in several joined JSON lines, and a D/ in the middle of a
    // name is left alone. With the folder /tmp/x, P/T.mkv becomes /tmp/x/.velsamo-partial/T.mkv. A
    // path with none of the three prefixes comes back unchanged.
    static const QRegularExpression download(u"(^|\")D/"_s);
    static const QRegularExpression partial(u"(^|\")P/"_s);
    static const QRegularExpression other(u"(^|\")O/"_s);
    return text.replace(partial, u"\\1"_s + folder + u"/.velsamo-partial/"_s)
        .replace(other, u"\\1"_s + folder + u"/../Other/"_s)
        .replace(download, u"\\1"_s + folder + u'/');
}

// "PATH" is a file that says "made"; "PATH=" an empty one, "PATH->TARGET" a link to TARGET.
bool make_tool_file(const QString &file, const QString &folder)
{
    // The arrow is looked for first, so an equals sign in a link's entry has no special meaning.
    // QFile::link takes the target, then the link's name. No folder is made for a link, so the one
    // it lies in has to exist already.
    const qsizetype arrow = file.indexOf(u"->"_s);
    if (arrow > 0)
        return QFile::link(expand(file.mid(arrow + 2), folder), expand(file.first(arrow), folder));
    const bool empty = file.endsWith(u'=');
    const QString path = expand(empty ? file.chopped(1) : file, folder);
    // Making the parent folder on the way is what creates O/, which no test makes itself.
    return QDir().mkpath(QFileInfo(path).path()) && write_file(path, empty ? "" : "made");
}

QStringList files_in(const QString &folder)
{
    // The names come back in the short form of the rows, the download folder's before the partial
    // folder's, each group sorted by name. Subfolders are left out, so the partial folder itself
    // does not show up, and one that does not exist adds nothing. Hidden and system entries are
    // asked for so that a stray dot file or a broken link is noticed.
    QStringList files;
    for (const QString &sub : {u"."_s, u".velsamo-partial"_s}) {
        const QDir dir(QDir(folder).filePath(sub));
        for (const QString &name :
             dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            files.append((sub == u"."_s ? u"D/"_s : u"P/"_s) + name);
    }
    return files;
}

} // namespace

// What became of an entry's videos, judged from the folder and the tool's record alone, which
// results go into the folder, and which files of the entry's own go.
class TestEntryFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs judges_and_cleans once for each row its _data partner adds, so a new case needs
    // a row and no new code.
    void judges_and_cleans_data();
    void judges_and_cleans();
    void results_go_into_the_folder_as_the_tool_finishes_them();
    void the_ids_in_the_folder();
    void a_cut_conversion_is_removed_before_the_tool_starts();
    void a_linked_partial_folder_is_refused();
    void unfinished_output();
};

// Each row names its files in the short form that expand turns into paths. The four counts are per
// video: they add up to 1 for a single entry and to the playlist's length for a playlist.
void TestEntryFiles::judges_and_cleans_data()
{
    QTest::addColumn<QStringList>("user_files"); // in the folder before the tool starts
    QTest::addColumn<QStringList>("tool_files"); // what the tool left
    QTest::addColumn<QStringList>("record");     // its record, one JSON array a line
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<qsizetype>>("count"); // downloaded, there, failed, not downloaded
    QTest::addColumn<QStringList>("remaining");  // besides the user's files

    // A start line carries the id, then the video's place and the list's length, both null for a
    // single video. The input line names a file that went into a conversion, the done line the
    // file the tool ended with.
    const QString start = uR"(["start","id",null,null])"_s;
    const QString merged = uR"(["input","id","P/T [id].mkv"])"_s;
    const QString done = uR"(["done","id","P/T [id].mp4"])"_s;
    // Leftovers of several kinds: a separate stream, a merged file, a picture and a fragment. In
    // the first row a good result takes them all with it.
    const QStringList way = {u"P/T [id].f0.webm"_s, u"P/T [id].mkv"_s, u"P/T [id].jpg"_s,
                             u"P/T [id].f1.m4a.part-Frag1"_s};
    QTest::newRow("downloaded: moved into the folder, the tool's other files gone")
        << QStringList() << way + QStringList{u"P/T [id].mp4"_s} << QStringList{start, merged, done}
        << int(End::succeeded) << QList<qsizetype>{1, 0, 0, 0} << QStringList{u"D/T [id].mp4"_s};
    // These names in the download folder look like the tool's own stages, so a clean-up that went
    // by name without regard to the folder would delete them.
    QTest::newRow("the user's files under every stage's name stay")
        << QStringList{u"D/T [id].f0.webm"_s, u"D/T [id].f1.m4a"_s,   u"D/T [id].mkv"_s,
                       u"D/T [id].webm"_s,    u"D/T [id].temp.mp4"_s, u"D/T [id].mp4.part"_s}
        << QStringList{u"P/T [id].mp4"_s, u"P/T [id].mkv"_s} << QStringList{start, merged, done}
        << int(End::succeeded) << QList<qsizetype>{1, 0, 0, 0} << QStringList{u"D/T [id].mp4"_s};
    // Where the tool made it all the same (an id the filter could not hold): the folder's
    // file stays as it was, the tool's copy goes.
    QTest::newRow("already there: the result's name in the folder before")
        << QStringList{u"D/T [id].mp4"_s} << QStringList{u"P/T [id].mp4"_s}
        << QStringList{start, done} << int(End::succeeded) << QList<qsizetype>{0, 1, 0, 0}
        << QStringList();
    // There is no done line here. The id in brackets at the end of the file's name is enough to
    // count the video as already there, whatever title stands before it.
    QTest::newRow("already there: passed over by its id, its file renamed")
        << QStringList{u"D/Old name [id].mp4"_s} << QStringList() << QStringList{start}
        << int(End::succeeded) << QList<qsizetype>{0, 1, 0, 0} << QStringList();
    // The bracketed id has to be this video's own: abc does not answer for id, so the missing
    // result counts as failed.
    QTest::newRow("another video's result in the folder is no reason to pass one over")
        << QStringList{u"D/Other [abc].mp4"_s} << QStringList() << QStringList{start}
        << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0} << QStringList();
    // A result must lie in the partial folder itself: the tool never makes one anywhere else.
    for (const QString &path : {u"O/T [id].mp4"_s, u"D/T [id].mp4"_s, u"P/../T [id].mp4"_s,
                                u"P/sub/T [id].mp4"_s, u"T [id].mp4"_s})
        QTest::newRow(qPrintable(u"a result outside the partial folder is none: "_s + path))
            << QStringList() << QStringList{u"P/T [id].f0.webm"_s, u"O/T [id].mp4"_s}
            << QStringList{start, uR"(["done","id",")"_s + path + uR"("])"_s} << int(End::succeeded)
            << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"P/T [id].f0.webm"_s};
    // Only the link lies in the partial folder, the video itself is under O/. The link is neither
    // moved nor deleted.
    QTest::newRow("a link to a real result is none")
        << QStringList() << QStringList{u"O/T [id].mp4"_s, u"P/T [id].mp4->O/T [id].mp4"_s}
        << QStringList{start, done} << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0}
        << QStringList{u"P/T [id].mp4"_s};
    // Other leftovers of a failed video stay, but a result of zero bytes is removed.
    QTest::newRow("an empty result is none, and goes")
        << QStringList() << QStringList{u"P/T [id].mp4="_s} << QStringList{start, done}
        << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0} << QStringList();
    // The done line names the .mkv while the files were set up for mp4, so there is no result in
    // the wanted format and both leftovers are kept.
    QTest::newRow("a failed conversion's input stays for a later run")
        << QStringList() << QStringList{u"P/T [id].mkv"_s, u"P/T [id].f0.webm"_s}
        << QStringList{start, merged, uR"(["done","id","P/T [id].mkv"])"_s} << int(End::failed)
        << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"P/T [id].f0.webm"_s, u"P/T [id].mkv"_s};
    // The finished file is still moved into the folder, yet the one video counts as failed because
    // of how the tool ended. In a playlist a failed end does not do this to the videos that have a
    // result, as the first playlist row shows.
    QTest::newRow("a tool that failed failed, its result moved out or not")
        << QStringList() << QStringList{u"P/T [id].mp4"_s} << QStringList{start, done}
        << int(End::failed) << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"D/T [id].mp4"_s};
    // Even a successful end counts as failed when the record names no video, and what was begun is
    // kept.
    QTest::newRow("no record: failed")
        << QStringList() << QStringList{u"P/T.f0.webm.part"_s} << QStringList()
        << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0}
        << QStringList{u"P/T.f0.webm.part"_s};
    // The record is just as empty, but the stop turns failed into not downloaded.
    QTest::newRow("no record, stopped: not downloaded")
        << QStringList() << QStringList() << QStringList() << int(End::stopped)
        << QList<qsizetype>{0, 0, 0, 1} << QStringList();
    // Videos a and c finish, while b starts and gets no done line. The rows below cut this list
    // short: first(3) ends as b starts, first(4) as c starts.
    const QStringList playlist{uR"(["start","a",1,3])"_s, uR"(["done","a","P/A [a].mp4"])"_s,
                               uR"(["start","b",2,3])"_s, uR"(["start","c",3,3])"_s,
                               uR"(["done","c","P/C [c].mp4"])"_s};
    const QStringList both{u"P/A [a].mp4"_s, u"P/C [c].mp4"_s};
    const QStringList both_moved{u"D/A [a].mp4"_s, u"D/C [c].mp4"_s};
    // The tool's failed end does not touch a and c, which have their results: 2 downloaded and 1
    // failed make up the 3.
    QTest::newRow("a playlist counts by its videos")
        << QStringList() << both << playlist << int(End::failed) << QList<qsizetype>{2, 0, 1, 0}
        << both_moved;
    // b was under way when the stop came, so it counts together with c, which had not started: 1
    // downloaded and 2 not downloaded.
    QTest::newRow("a playlist stopped at its second video: the rest not downloaded")
        << QStringList() << both.first(1) << playlist.first(3) << int(End::stopped)
        << QList<qsizetype>{1, 0, 0, 2} << both_moved.first(1);
    // The second had ended with no result before the third started.
    QTest::newRow("a playlist stopped at its third video: the second failed")
        << QStringList() << both.first(1) << playlist.first(4) << int(End::stopped)
        << QList<qsizetype>{1, 0, 1, 1} << both_moved.first(1);
    // The playlist line carries the length, so videos without a start line can still be counted,
    // here both of the 2.
    QTest::newRow("a playlist whose videos all failed before starting")
        << QStringList() << QStringList() << QStringList{uR"(["playlist",2,null])"_s}
        << int(End::failed) << QList<qsizetype>{0, 0, 2, 0} << QStringList();
    // Only c is in the record. The length of 3 leaves two videos with no result, and both count as
    // failed since the tool was not stopped.
    QTest::newRow("a playlist's skipped video failed")
        << QStringList() << both.mid(1)
        << QStringList{playlist[3], playlist[4], uR"(["playlist",3,null])"_s} << int(End::failed)
        << QList<qsizetype>{1, 0, 2, 0} << both_moved.mid(1);
    // Its second video in the folder already: passed over before the tool looked at it.
    QTest::newRow("a playlist's video passed over: the place the tool left out")
        << QStringList{u"D/B [b].mp4"_s} << both
        << QStringList{playlist[0], playlist[1], playlist[3], playlist[4],
                       uR"(["playlist",3,[1, 3]])"_s}
        << int(End::succeeded) << QList<qsizetype>{2, 1, 0, 0} << both_moved;
    // b has a start line and no done line, as in the row that counts it as failed. The file whose
    // name ends in [b] makes the difference.
    QTest::newRow("a playlist's video passed over once the tool looked at it")
        << QStringList{u"D/Renamed [b].mp4"_s} << both
        << (playlist + QStringList{uR"(["playlist",3,null])"_s}) << int(End::succeeded)
        << QList<qsizetype>{2, 1, 0, 0} << both_moved;
    // Passed over or failed: a stopped tool said nothing of it.
    QTest::newRow("a stopped playlist, a place it said nothing of beside videos in the folder")
        << QStringList{u"D/X [x].mp4"_s} << both.first(1)
        << QStringList{playlist[0], playlist[1], playlist[3]} << int(End::stopped)
        << QList<qsizetype>{1, 0, 0, 2} << both_moved.first(1);
}

void TestEntryFiles::judges_and_cleans()
{
    QFETCH(QStringList, user_files);
    QFETCH(QStringList, tool_files);
    QFETCH(QStringList, record);
    QFETCH(int, end);
    QFETCH(QList<qsizetype>, count);
    QFETCH(QStringList, remaining);

    QTemporaryDir dir;
    // Downloads lies one level down so that O/, which expands to Downloads/../Other, still falls
    // inside the temporary folder and is removed with it.
    const QString folder = dir.filePath(u"Downloads"_s);
    QVERIFY(QDir(dir.path()).mkpath(u"Downloads/.velsamo-partial"_s));
    // Each file holds its own short name, so the comparison at the end notices a file the tool's
    // copy has replaced as well as two that were exchanged.
    for (const QString &file : user_files)
        QVERIFY(write_file(expand(file, folder), "the user's " + file.toUtf8()));
    EntryFiles files(folder, u"mp4"_s);
    QString error;
    QVERIFY(files.prepare(&error));
    // Made only after prepare, which takes a file such as P/T.mp4 for a cut conversion and removes
    // it.
    for (const QString &file : tool_files)
        QVERIFY2(make_tool_file(file, folder), qPrintable(file));
    // The record gets a folder of its own, so it cannot turn up among the files that files_in
    // lists.
    QTemporaryDir records;
    const QString record_file = records.filePath(u"record"_s);
    QVERIFY(write_file(record_file, expand(record.join(u'\n'), folder).toUtf8() + '\n'));
    ResultRecord result_record(record_file);
    result_record.read_more();

    // No take_results comes before this, so here finish alone has to move the results into the
    // folder.
    const Count counted = files.finish(result_record, End(end));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<qsizetype>{counted.downloaded, counted.already_there, counted.failed,
                               counted.not_downloaded}),
             count);
    // Both lists are sorted because the user's files and the remaining ones are strung together in
    // no common order.
    QStringList expected = user_files + remaining;
    expected.sort();
    QStringList left = files_in(folder);
    left.sort();
    QCOMPARE(left, expected);
    for (const QString &file : user_files) {
        QFile kept(expand(file, folder));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), "the user's " + file.toUtf8());
    }
}

// One EntryFiles serves the whole test, because it has to remember what it moved before. The steps
// cover a first result, a repeat, a name taken before prepare and a name taken after it.
void TestEntryFiles::results_go_into_the_folder_as_the_tool_finishes_them()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(write_file(expand(u"D/B [b].mp4"_s, folder), "the user's"));
    EntryFiles files(folder, u"mp4"_s);
    QString error;
    QVERIFY(files.prepare(&error));
    QTemporaryDir records;
    const QString record_file = records.filePath(u"record"_s);
    ResultRecord record(record_file);
    // Kept open for the whole test, so that each write adds its lines behind those already read.
    QFile grows(record_file);
    QVERIFY(grows.open(QIODevice::WriteOnly));
    // Plays the tool finishing one video. The file is made before the done line that names it, so
    // a result in the record can be found on the disk.
    const auto finished = [&](const QString &id, const QString &name) {
        QVERIFY(make_tool_file(u"P/"_s + name, folder));
        grows.write(expand(uR"(["start","%1",null,null])"_s.arg(id) + u'\n' +
                               uR"(["done","%1","P/%2"])"_s.arg(id, name) + u'\n',
                           folder)
                        .toUtf8());
        // Without the flush the lines could still sit in this object's buffer, and read_more would
        // find nothing new.
        grows.flush();
        record.read_more();
    };

    finished(u"a"_s, u"A [a].mp4"_s);
    // What comes back is the path after the move, under D/, and not the P/ path of the record.
    QCOMPARE(files.take_results(record), QStringList{expand(u"D/A [a].mp4"_s, folder)});
    QCOMPARE(files.take_results(record), QStringList()); // each once
    // The same video again in a list: made again, and its name already this entry's.
    finished(u"a"_s, u"A [a].mp4"_s);
    // A name the folder held before, and one that came into it meanwhile.
    finished(u"b"_s, u"B [b].mp4"_s);
    // Written after prepare, so the folder did not hold this name at the start. That is the
    // difference from b.
    QVERIFY(write_file(expand(u"D/C [c].mp4"_s, folder), "came meanwhile"));
    finished(u"c"_s, u"C [c].mp4"_s);
    // Three more results were recorded and none is handed out. The second copy of a and the copy
    // of b vanish from the partial folder, while c stays there.
    QCOMPARE(files.take_results(record), QStringList());
    // Only c is reported: the repeat and the name held from the start are passed over without a
    // word.
    QCOMPARE(files.not_moved(),
             QStringList{QDir::toNativeSeparators(expand(u"P/C [c].mp4"_s, folder)) +
                         u": a file of that name came into the folder meanwhile"_s});
    QFile kept(expand(u"D/B [b].mp4"_s, folder));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), "the user's");
    // No sorting is needed, as files_in gives the D/ names first and then the P/ names, each in
    // name order.
    QCOMPARE(files_in(folder),
             (QStringList{u"D/A [a].mp4"_s, u"D/B [b].mp4"_s, u"D/C [c].mp4"_s, u"P/C [c].mp4"_s}));
}

// An id counts when it stands in square brackets after a space, right before the extension. Left
// out are a name with no brackets, one with text after them, an empty pair, brackets with nothing
// before them and a file ending in .part.
void TestEntryFiles::the_ids_in_the_folder()
{
    QTemporaryDir dir;
    for (const QString &name : {u"A [x1].mp4"_s, u"B [y-2].mp4"_s, u"日本 [日本語].mp4"_s,
                                u"Audio [z].mp3"_s, u"No id.mp4"_s, u"Late [w] x.mp4"_s,
                                u" [].mp4"_s, u"[solo].mp4"_s, u"Part [v].mp4.part"_s})
        QVERIFY(write_file(dir.filePath(name), "x"));
    // The order is compared too: it follows the file names A, B and 日本.
    QCOMPARE(EntryFiles(dir.path(), u"mp4"_s).ids_in_folder(),
             (QStringList{u"x1"_s, u"y-2"_s, u"日本語"_s}));
    // In the same folder the other format finds only the .mp3 file, so the extension decides which
    // names are looked at.
    QCOMPARE(EntryFiles(dir.path(), u"mp3"_s).ids_in_folder(), QStringList{u"z"_s});
}

// Each file here holds the same single byte, so prepare can tell a half-written output from
// material worth keeping only by its name and folder.
void TestEntryFiles::a_cut_conversion_is_removed_before_the_tool_starts()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(QDir(folder).mkdir(u".velsamo-partial"_s));
    // In the partial folder the plain name in the target format goes, and so do the .temp files of
    // either extension.
    const QStringList cut{u"P/T.mp4"_s, u"P/T.temp.mp4"_s, u"P/T.temp.mkv"_s};
    // T.f137.mp4 has the target's extension but is a single stream, and T.mkv can still serve as a
    // conversion's input. The two in D/ have names that would be removed in the partial folder,
    // but they lie in the user's.
    const QStringList kept{u"P/T.f137.mp4"_s, u"P/T.f0.webm.part"_s, u"P/T.mkv"_s,
                           u"D/T.temp.mp4"_s, u"D/T.mp4"_s};
    for (const QString &file : cut + kept)
        QVERIFY(write_file(expand(file, folder), "x"));
    EntryFiles files(folder, u"mp4"_s);
    QString error;
    QVERIFY(files.prepare(&error));
    QStringList left = files_in(folder);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

// The linked folder holds a T.mp4, a name prepare removes from a real partial folder. That it
// survives shows that nothing is cleaned through the link.
void TestEntryFiles::a_linked_partial_folder_is_refused()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(write_file(elsewhere.filePath(u"T.mp4"_s), "elsewhere"));
    QVERIFY(QFile::link(elsewhere.path(), dir.filePath(u".velsamo-partial"_s)));
    EntryFiles files(dir.path(), u"mp4"_s);
    QString error;
    QVERIFY(!files.prepare(&error));
    QVERIFY2(error.contains(u"it is not a folder"_s), qPrintable(error));
    QVERIFY(QFile::exists(elsewhere.filePath(u"T.mp4"_s)));
}

// No file exists and prepare is not called, so the answer comes from the path alone. For a
// conversion's input it is the path of the output, and an empty string where no output is to be
// expected.
void TestEntryFiles::unfinished_output()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const EntryFiles files(folder, u"mp4"_s);
    // Only the last extension is exchanged: the dot in a.b stays, and .mkv becomes .mp4.
    QCOMPARE(files.unfinished_output(expand(u"P/a.b [id].mkv"_s, folder)),
             expand(u"P/a.b [id].mp4"_s, folder));
    // The tool converts nothing outside its folder.
    QCOMPARE(files.unfinished_output(expand(u"D/New.webm"_s, folder)), QString());
    // The input already ends in .mp4, so an output of that name would be the input itself.
    QCOMPARE(files.unfinished_output(expand(u"P/T.mp4"_s, folder)), QString());
    QCOMPARE(files.unfinished_output(u"/etc/passwd.webm"_s), QString());
}

// This main sets up a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestEntryFiles)
#include "test_entry_files.moc"
