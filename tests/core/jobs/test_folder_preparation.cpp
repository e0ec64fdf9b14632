#include "jobs/folder_preparation.h"
#include "tests/support/fixture_file.h"
#include "tests/support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The download folder made, and what a disk that refuses it is called.
class TestFolderPreparation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void creating_the_folder_data();
    void creating_the_folder();
    void a_read_only_disk_is_named_so_either_way();
};

void TestFolderPreparation::creating_the_folder_data()
{
    QTest::addColumn<QString>("folder"); // below a scratch folder that holds "a file"
    QTest::addColumn<QString>("error");

    QTest::newRow("new, with its parents, spaces and other scripts")
        << u"my files/Видео 日本/x"_s << QString();
    QTest::newRow("already there") << u"."_s << QString();
    QTest::newRow("empty") << QString() << u"no folder is given"_s;
    // DIR stands for the scratch folder: the file in the way is named.
    QTest::newRow("a file in its place") << u"a file"_s << u"DIR/a file is a file, not a folder"_s;
    QTest::newRow("below a file") << u"a file/below/x"_s << u"DIR/a file is a file, not a folder"_s;
    QTest::newRow("a link to a file in its place")
        << u"a link"_s << u"DIR/a link is a file, not a folder"_s;
}

void TestFolderPreparation::creating_the_folder()
{
    QFETCH(QString, folder);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(write_file(dir.filePath(u"a file"_s), "the user's own"));
    QVERIFY(QFile::link(dir.filePath(u"a file"_s), dir.filePath(u"a link"_s)));
    const QString path = folder.isEmpty() ? QString() : dir.filePath(folder);

    QCOMPARE(create_download_folder(path), QString(error).replace(u"DIR"_s, dir.path()));
    if (error.isEmpty())
        QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QFile(dir.filePath(u"a file"_s)).size(), qint64(sizeof "the user's own" - 1));
}

// Its folder there already or still to make, the one disk is called the same.
void TestFolderPreparation::a_read_only_disk_is_named_so_either_way()
{
    QTemporaryDir mount_point;
    const TmpfsMount read_only(mount_point.path(), u"ro,size=64k"_s);
    if (!read_only.mounted())
        QSKIP("a read-only file system can't be mounted here (mount needs root, and a system "
              "that lets it)");
    QCOMPARE(create_download_folder(mount_point.filePath(u"new"_s)), u"the disk is read-only"_s);
    QCOMPARE(create_download_folder(mount_point.path()), QString());
    QCOMPARE(check_writable(mount_point.path()), u"the disk is read-only"_s);
}

QTEST_GUILESS_MAIN(TestFolderPreparation)
#include "test_folder_preparation.moc"
