#include "tests/support/fixture_file.h"
#include "tool/tool_paths.h"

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
    const ToolPaths missing = locate_tools(dir.path());
    QCOMPARE(missing.yt_dlp_path, u"yt-dlp"_s);
    QCOMPARE(missing.warning, u"Warning: yt-dlp not found in application directory"_s);
    QCOMPARE(missing.ffmpeg_path, dir.filePath(u"ffmpeg"_s));

    QVERIFY(write_file(dir.filePath(u"yt-dlp"_s), {}));
    const ToolPaths found = locate_tools(dir.path());
    QCOMPARE(found.yt_dlp_path, dir.filePath(u"yt-dlp"_s));
    QCOMPARE(found.warning, QString());
}

QTEST_GUILESS_MAIN(TestToolPaths)
#include "test_tool_paths.moc"
