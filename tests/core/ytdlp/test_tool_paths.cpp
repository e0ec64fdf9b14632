#include "tests/support/fixture_file.h"
#include "ytdlp/tool_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Where the tools are looked for.
class TestToolPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locating_the_tools();
};

void TestToolPaths::locating_the_tools()
{
    QTemporaryDir dir;
    QTemporaryDir tools;
    QTemporaryDir path_folder;
    const ToolPaths missing = locate_tools(dir.path(), tools.path(), {path_folder.path()});
    QCOMPARE(missing.yt_dlp_path, u"yt-dlp"_s);
    QCOMPARE(missing.warning, u"Warning: yt-dlp not found in application directory"_s);
    QCOMPARE(missing.instead,
             u"No yt-dlp on the PATH either: every download will fail until one is installed."_s);
    QCOMPARE(missing.ffmpeg_path, dir.filePath(u"ffmpeg"_s));
    QCOMPARE(
        missing.ffmpeg_warning,
        u"Warning: no ffmpeg beside the program or on the PATH: yt-dlp cannot merge or convert what it downloads, and MP4 and MP3 downloads will fail. Get ffmpeg (see \"Where the tools come from\" in the README) and put ffmpeg beside the program."_s);
    // An ffmpeg on the PATH or beside the program is one yt-dlp finds.
    const QString ffmpeg_on_path = path_folder.filePath(u"ffmpeg"_s);
    QVERIFY(write_file(ffmpeg_on_path, "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(ffmpeg_on_path, QFile::ReadOwner | QFile::ExeOwner));
    QCOMPARE(locate_tools(dir.path(), tools.path(), {path_folder.path()}).ffmpeg_warning,
             QString());
    QVERIFY(QFile::remove(ffmpeg_on_path));
    QVERIFY(write_file(dir.filePath(u"ffmpeg"_s), {}));
    QCOMPARE(locate_tools(dir.path(), tools.path(), {path_folder.path()}).ffmpeg_warning,
             QString());
    QVERIFY(QFile::remove(dir.filePath(u"ffmpeg"_s)));

    // The one the system would start instead is named.
    const QString on_path = path_folder.filePath(u"yt-dlp"_s);
    QVERIFY(write_file(on_path, "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(on_path, QFile::ReadOwner | QFile::ExeOwner));
    QCOMPARE(locate_tools(dir.path(), tools.path(), {path_folder.path()}).instead,
             u"Running yt-dlp from the PATH instead: "_s + on_path);
    QCOMPARE(missing.deno_path, QString());

    // The program's own tools folder comes before the PATH, with its deno.
    QVERIFY(write_file(tools.filePath(u"yt-dlp"_s), {}));
    QVERIFY(write_file(tools.filePath(u"deno"_s), {}));
    const ToolPaths managed = locate_tools(dir.path(), tools.path(), {path_folder.path()});
    QCOMPARE(managed.yt_dlp_path, tools.filePath(u"yt-dlp"_s));
    QCOMPARE(managed.deno_path, tools.filePath(u"deno"_s));
    QCOMPARE(managed.warning, QString());

    // And the program's own folder before both.
    QVERIFY(write_file(dir.filePath(u"yt-dlp"_s), {}));
    const ToolPaths found = locate_tools(dir.path(), tools.path());
    QCOMPARE(found.yt_dlp_path, dir.filePath(u"yt-dlp"_s));
    QCOMPARE(found.deno_path, tools.filePath(u"deno"_s));
    QCOMPARE(found.warning, QString());
    QCOMPARE(found.instead, QString());

    // The tools go beside the program where it may write there.
    QCOMPARE(tools_destination(dir.path(), tools.path()), dir.path());
    QCOMPARE(tools_destination(u"/nonexistent/folder"_s, tools.path()), tools.path());
    // Not into an installed layout, even where it may write there (root): its files are the
    // package's, the yt-dlp beside the program among them.
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(u"lib/velsamo-downloader"_s));
    QVERIFY(QDir(prefix.path()).mkpath(u"share/doc/velsamo-downloader"_s));
    QVERIFY(write_file(prefix.filePath(u"share/doc/velsamo-downloader/README.md"_s), "#"));
    QCOMPARE(tools_destination(prefix.filePath(u"lib/velsamo-downloader"_s), tools.path()),
             tools.path());
}

QTEST_GUILESS_MAIN(TestToolPaths)
#include "test_tool_paths.moc"
