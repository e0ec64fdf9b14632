/*
 * Checks how EntryFiles judges a download from the files on disk and the lines of a ResultRecord,
 * and which files it deletes, moves or leaves. Most cases lay down the user's files, call prepare,
 * lay down what the tool would leave, read a record and call finish. That order matters: what is
 * there at prepare counts as the user's, what appears later as the tool's. The tables name files
 * by short prefixes, which expand turns into real paths in a temporary folder and files_in turns
 * back for comparing.
 */
#include "tests/support/fixture_file.h"
#include "ytdlp/entry_files.h"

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
    // A prefix counts only at the very start or after a quote, so in "D/../T.mp4" just the first
    // "D/" is replaced. In a record of several lines the paths are found by the quote before them.
    static const QRegularExpression download(u"(^|\")D/"_s);
    static const QRegularExpression partial(u"(^|\")P/"_s);
    static const QRegularExpression other(u"(^|\")O/"_s);
    // "\1" puts back the quote that the match took, or nothing at the start of a path.
    return text.replace(partial, u"\\1"_s + folder + u"/.velsamo-partial/"_s)
        .replace(other, u"\\1"_s + folder + u"/../Other/"_s)
        .replace(download, u"\\1"_s + folder + u'/');
}

// "PATH" is a file that says "made"; "PATH=" an empty one, "PATH->TARGET" a link to TARGET.
bool make_tool_file(const QString &file, const QString &folder)
{
    const qsizetype arrow = file.indexOf(u"->"_s);
    // QFile::link takes the target first, so "D/T.mp4->O/T.mp4" makes D/T.mp4 point to O/T.mp4. It
    // returns before the mkpath below, so the link's own folder must exist by then.
    if (arrow > 0)
        return QFile::link(expand(file.mid(arrow + 2), folder), expand(file.first(arrow), folder));
    const bool empty = file.endsWith(u'=');
    const QString path = expand(empty ? file.chopped(1) : file, folder);
    // The folders behind "O/" and "D/sub/" exist only once this makes them.
    return QDir().mkpath(QFileInfo(path).path()) && write_file(path, empty ? "" : "made");
}

// Looks into the two folders but not below them, so files under "O/" or "D/sub/" don't show and
// the rows leave them out of "remaining".
QStringList files_in(const QString &folder)
{
    QStringList files;
    for (const QString &sub : {u"."_s, u".velsamo-partial"_s}) {
        const QDir dir(QDir(folder).filePath(sub));
        // Hidden and System let in dot files and dangling links, so a leftover of that kind fails
        // the comparison too.
        for (const QString &name :
             dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            files.append((sub == u"."_s ? u"D/"_s : u"P/"_s) + name);
    }
    return files;
}

} // namespace

// What became of an entry's videos, judged from the folder and the tool's record alone, and
// which files of the entry's own go.
class TestEntryFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void judges_and_cleans_data();
    void judges_and_cleans();
    void a_file_of_the_users_rewritten_meanwhile_is_not_already_there_data();
    void a_file_of_the_users_rewritten_meanwhile_is_not_already_there();
    void a_cut_conversion_is_removed_before_the_tool_starts();
    void a_linked_partial_folder_is_refused();
    void unfinished_output();
};

void TestEntryFiles::judges_and_cleans_data()
{
    QTest::addColumn<QStringList>("user_files"); // in the folder before the tool starts
    QTest::addColumn<QStringList>("tool_files"); // what the tool left
    QTest::addColumn<QStringList>("record");     // its record, one JSON array a line
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<qsizetype>>("count"); // downloaded, there, failed, not downloaded
    QTest::addColumn<QStringList>("remaining");  // besides the user's files

    // A start line ends with the video's place and the playlist's length, both null for a lone
    // video: ["start","b",2,3] is the second of three.
    const QString start = uR"(["start","id",null,null])"_s;
    const QString merged = uR"(["input","id","P/T.mkv"])"_s;
    // The last field lists the files the result was merged from, or is null where none are given.
    const QString done = uR"(["done","id","D/T.mp4",["P/T.f0.webm","P/T.f1.m4a"]])"_s;
    const QStringList way = {u"D/T.f0.webm"_s, u"D/T.f1.m4a"_s, u"D/T.mkv"_s,
                             u"P/T.f0.webm.part-Frag1"_s};
    // The record names the format files under "P/", yet their namesakes under "D/" must go as
    // well, and so must the fragment, which no line names.
    QTest::newRow("downloaded: what -k moved beside it and the partial files go")
        << QStringList() << way + QStringList{u"D/T.mp4"_s} << QStringList{start, merged, done}
        << int(End::succeeded) << QList<qsizetype>{1, 0, 0, 0} << QStringList{u"D/T.mp4"_s};
    // The tool leaves nothing here, so D/T.mp4 is unchanged since prepare.
    QTest::newRow("already there: the same file as before")
        << QStringList{u"D/T.mp4"_s} << QStringList()
        << QStringList{start, uR"(["input","id","D/T.mp4"])"_s,
                       uR"(["done","id","D/T.mp4",null])"_s}
        << int(End::succeeded) << QList<qsizetype>{0, 1, 0, 0} << QStringList();
    // These names all fit the entry, but the files were there at prepare. Only the copies in the
    // partial folder go.
    QTest::newRow("the user's files under every stage's name stay")
        << QStringList{u"D/T.f0.webm"_s, u"D/T.f1.m4a"_s,   u"D/T.mkv"_s,
                       u"D/T.webm"_s,    u"D/T.temp.mp4"_s, u"D/T.mp4.part"_s}
        << QStringList{u"D/T.mp4"_s, u"P/T.f0.webm"_s, u"P/T.f1.m4a"_s, u"P/T.mkv"_s}
        << QStringList{start, merged, done} << int(End::succeeded) << QList<qsizetype>{1, 0, 0, 0}
        << QStringList{u"D/T.mp4"_s};
    // The tool's copies are gone from the partial folder: what lies under their names is the
    // user's.
    QTest::newRow("the user's files under the format files' names stay, the tool's copies gone")
        << QStringList{u"D/T.f0.webm"_s, u"D/T.f1.m4a"_s, u"D/T.mkv"_s} << QStringList{u"D/T.mp4"_s}
        << QStringList{start, merged, done} << int(End::succeeded) << QList<qsizetype>{1, 0, 0, 0}
        << QStringList{u"D/T.mp4"_s};
    // With null for the list, P/T.f0.webm has to be found without the record naming it.
    QTest::newRow("made from an earlier run's files: downloaded, nothing of them left")
        << QStringList() << QStringList{u"D/T.mp4"_s, u"D/T.mkv"_s, u"P/T.f0.webm"_s}
        << QStringList{start, merged, uR"(["done","id","D/T.mp4",null])"_s} << int(End::succeeded)
        << QList<qsizetype>{1, 0, 0, 0} << QStringList{u"D/T.mp4"_s};
    // yt-dlp takes the user's "T.webm" as downloaded and converts it: nothing was downloaded.
    QTest::newRow("made from the user's own file: already there, their file stays")
        << QStringList{u"D/T.webm"_s} << QStringList{u"D/T.mp4"_s}
        << QStringList{start, uR"(["input","id","D/T.webm"])"_s,
                       uR"(["done","id","D/T.mp4",null])"_s}
        << int(End::succeeded) << QList<qsizetype>{0, 1, 0, 0} << QStringList{u"D/T.mp4"_s};
    // A real result lies where the record points, and one of the tool's under its name in the
    // folder: neither is this video's.
    for (const QString &path : {u"O/T.mp4"_s, u"D/../T.mp4"_s, u"D/sub/T.mp4"_s})
        QTest::newRow(qPrintable(u"a result outside the folder is none: "_s + path))
            << QStringList() << QStringList{u"P/T.f0.webm"_s, path, u"D/T.mp4"_s}
            << QStringList{start, uR"(["done","id",")"_s + path + uR"(",null])"_s}
            << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0}
            << QStringList{u"P/T.f0.webm"_s, u"D/T.mp4"_s};
    // "T.mp4" has no prefix, so expand leaves it relative.
    QTest::newRow("a relative result is none")
        << QStringList() << QStringList{u"P/T.f0.webm"_s}
        << QStringList{start, uR"(["done","id","T.mp4",null])"_s} << int(End::succeeded)
        << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"P/T.f0.webm"_s};
    // The target is a real file with bytes in it, but the link doesn't count as a result, and it
    // stays.
    QTest::newRow("a link to a real result is none")
        << QStringList() << QStringList{u"O/T.mp4"_s, u"D/T.mp4->O/T.mp4"_s}
        << QStringList{start, uR"(["done","id","D/T.mp4",null])"_s} << int(End::succeeded)
        << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"D/T.mp4"_s};
    // The finished file still lies in the partial folder, so D/T.mp4 can't be it. That one stays
    // and the copy in "P/" goes.
    QTest::newRow("a file that took the result's name meanwhile is not the result")
        << QStringList() << QStringList{u"D/T.mp4"_s, u"P/T.mp4"_s}
        << QStringList{start, uR"(["done","id","D/T.mp4",null])"_s} << int(End::succeeded)
        << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"D/T.mp4"_s};
    // The trailing "=" makes the file empty. The entry fails although the tool reported success.
    QTest::newRow("an empty result is none, and goes")
        << QStringList() << QStringList{u"D/T.mp4="_s} << QStringList{start, done}
        << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0} << QStringList();
    // The done line names the mkv, not the mp4 asked for. The input moves from "D/" to "P/", and
    // the partial files stay, unlike after a success.
    QTest::newRow("a failed conversion's input goes back to the partial folder")
        << QStringList() << QStringList{u"D/T.mkv"_s, u"P/T.f0.webm"_s}
        << QStringList{start, merged, uR"(["done","id","D/T.mkv",null])"_s} << int(End::failed)
        << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"P/T.f0.webm"_s, u"P/T.mkv"_s};
    // For a lone video the tool's failure outweighs both the done line and a result with bytes in
    // it.
    QTest::newRow("a tool that failed failed, its result in place or not")
        << QStringList() << QStringList{u"D/T.mp4"_s} << QStringList{start, done}
        << int(End::failed) << QList<qsizetype>{0, 0, 1, 0} << QStringList{u"D/T.mp4"_s};
    // Success without a single line in the record is still a failure.
    QTest::newRow("no record: failed")
        << QStringList() << QStringList{u"P/T.f0.webm.part"_s} << QStringList()
        << int(End::succeeded) << QList<qsizetype>{0, 0, 1, 0}
        << QStringList{u"P/T.f0.webm.part"_s};
    // The same empty record gives another count when the run was stopped.
    QTest::newRow("no record, stopped: not downloaded")
        << QStringList() << QStringList() << QStringList() << int(End::stopped)
        << QList<qsizetype>{0, 0, 0, 1} << QStringList();
    // The second video has a start line but no done line, and the start of the third ends it.
    const QStringList playlist{uR"(["start","a",1,3])"_s, uR"(["done","a","D/A.mp4",null])"_s,
                               uR"(["start","b",2,3])"_s, uR"(["start","c",3,3])"_s,
                               uR"(["done","c","D/C.mp4",null])"_s};
    // Although the tool failed, "a" and "c" count as downloaded by their done lines, unlike the
    // lone video above. "b" is the one failure.
    QTest::newRow("a playlist counts by its videos")
        << QStringList() << QStringList{u"D/A.mp4"_s, u"D/C.mp4"_s} << playlist << int(End::failed)
        << QList<qsizetype>{2, 0, 1, 0} << QStringList{u"D/A.mp4"_s, u"D/C.mp4"_s};
    // The first three lines end with the start of "b". Of three videos one is done, so the one cut
    // short and the one not started make 2.
    QTest::newRow("a playlist stopped at its second video: the rest not downloaded")
        << QStringList() << QStringList{u"D/A.mp4"_s} << playlist.first(3) << int(End::stopped)
        << QList<qsizetype>{1, 0, 0, 2} << QStringList{u"D/A.mp4"_s};
    // The second had ended with no result before the third started.
    QTest::newRow("a playlist stopped at its third video: the second failed")
        << QStringList() << QStringList{u"D/A.mp4"_s} << playlist.first(4) << int(End::stopped)
        << QList<qsizetype>{1, 0, 1, 1} << QStringList{u"D/A.mp4"_s};
    // No video started, so the number failed comes from the playlist line alone.
    QTest::newRow("a playlist whose videos all failed before starting")
        << QStringList() << QStringList() << QStringList{uR"(["playlist",2])"_s} << int(End::failed)
        << QList<qsizetype>{0, 0, 2, 0} << QStringList();
    // Only "c" has lines here: 3 videos less 1 downloaded leaves 2 failed, though neither has a
    // start line.
    QTest::newRow("a playlist's skipped video failed")
        << QStringList() << QStringList{u"D/C.mp4"_s}
        << QStringList{playlist[3], playlist[4], uR"(["playlist",3])"_s} << int(End::failed)
        << QList<qsizetype>{1, 0, 2, 0} << QStringList{u"D/C.mp4"_s};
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
    // A folder below the temporary one, since "O/" and "D/.." lead to its parent, which must be
    // the test's own as well.
    const QString folder = dir.filePath(u"Downloads"_s);
    QVERIFY(QDir(dir.path()).mkpath(u"Downloads/.velsamo-partial"_s));
    // Each file holds its own short name, so the last loop can tell an untouched file from one
    // replaced under the same name.
    for (const QString &file : user_files)
        QVERIFY(write_file(expand(file, folder), "the user's " + file.toUtf8()));
    EntryFiles files(folder, u"mp4"_s);
    QString error;
    // Must stand between the two loops: it marks off the user's files from the tool's.
    QVERIFY(files.prepare(&error));
    for (const QString &file : tool_files)
        QVERIFY2(make_tool_file(file, folder), qPrintable(file));
    QTemporaryDir records;
    const QString record_file = records.filePath(u"record"_s);
    QVERIFY(write_file(record_file, expand(record.join(u'\n'), folder).toUtf8() + '\n'));
    ResultRecord result_record(record_file);
    // Reads the lines into the record; finish judges by what has been read.
    result_record.read_more();

    const Count counted = files.finish(result_record, End(end));
    QCOMPARE((QList<qsizetype>{counted.downloaded, counted.already_there, counted.failed,
                               counted.not_downloaded}),
             count);
    // The user's files are expected in every row, so a row must not repeat one under "remaining":
    // it would then be expected twice.
    QStringList expected = user_files + remaining;
    expected.sort();
    QStringList left = files_in(folder);
    left.sort();
    QCOMPARE(left, expected);
    // The lists above compare names only; this compares contents.
    for (const QString &file : user_files) {
        QFile kept(expand(file, folder));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), "the user's " + file.toUtf8());
    }
}

void TestEntryFiles::a_file_of_the_users_rewritten_meanwhile_is_not_already_there_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("seconds_later");
    // Each row changes one thing and keeps the other, so a new size or a new time must be enough
    // by itself.
    QTest::newRow("its size changed") << QByteArray("the user's, longer") << 0;
    QTest::newRow("its time changed") << QByteArray("the user's") << 60;
}

void TestEntryFiles::a_file_of_the_users_rewritten_meanwhile_is_not_already_there()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, seconds_later);
    QTemporaryDir dir;
    const QString result = dir.filePath(u"T [id].mp4"_s);
    QVERIFY(write_file(result, "the user's"));
    // Taken before the rewrite, which sets a new time.
    const QDateTime then = QFileInfo(result).lastModified();
    EntryFiles files(dir.path(), u"mp4"_s);
    QString error;
    QVERIFY(files.prepare(&error));

    QVERIFY(write_file(result, bytes));
    QFile file(result);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Puts the old time back, plus the row's seconds. With 0 only the size differs from what
    // prepare saw; with 60 only the time does.
    QVERIFY(file.setFileTime(then.addSecs(seconds_later), QFileDevice::FileModificationTime));
    file.close();
    QTemporaryDir records;
    const QString record_file = records.filePath(u"record"_s);
    const QByteArray lines = R"(["start","id",null,null])"
                             "\n"
                             R"(["done","id",")" +
                             result.toUtf8() + "\",null]\n";
    QVERIFY(write_file(record_file, lines));
    ResultRecord record(record_file);
    record.read_more();
    const Count counted = files.finish(record, End::succeeded);
    QCOMPARE(counted.already_there, 0);
    QCOMPARE(counted.downloaded, 1);
}

void TestEntryFiles::a_cut_conversion_is_removed_before_the_tool_starts()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(QDir(folder).mkdir(u".velsamo-partial"_s));
    // What prepare must delete: the result's name in the wanted format, and ".temp" files,
    // whatever their format.
    const QStringList cut{u"P/T.mp4"_s, u"P/T.temp.mp4"_s, u"P/T.temp.mkv"_s};
    // What must stay: format files, even one that ends in ".mp4", unfinished parts, the merged
    // mkv, and anything in the download folder, whose ".temp.mp4" may be the user's.
    const QStringList kept{u"P/T.f137.mp4"_s, u"P/T.f0.webm.part"_s, u"P/T.mkv"_s,
                           u"D/T.temp.mp4"_s, u"D/T.mp4"_s};
    for (const QString &file : cut + kept)
        QVERIFY(write_file(expand(file, folder), "x"));
    EntryFiles files(folder, u"mp4"_s);
    QString error;
    // The cleaning happens in this call; finish is not needed for it.
    QVERIFY(files.prepare(&error));
    QStringList left = files_in(folder);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void TestEntryFiles::a_linked_partial_folder_is_refused()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(write_file(elsewhere.filePath(u"T.mp4"_s), "elsewhere"));
    // The partial folder's name is taken by a link to a folder somewhere else.
    QVERIFY(QFile::link(elsewhere.path(), dir.filePath(u".velsamo-partial"_s)));
    EntryFiles files(dir.path(), u"mp4"_s);
    QString error;
    QVERIFY(!files.prepare(&error));
    QVERIFY2(error.contains(u"it is not a folder"_s), qPrintable(error));
    // "T.mp4" is a name that prepare deletes from a real partial folder, so its survival shows
    // that the link was not followed.
    QVERIFY(QFile::exists(elsewhere.filePath(u"T.mp4"_s)));
}

// From a conversion's input, unfinished_output gives the path its output would have: same folder
// and name, with the wanted format as suffix. It gives an empty string where there is no such
// output to speak of.
void TestEntryFiles::unfinished_output()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(write_file(folder + u"/There.mp4"_s, "the user's"));
    const EntryFiles files(folder, u"mp4"_s);
    // Only the last suffix changes: "a.b [id].mkv" becomes "a.b [id].mp4", and the dot inside the
    // name stays.
    QCOMPARE(files.unfinished_output(expand(u"P/a.b [id].mkv"_s, folder)),
             expand(u"P/a.b [id].mp4"_s, folder));
    QCOMPARE(files.unfinished_output(expand(u"D/New.webm"_s, folder)),
             expand(u"D/New.mp4"_s, folder));
    // There.mp4 exists already, so that path is not given out as an unfinished output.
    QCOMPARE(files.unfinished_output(expand(u"D/There.webm"_s, folder)), QString());
    // The input already has the output's name.
    QCOMPARE(files.unfinished_output(expand(u"P/T.mp4"_s, folder)), QString());
    // The input lies outside the download folder.
    QCOMPARE(files.unfinished_output(u"/etc/passwd.webm"_s), QString());
}

QTEST_GUILESS_MAIN(TestEntryFiles)
#include "test_entry_files.moc"
