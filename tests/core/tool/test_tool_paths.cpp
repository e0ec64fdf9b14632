/*
 * Calls locate_tools on two scratch folders, one as the application directory and one as the
 * search path, and fills them step by step. Each call sees the files the earlier steps left, so
 * the order of the steps is part of the test.
 */
#include "tests/support/fixture_file.h"
#include "tool/tool_paths.h"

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
    QTemporaryDir path_folder;
    // Handing in the search folders keeps a yt-dlp installed on this machine from changing the
    // expected texts.
    const ToolPaths missing = locate_tools(dir.path(), {path_folder.path()});
    QCOMPARE(missing.yt_dlp_path, u"yt-dlp"_s);
    QCOMPARE(missing.warning, u"Warning: yt-dlp not found in application directory"_s);
    QCOMPARE(missing.instead,
             u"No yt-dlp on the PATH either: every download will fail until one is installed."_s);
    // The ffmpeg path is filled in though no such file exists, so having a path does not mean
    // having the tool.
    QCOMPARE(missing.ffmpeg_path, dir.filePath(u"ffmpeg"_s));

    // The one the system would start instead is named.
    const QString on_path = path_folder.filePath(u"yt-dlp"_s);
    QVERIFY(write_file(on_path, "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(on_path, QFile::ReadOwner | QFile::ExeOwner));
    QCOMPARE(locate_tools(dir.path(), {path_folder.path()}).instead,
             u"Running yt-dlp from the PATH instead: "_s + on_path);

    // An empty file is enough to be found here.
    QVERIFY(write_file(dir.filePath(u"yt-dlp"_s), {}));
    const ToolPaths found = locate_tools(dir.path());
    QCOMPARE(found.yt_dlp_path, dir.filePath(u"yt-dlp"_s));
    QCOMPARE(found.warning, QString());
    QCOMPARE(found.instead, QString());
}

QTEST_GUILESS_MAIN(TestToolPaths)
#include "test_tool_paths.moc"
