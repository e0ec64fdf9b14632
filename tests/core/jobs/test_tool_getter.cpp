/*
 * Runs core::_get_current_tools() against a local release server and checks the files it leaves,
 * the log, the message boxes and the outcome. Each test adds its own tree of releases to the one
 * shared server, points a ToolRequest at it and at a temporary folder, and makes one or more runs
 * with a RecordingHost. A failure is staged by altering the tree or the request after the tree is
 * made, or by acting from the log hook in the middle of a run. initTestCase() must have started
 * the server before any tree is used.
 */
#include "jobs/got_tools.h"
#include "jobs/tool_getter.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/processes.h"
#include "tests/support/recording_host.h"
#include "tests/support/release_server.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The newest stable release in most of the trees. Versions begin with year, month and day, so
// 2023.03.04, which the old tool answers, counts as older.
const QString tag = u"2026.12.01"_s;
const QByteArray old_tool = "#!/bin/sh\necho 2023.03.04\n";

// Makes a tiny script that stands for a released program and prints its version when run. Its
// bytes differ with the version, so comparing file contents shows which release is in place. The
// quotes matter: in "deno 2.9.1 (stable)" the shell would otherwise take the parentheses for
// syntax.
QByteArray answering(const QString &version)
{
    return "#!/bin/sh\necho '" + version.toUtf8() + "'\n";
}

// Every name in the folder, hidden ones too.
QStringList names_in(const QString &folder)
{
    // Sorted by name, so the tests can compare whole lists: the record with its leading dot comes
    // first, then deno, then yt-dlp. Folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The getter's record of the tools it put in a folder.
const QString record = u".velsamo-got-tools"_s;

// The name an old yt-dlp the getter had not put there is kept under, if there is one.
QString kept_in(const QString &folder)
{
    // The result is empty with no match and also with several. An expected list built with an
    // empty name then matches no real folder, so a missing or a second kept copy makes the
    // comparison fail.
    const QStringList kept = QDir(folder).entryList({u"yt-dlp-kept-*"_s}, QDir::Files);
    return kept.size() == 1 ? kept.first() : QString();
}

} // namespace

// Getting the current yt-dlp and deno from a release server on 127.0.0.1 over HTTPS: what
// arrives is checked before it runs, and every failure leaves the tools in use as they were.
class TestToolGetter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gets_both_verified();
    void a_tool_it_got_gives_way_unless_changed();
    void the_newest_is_not_fetched_again_data();
    void the_newest_is_not_fetched_again();
    void deno_in_place_is_not_fetched_again();
    void a_slow_but_steady_download_arrives();
    void failures_leave_the_old_tools_data();
    void failures_leave_the_old_tools();
    void nightly_builds_data();
    void nightly_builds();
    void a_failure_with_no_tool_says_none_is_there();

private:
    // One server for the whole run. The trees stay apart by name, so each test, and each row of a
    // table, must pass add_tree() a name not used before.
    ReleaseServer server_;
    // Why the server did not start; empty when it runs.
    QString error_;
};

// Runs once before the other slots. A skip or a failure here keeps all the tests from running, as
// none can do without the server.
void TestToolGetter::initTestCase()
{
    if (ReleaseServer::http2_wanted() && QStandardPaths::findExecutable(u"nghttpx"_s).isEmpty())
        QSKIP("no nghttpx here to serve HTTP/2 (Debian's nghttp2-proxy)");
    error_ = server_.start();
    QVERIFY2(error_.isEmpty(), qPrintable(error_));
}

// The plain good case, starting from a yt-dlp the getter has no record of. Both tools must land
// executable and verified, and both files that were there before must survive: the old tool under
// a new name, the unrelated file untouched.
void TestToolGetter::gets_both_verified()
{
    QTemporaryDir folder;
    QVERIFY(ReleaseServer::write(folder.filePath(u"yt-dlp"_s), old_tool));
    // A file that is not the getter's, under the name an old tool might be kept as.
    QVERIFY(ReleaseServer::write(folder.filePath(u"yt-dlp.previous"_s), "not the getter's"));
    // The request names the version in use itself. It is older than the tree's release, so there
    // is something to get.
    const ToolRequest request{.sources = server_.add_tree(u"good"_s, tag, answering(tag),
                                                          answering(u"deno 2.9.1 (stable)"_s)),
                              .folder = folder.path(),
                              .gpgv = u"gpgv"_s,
                              .current_version = u"2023.03.04"_s};
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_get_current_tools(host, groups, request));
    QVERIFY2(host.outcome == JobOutcome::done, qPrintable(host.lines.join(u'\n')));
    // The log shows only the first four and the last four characters of the fingerprint, with an
    // ellipsis between them.
    const QString fingerprint = request.sources.release_key_fingerprint;
    QVERIFY2(host.lines.contains(u"Verified: signed by the yt-dlp release key %1…%2"_s.arg(
                 fingerprint.left(4), fingerprint.right(4))),
             qPrintable(host.lines.join(u'\n')));
    QVERIFY(host.lines.contains(u"yt-dlp %1 is ready: %2"_s.arg(
        tag, QDir::toNativeSeparators(folder.filePath(u"yt-dlp"_s)))));
    QVERIFY(host.lines.contains(u"Verified: deno 2.9.1 matches its pinned SHA-256"_s));
    QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp"_s)), answering(tag));
    QVERIFY(QFileInfo(folder.filePath(u"yt-dlp"_s)).isExecutable());
    QVERIFY(QFileInfo(folder.filePath(u"deno"_s)).isExecutable());
    // The old yt-dlp was not the getter's: it is kept, and the log says where.
    const QString kept = kept_in(folder.path());
    // In this order because '-' sorts before '.', which puts the kept copy ahead of
    // yt-dlp.previous. The full list also proves that no temporary file is left.
    QCOMPARE(names_in(folder.path()),
             (QStringList{record, u"deno"_s, u"yt-dlp"_s, kept, u"yt-dlp.previous"_s}));
    QCOMPARE(ReleaseServer::read(folder.filePath(kept)), old_tool);
    QVERIFY2(
        host.lines.contains(
            u"The yt-dlp that was in %1 is kept as %2: this program had not put it there"_s.arg(
                QDir::toNativeSeparators(folder.path()), kept)),
        qPrintable(host.lines.join(u'\n')));
    QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp.previous"_s)), "not the getter's");
    QVERIFY(host.boxes.isEmpty());
    // Over HTTP/2 when it is served: every request, the sizes, redirects and files.
    if (ReleaseServer::http2_wanted()) {
        const QStringList requests = server_.requests();
        QVERIFY(requests.size() >= 6);
        for (const QString &request : requests)
            QVERIFY2(request.contains(u" HTTP/2\""_s), qPrintable(request));
    }
}

// A yt-dlp the getter put there gives way to a newer one; once changed by hand it is the
// user's, and is kept.
void TestToolGetter::a_tool_it_got_gives_way_unless_changed()
{
    // The same folder serves all three rounds, so the record written in one round is what the next
    // one goes by.
    QTemporaryDir folder;
    // Each newer than the one before.
    const QString releases[] = {u"2026.12.02"_s, u"2026.12.03"_s, u"2026.12.04"_s};
    // Round 0 puts 2026.12.02 into an empty folder. Round 1 replaces it with 2026.12.03 and keeps
    // no copy, since the file is still the one the getter put there. Round 2 finds it changed,
    // installs 2026.12.04 and keeps the changed file.
    for (int i = 0; i < 3; ++i) {
        // Changed between two runs, after the record was written. The request still gives
        // 2026.12.03 as the version in use, so the new release is fetched as usual and only the
        // fate of the old file differs.
        if (i == 2)
            QVERIFY(ReleaseServer::write(folder.filePath(u"yt-dlp"_s), "changed by hand"));
        const ToolRequest request{.sources = server_.add_tree(u"gives-way-%1"_s.arg(i), releases[i],
                                                              answering(releases[i]),
                                                              answering(u"deno 2.9.1"_s)),
                                  .folder = folder.path(),
                                  .gpgv = u"gpgv"_s,
                                  .current_version = i == 0 ? u"2023.03.04"_s : releases[i - 1]};
        RecordingHost host;
        ProcessGroups groups;
        VERIFY_ENDS_WITHIN(run_limit_ms,
                           host.outcome = core::_get_current_tools(host, groups, request));
        QVERIFY2(host.outcome == JobOutcome::done, qPrintable(host.lines.join(u'\n')));
        QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp"_s)), answering(releases[i]));
        if (i == 1)
            QCOMPARE(names_in(folder.path()), (QStringList{record, u"deno"_s, u"yt-dlp"_s}));
    }
    // Exactly one copy may exist now, the one from round 2: had round 1 kept one as well,
    // kept_in() would return an empty name and the next comparison would fail.
    const QString kept = kept_in(folder.path());
    QCOMPARE(names_in(folder.path()), (QStringList{record, u"deno"_s, u"yt-dlp"_s, kept}));
    QCOMPARE(ReleaseServer::read(folder.filePath(kept)), "changed by hand");
}

void TestToolGetter::the_newest_is_not_fetched_again_data()
{
    QTest::addColumn<QString>("in_use");
    QTest::newRow("the newest in use") << tag;
    // A release older than the tool in use would put an older tool over it.
    QTest::newRow("a newer one in use") << u"2026.12.24"_s;
}

void TestToolGetter::the_newest_is_not_fetched_again()
{
    QFETCH(QString, in_use);
    // The tool in use lies elsewhere (on the PATH).
    QTemporaryDir folder;
    // The server's newest is 2026.12.01 in both rows. With 2026.12.24 in use the answer must still
    // be "is the newest", naming the version in use and not the server's.
    const ToolRequest request{.sources = server_.add_tree(u"same-"_s + in_use, tag, answering(tag),
                                                          answering(u"deno 2.9.1"_s)),
                              .folder = folder.path(),
                              .gpgv = u"gpgv"_s,
                              .current_version = in_use};
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_get_current_tools(host, groups, request));
    QCOMPARE(host.outcome, JobOutcome::done);
    QVERIFY2(host.lines.contains(u"yt-dlp %1 is the newest"_s.arg(in_use)),
             qPrintable(host.lines.join(u'\n')));
    // deno, not there yet, is got all the same.
    QCOMPARE(names_in(folder.path()), (QStringList{record, u"deno"_s}));
}

// A newer yt-dlp comes; the pinned deno in place stays, and its server is not asked.
void TestToolGetter::deno_in_place_is_not_fetched_again()
{
    // Two rounds in one folder: the first gets both tools, the second finds a newer yt-dlp and a
    // deno already in place.
    QTemporaryDir folder;
    const QString releases[] = {u"2026.12.05"_s, u"2026.12.06"_s};
    for (int i = 0; i < 2; ++i) {
        const QString tree = u"deno-once-%1"_s.arg(i);
        const ToolRequest request{.sources =
                                      server_.add_tree(tree, releases[i], answering(releases[i]),
                                                       answering(u"deno 2.9.1"_s)),
                                  .folder = folder.path(),
                                  .gpgv = u"gpgv"_s,
                                  .current_version = i == 0 ? u"2023.03.04"_s : releases[0]};
        // From here the server answers 404 for the second tree's deno archive, so any attempt to
        // fetch it would turn the outcome into a failure.
        if (i == 1)
            QVERIFY(ReleaseServer::write(server_.path(tree + u"/deno/deno.zip.status"_s), "404"));
        RecordingHost host;
        ProcessGroups groups;
        VERIFY_ENDS_WITHIN(run_limit_ms,
                           host.outcome = core::_get_current_tools(host, groups, request));
        QVERIFY2(host.outcome == JobOutcome::done, qPrintable(host.lines.join(u'\n')));
        QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp"_s)), answering(releases[i]));
    }
    // With no kept copy either: the first round's yt-dlp was the getter's own, so it gave way.
    QCOMPARE(names_in(folder.path()), (QStringList{record, u"deno"_s, u"yt-dlp"_s}));
}

// A slow line: the whole file takes twice the no-data limit, and no pause between its bytes
// comes near it.
void TestToolGetter::a_slow_but_steady_download_arrives()
{
    QTemporaryDir folder;
    ToolRequest request{
        .sources = server_.add_tree(u"slow"_s, tag, answering(tag), answering(u"deno 2.9.1"_s)),
        .folder = folder.path(),
        .gpgv = u"gpgv"_s,
        .current_version = u"2023.03.04"_s};
    // Twice this limit is 3 seconds. If the limit covered the whole transfer and not the gaps
    // between data, this download would be given up halfway.
    request.sources.fetch.no_data_limit_ms = 1500;
    QVERIFY(ReleaseServer::write(
        server_.path(u"slow/releases/download/"_s + tag + u"/yt-dlp_linux.slow"_s), "3"));
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_get_current_tools(host, groups, request));
    QVERIFY2(host.outcome == JobOutcome::done, qPrintable(host.lines.join(u'\n')));
    QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp"_s)), answering(tag));
}

// Each fault is a name that failures_leave_the_old_tools() turns into a change of the tree, the
// request or the run. A name that no branch there knows would stage nothing, so a new row needs
// its branch as well. The text in said must appear in the last line of the log; left empty, it is
// not checked.
void TestToolGetter::failures_leave_the_old_tools_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said"); // within the failure's line

    QTest::newRow("nothing listens") << u"nothing listens"_s << u"Connection refused"_s;
    QTest::newRow("HTTP 404") << u"404"_s << u"yt-dlp_linux"_s;
    QTest::newRow("HTTP 500 for the sums") << u"500"_s << u"SHA2-256SUMS"_s;
    QTest::newRow("redirect to another host")
        << u"off host"_s << u"not a host releases come from"_s;
    QTest::newRow("redirect to http") << u"http"_s << u"not https"_s;
    // The question's size request is answered with the file: only the download is redirected.
    QTest::newRow("the download redirected to another host")
        << u"off host on get"_s << u"not a host releases come from"_s;
    QTest::newRow("the download redirected to http") << u"http on get"_s << u"not https"_s;
    // Each request is bounded, whatever step the server goes silent in.
    QTest::newRow("silent before its TLS greeting")
        << u"no greeting"_s
        << u"no answer from 127.0.0.1 for 1.5 seconds while asking for the newest release"_s;
    QTest::newRow("silent after a size request")
        << u"silent"_s
        << u"no answer from 127.0.0.1 for 1.5 seconds while asking for the size of yt-dlp_linux"_s;
    QTest::newRow("no data mid-file")
        << u"stall"_s
        << u"no answer from 127.0.0.1 for 1.5 seconds while downloading yt-dlp_linux"_s;
    // Nothing is read past what a file can be.
    QTest::newRow("a sums file that never ends")
        << u"endless sums"_s << u"refused SHA2-256SUMS: longer than the 65536 bytes it can be"_s;
    // The two ways a file can be too long: here no length is announced, so the excess shows only
    // while reading; in the next row the announced length alone gives it away.
    QTest::newRow("deno's zip longer than its pinned size, with no length said")
        << u"deno endless"_s << u"refused deno.zip: longer than the"_s;
    QTest::newRow("deno's zip announced longer than its pinned size")
        << u"deno announced"_s << u"refused deno.zip: longer than the"_s;
    QTest::newRow("a page without end in place of the newest release's redirect")
        << u"endless latest"_s << u"an answer longer than 1048576 bytes"_s;
    QTest::newRow("a tag of no version's shape")
        << u"odd tag"_s << u"the newest release has no version we know: \"2026.12.01-"_s;
    QTest::newRow("cut off") << u"truncated"_s << u"yt-dlp_linux"_s;
    QTest::newRow("not the signed file")
        << u"wrong hash"_s << u"does not match the release's signed sums"_s;
    QTest::newRow("no signature") << u"no signature"_s << u"SHA2-256SUMS.sig"_s;
    QTest::newRow("damaged signature")
        << u"bad signature"_s << u"not signed by the yt-dlp release key"_s;
    QTest::newRow("signed by another key")
        << u"foreign"_s << u"not signed by the yt-dlp release key"_s;
    QTest::newRow("sums without the file")
        << u"no sum"_s << u"the release's sums name no yt-dlp_linux"_s;
    QTest::newRow("a new tool with the wrong version")
        << u"wrong version"_s << u"did not answer with its version"_s;
    QTest::newRow("deno's zip not the pinned one")
        << u"deno hash"_s << u"deno archive does not match"_s;
    QTest::newRow("deno's zip with another path")
        << u"deno paths"_s << u"holds \"../deno\", not only \"deno\""_s;
    QTest::newRow("no folder can be made") << u"no folder"_s << u"cannot create"_s;
    QTest::newRow("a read-only folder") << u"read-only"_s << u"cannot write in"_s;
    // A write refused mid-file, as a full disk refuses it.
    QTest::newRow("the disk full") << u"disk full"_s << u"File too large"_s;
    QTest::newRow("cancelled") << u"cancel"_s << u"cancelled"_s;
    // Nothing is expected in the log, as the window that would show it has gone.
    QTest::newRow("window closed") << u"window closed"_s << QString();
}

// Stages one fault, runs the getter and checks that the tool in use is untouched. The order
// matters: the tree and the old tool first, then the fault, then the run, and the process's file
// limit and the folder's permissions are put back before the results are read.
void TestToolGetter::failures_leave_the_old_tools()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);

    // Counts across the rows, giving fault-1, fault-2 and so on. The faults are files that stay in
    // a tree, so a shared tree would carry one row's fault into the next.
    static int trees = 0;
    const QString tree = u"fault-%1"_s.arg(++trees);
    const QString download = tree + u"/releases/download/"_s + tag + u'/';
    // For "wrong version" the release is tagged 2026.12.01 and its sums are made for this very
    // file, but the script prints 2020.01.01. Only asking the new tool for its version can show
    // the mismatch.
    const QByteArray new_tool = answering(fault == u"wrong version" ? u"2020.01.01"_s : tag);
    ToolRequest request{.sources = server_.add_tree(tree, tag, new_tool, answering(u"deno 2.9.1"_s),
                                                    fault == u"foreign"),
                        .gpgv = u"gpgv"_s,
                        .current_version = u"2023.03.04"_s};
    QTemporaryDir folder;
    request.folder = folder.path();
    QVERIFY(ReleaseServer::write(folder.filePath(u"yt-dlp"_s), old_tool));
    // Declared out here and not in its branch, so that it goes on listening until the run is over.
    QTcpServer silent;
    // Most faults are files written beside the served one, with a suffix that tells the server
    // what to do: .status replaces the answer's code, .redirect sends the request elsewhere,
    // .endless never finishes.
    const QString asset = server_.path(download + u"yt-dlp_linux"_s);
    const QString sums = server_.path(download + u"SHA2-256SUMS"_s);
    if (fault == u"nothing listens")
        request.sources.yt_dlp_releases = QUrl(u"https://127.0.0.1:9/releases"_s);
    else if (fault == u"404")
        ReleaseServer::write(asset + u".status"_s, "404");
    else if (fault == u"500")
        ReleaseServer::write(sums + u".status"_s, "500");
    else if (fault.startsWith(u"off host"_s) || fault.startsWith(u"http"_s)) {
        // The names ending in " on get" redirect only the download and leave the size request
        // alone; the other two redirect the asset without that distinction.
        const QString rule = fault.endsWith(u" on get"_s) ? u".get-redirect"_s : u".redirect"_s;
        const QString to = server_.url(download + u"yt-dlp"_s).toString();
        ReleaseServer::write(asset + rule,
                             fault.startsWith(u"http"_s)
                                 ? QString(to).replace(u"https:"_s, u"http:"_s).toUtf8()
                                 : QString(to).replace(u"127.0.0.1"_s, u"localhost"_s).toUtf8());
    } else if (fault == u"stall" || fault == u"silent") {
        // The fault's name is the suffix itself, .stall or .silent. The limit of 1500 ms is what
        // the expected text calls 1.5 seconds, so the two must change together.
        ReleaseServer::write(asset + u'.' + fault, "");
        request.sources.fetch.no_data_limit_ms = 1500;
    } else if (fault == u"no greeting") {
        // Takes the connection, and says nothing.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        request.sources.yt_dlp_releases =
            QUrl(u"https://127.0.0.1:%1/releases"_s.arg(silent.serverPort()));
        request.sources.fetch.no_data_limit_ms = 1500;
    } else if (fault == u"endless sums")
        ReleaseServer::write(sums + u".endless"_s, "");
    else if (fault == u"deno endless")
        ReleaseServer::write(server_.path(tree + u"/deno/deno.zip.endless"_s), "");
    else if (fault == u"deno announced")
        --request.sources.deno_zip_most_bytes;
    else if (fault == u"endless latest") {
        ReleaseServer::write(server_.path(tree + u"/releases/latest"_s), "<html>");
        ReleaseServer::write(server_.path(tree + u"/releases/latest.endless"_s), "");
    } else if (fault == u"odd tag")
        ReleaseServer::write(server_.path(tree + u"/releases/latest-tag"_s),
                             tag.toUtf8() + '-' + QByteArray(300, 'x'));
    else if (fault == u"truncated")
        ReleaseServer::write(asset + u".truncate"_s, "");
    else if (fault == u"wrong hash")
        ReleaseServer::write(asset, answering(tag) + "# not what was signed\n");
    else if (fault == u"no signature")
        ReleaseServer::write(sums + u".sig.status"_s, "404");
    else if (fault == u"bad signature")
        ReleaseServer::write(sums + u".sig"_s, "not a signature");
    else if (fault == u"no sum") {
        // The rewritten sums are signed again; with the old signature the run would stop there and
        // never come to look for the missing name.
        ReleaseServer::write(sums, ReleaseServer::sha256("other") + "  yt-dlp.exe\n");
        server_.sign(sums, false);
    } else if (fault == u"deno hash")
        request.sources.deno_zip_sha256 = ReleaseServer::sha256("another zip");
    else if (fault == u"deno paths") {
        // Replaces the served archive with one that holds a second entry outside the folder. Its
        // hash and size are then pinned anew, so that it passes both of those checks and is judged
        // by the names inside.
        const QString zip = server_.path(tree + u"/deno/deno.zip"_s);
        QProcess python;
        python.start(u"python3"_s,
                     {u"-c"_s, u"import zipfile; z = zipfile.ZipFile('%1', 'w'); "
                               "z.writestr('deno', 'x'); z.writestr('../deno', 'y')"_s.arg(zip)});
        QVERIFY(python.waitForFinished(30000));
        request.sources.deno_zip_sha256 = ReleaseServer::sha256(ReleaseServer::read(zip));
        request.sources.deno_zip_most_bytes = QFileInfo(zip).size();
    } else if (fault == u"no folder") {
        // A plain file stands where the path needs a folder, so "a file/tools" cannot be made,
        // whoever runs the test.
        QVERIFY(ReleaseServer::write(folder.filePath(u"a file"_s), "the user's"));
        request.folder = folder.filePath(u"a file/tools"_s);
    } else if (fault == u"read-only") {
        // Permission bits do not hold root back, so the fault could not be staged.
        if (geteuid() == 0)
            QSKIP("as root every folder is writable");
        QVERIFY(
            QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Writes beyond the limit fail instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Saved for every row and restored after every run, so the restore needs no condition.
    rlimit saved_limit{};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    RecordingHost host;
    ProcessGroups groups;
    // The host calls this for each line logged, so the last three faults strike at a known point,
    // when the download of yt-dlp is announced, and not after some guessed delay. For the other
    // faults it does nothing.
    host.on_log = [&](RecordingHost &h, const QString &line) {
        if (!line.startsWith(u"Downloading yt-dlp_linux"_s))
            return;
        if (fault == u"cancel")
            groups.end_all();
        if (fault == u"disk full") {
            // The new tool is 28 bytes (10 for the first line, 18 for the echo), so a limit of 16
            // stops the write partway. Only the soft limit drops: a process without privileges
            // cannot raise its hard limit again.
            const rlimit full{.rlim_cur = 16, .rlim_max = saved_limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &full);
        }
        if (fault == u"window closed") {
            // The groups end just as in a plain cancel. The flag is what makes the outcome
            // window_gone, so it is set before the getter can notice the end.
            h.window_gone = true;
            groups.end_all();
        }
    };
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_get_current_tools(host, groups, request));
    // The limit applies to every file this process writes, so it is lifted as soon as the run is
    // over.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    // Every child the getter started (gpgv, the new tool asked its version) was waited for.
    QCOMPARE(zombie_children(), QList<qint64>());
    // Makes the folder writable again after the read-only row; without that, QTemporaryDir could
    // not remove what is in it.
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // yt-dlp is handled before deno, so in these rows the new yt-dlp is already in place when the
    // run fails.
    const bool deno_fault = fault.startsWith(u"deno"_s);
    const JobOutcome expected = fault == u"cancel"          ? JobOutcome::cancelled
                                : fault == u"window closed" ? JobOutcome::window_gone
                                                            : JobOutcome::failed;
    QCOMPARE(host.outcome, expected);
    if (!said.isEmpty())
        QVERIFY2(host.lines.last().contains(said), qPrintable(host.lines.join(u'\n')));
    // A failure is shown in one message box with the same text as the last line of the log. For a
    // cancel or a closed window the boxes are not compared.
    if (expected == JobOutcome::failed) {
        QCOMPARE(host.boxes.size(), 1);
        QCOMPARE(host.boxes.first().text, host.lines.last());
    }
    // The tool in use as it was (a deno fault comes after the new yt-dlp is in place), and
    // nothing half-written beside it.
    QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp"_s)), deno_fault ? new_tool : old_tool);
    // After a deno fault the old yt-dlp, not the getter's, is kept beside the new one.
    const QStringList left = fault == u"no folder" ? QStringList{u"a file"_s, u"yt-dlp"_s}
                             : deno_fault ? QStringList{record, u"yt-dlp"_s, kept_in(folder.path())}
                                          : QStringList{u"yt-dlp"_s};
    // After a deno fault there is a record, since yt-dlp was installed, but no deno. In the "no
    // folder" row the list is of the outer folder, where the file in the way and the old tool lie.
    QCOMPARE(names_in(folder.path()), left);
    if (deno_fault)
        QCOMPARE(ReleaseServer::read(folder.filePath(kept_in(folder.path()))), old_tool);
}

// yt-dlp's nightly builds beside its releases, as GitHub serves them: a nightly build is got
// under every rule a release is, and the way back to a release is never refused for its day.
void TestToolGetter::nightly_builds_data()
{
    // An empty fault means an ordinary run, "tag ..." publishes the nightly build under that tag,
    // and "got a nightly" writes a record first. The remaining names damage or wrongly sign the
    // nightly build.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("in_use");   // the version of the yt-dlp in use
    QTest::addColumn<bool>("nightly");     // the nightly build asked for; else a release
    QTest::addColumn<QString>("said");     // a line of the log holds it (a refusal: the last)
    QTest::addColumn<QString>("lands");    // what is in place after; empty: the old tool
    QTest::addColumn<bool>("got_nightly"); // the record says so after

    const QString build = u"2026.12.16.232512"_s;
    const QString ready = u"yt-dlp 2026.12.16.232512, nightly build, is ready: "_s;
    QTest::newRow("a nightly build in place of a release")
        << QString() << u"2026.12.01"_s << true << ready << build << true;
    QTest::newRow("a newer nightly build in place of a nightly build")
        << QString() << u"2026.12.15.232230"_s << true << ready << build << true;
    // The version in use equals the build, so nothing is fetched. got_nightly is false all the
    // same: the folder holds no record, and without one the channel reads as stable.
    QTest::newRow("the newest nightly build is not got again")
        << QString() << build << true << u"yt-dlp 2026.12.16.232512, nightly build, is the newest"_s
        << QString() << false;
    // Compared by day, 2026.12.17 is later than 2026.12.16.232512, so the nightly build would be a
    // step back.
    QTest::newRow("a nightly build of a day before the release in use is not got")
        << QString() << u"2026.12.17"_s << true
        << u"yt-dlp 2026.12.17 is newer than the newest nightly build, 2026.12.16.232512"_s
        << QString() << false;
    // From a nightly build the getter got, dated after the newest release: the user asked.
    QTest::newRow("back to the release")
        << u"got a nightly"_s << build << false << u"yt-dlp 2026.12.01 is ready: "_s
        << u"2026.12.01"_s << false;
    const QString refused = u"Could not get the current tools: "_s;
    QTest::newRow("no signature")
        << u"no signature"_s << u"2026.12.01"_s << true
        << u"/nightly/releases/download/2026.12.16.232512/SHA2-256SUMS.sig - server replied: "_s
        << QString() << false;
    QTest::newRow("signed by another key")
        << u"foreign"_s << u"2026.12.01"_s << true
        << refused + u"the release's sums are not signed by the yt-dlp release key"_s << QString()
        << false;
    QTest::newRow("not the signed file")
        << u"wrong hash"_s << u"2026.12.01"_s << true
        << refused + u"yt-dlp_linux does not match the release's signed sums"_s << QString()
        << false;
    // The nightly builds' repository names a release, a build of no time, or no version.
    const QString no_nightly = refused + u"the newest nightly build has no nightly build's "_s;
    QTest::newRow("a release's tag")
        << u"tag 2026.12.16"_s << u"2026.12.01"_s << true << no_nightly << QString() << false;
    QTest::newRow("a tag of a shorter time")
        << u"tag 2026.12.16.2325"_s << u"2026.12.01"_s << true << no_nightly << QString() << false;
    QTest::newRow("a tag of no version")
        << u"tag 2026.12.16.232512.1"_s << u"2026.12.01"_s << true
        << refused + u"the newest release has no version we know"_s << QString() << false;
}

// Serves a stable release and a nightly build side by side, asks for one of them and checks what
// was asked, what landed and what the record says afterwards.
void TestToolGetter::nightly_builds()
{
    QFETCH(QString, fault);
    QFETCH(QString, in_use);
    QFETCH(bool, nightly);
    QFETCH(QString, said);
    QFETCH(QString, lands);
    QFETCH(bool, got_nightly);

    static int trees = 0;
    const QString tree = u"nightly-%1"_s.arg(++trees);
    const QString release = u"2026.12.01"_s;
    // "tag " is four characters, so mid(4) leaves the tag: "tag 2026.12.16.2325" publishes the
    // build as 2026.12.16.2325.
    const QString build = fault.startsWith(u"tag "_s) ? fault.mid(4) : u"2026.12.16.232512"_s;
    ToolRequest request{
        .sources = server_.add_tree(tree, release, answering(release), answering(u"deno 2.9.1"_s)),
        .gpgv = u"gpgv"_s,
        .current_version = in_use,
        .channel = nightly ? YtDlpChannel::nightly : YtDlpChannel::stable};
    // Added whichever channel the row asks for, so both are there to be taken, and picking the
    // wrong one shows in the first line of the log and in the file that lands.
    server_.add_nightly(tree, build, answering(build), fault == u"foreign");
    const QString download = server_.path(tree + u"/nightly/releases/download/"_s + build + u'/');
    if (fault == u"no signature")
        ReleaseServer::write(download + u"SHA2-256SUMS.sig.status"_s, "404");
    else if (fault == u"wrong hash")
        ReleaseServer::write(download + u"yt-dlp_linux"_s,
                             answering(build) + "# not what was signed\n");
    QTemporaryDir folder;
    request.folder = folder.path();
    QVERIFY(ReleaseServer::write(folder.filePath(u"yt-dlp"_s), old_tool));
    // The record ties the tool's name to the SHA-256 of its content. Using the hash of old_tool
    // makes the getter take the file in place for a nightly build it put there itself.
    if (fault == u"got a nightly")
        GotTools(folder.path())
            .record(u"yt-dlp"_s, ReleaseServer::sha256(old_tool), YtDlpChannel::nightly);
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_get_current_tools(host, groups, request));
    const QString log = host.lines.join(u'\n');
    // Every fault but the record's is one the build is refused for.
    const bool refusal = !fault.isEmpty() && fault != u"got a nightly";
    QCOMPARE(host.outcome, refusal ? JobOutcome::failed : JobOutcome::done);
    // Here the text may stand in any line, since the lines about deno can follow it. A refusal is
    // held to the last line further down.
    QVERIFY2(std::any_of(host.lines.cbegin(), host.lines.cend(),
                         [&](const QString &line) { return line.contains(said); }),
             qPrintable(log));
    // Asked where the build asked for lies, and nowhere else.
    QVERIFY2(host.lines.first() ==
                 (nightly ? u"Asking for the newest yt-dlp nightly build: "_s +
                                server_.url(tree + u"/nightly/releases/latest"_s).toString()
                          : u"Asking for the newest yt-dlp release: "_s +
                                server_.url(tree + u"/releases/latest"_s).toString()),
             qPrintable(log));
    // The question names the build and the host it comes from.
    if (lands == build)
        QVERIFY2(host.questions.size() == 1 &&
                     host.questions.first().text.contains(
                         u"yt-dlp %1, yt-dlp's nightly build of its newest code"_s.arg(build)) &&
                     host.questions.first().text.contains(u") from 127.0.0.1, checked"_s),
                 qPrintable(host.questions.value(0).text));
    if (refusal) {
        QCOMPARE(host.boxes.size(), 1);
        QCOMPARE(host.boxes.first().text, host.lines.last());
        QVERIFY2(host.lines.last().startsWith(u"Could not get the current tools: "_s) &&
                     host.lines.last().contains(said),
                 qPrintable(log));
    } else {
        QVERIFY(host.boxes.isEmpty());
    }
    // A refusal leaves the tool in use as it was, and nothing beside it.
    QCOMPARE(ReleaseServer::read(folder.filePath(u"yt-dlp"_s)),
             lands.isEmpty() ? old_tool : answering(lands));
    if (refusal)
        QCOMPARE(names_in(folder.path()), QStringList{u"yt-dlp"_s});
    // Reads the record back from the folder through a new GotTools, so what is checked is what was
    // stored. Going back to the release must have turned the channel from nightly to stable.
    QCOMPARE(GotTools(folder.path()).yt_dlp_channel(),
             got_nightly ? YtDlpChannel::nightly : YtDlpChannel::stable);
}

// With no yt-dlp at all, nothing "stays": the line says what is missing.
void TestToolGetter::a_failure_with_no_tool_says_none_is_there()
{
    // The folder stays empty and yt_dlp_in_use is false, so the request also gives no current
    // version.
    QTemporaryDir folder;
    ToolRequest request{.sources = server_.add_tree(u"none-in-use"_s, tag, answering(tag),
                                                    answering(u"deno 2.9.1"_s)),
                        .folder = folder.path(),
                        .gpgv = u"gpgv"_s,
                        .yt_dlp_in_use = false};
    // The same address as in the "nothing listens" row: the run fails at its first question,
    // before anything is downloaded.
    request.sources.yt_dlp_releases = QUrl(u"https://127.0.0.1:9/releases"_s);
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       host.outcome = core::_get_current_tools(host, groups, request));
    QCOMPARE(host.outcome, JobOutcome::failed);
    const QString line = host.lines.last();
    QVERIFY2(line.startsWith(u"Could not get the current tools: "_s) &&
                 line.endsWith(u". There is still no yt-dlp, and every download needs one: try "
                               u"again."_s),
             qPrintable(line));
    // value(0) gives an empty box when there is none, so a missing box fails the comparison
    // instead of reading past the end of the list.
    QCOMPARE(host.boxes.value(0).text, line);
}

QTEST_GUILESS_MAIN(TestToolGetter)
#include "test_tool_getter.moc"
