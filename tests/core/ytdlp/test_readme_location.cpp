#include "tests/support/fixture_file.h"
#include "ytdlp/readme_location.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Where the messages send the user for "Getting a current yt-dlp".
class TestReadmeLocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void an_installed_program_names_its_copy();
};

void TestReadmeLocation::an_installed_program_names_its_copy()
{
    QTemporaryDir prefix;
    const QString program_folder = prefix.filePath(u"lib/velsamo-downloader"_s);
    QVERIFY(QDir().mkpath(program_folder));
    QCOMPARE(readme_reference(program_folder), u"the README"_s);

    const QString readme = prefix.filePath(u"share/doc/velsamo-downloader/README.md"_s);
    QVERIFY(QDir().mkpath(QFileInfo(readme).path()));
    QVERIFY(write_file(readme, "# Downloader by Velsamo\n"));
    QCOMPARE(readme_reference(program_folder), readme);
    // A build tree or a bundle has none there.
    QCOMPARE(readme_reference(prefix.path()), u"the README"_s);
}

QTEST_GUILESS_MAIN(TestReadmeLocation)
#include "test_readme_location.moc"
