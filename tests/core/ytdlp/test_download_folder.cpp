/*
 * Follows a download folder from the typed text to a folder on disk. resolve_download_folder turns
 * "~", variables and relative paths into a full path without needing the folder to exist;
 * create_download_folder makes it and returns a reason on failure, or an empty text;
 * check_writable finds a disk that can't be written to. The tests use scratch folders and, where
 * the system allows a mount, a read-only file system.
 */
#include "tests/support/fixture_file.h"
#include "tests/support/tmpfs_mount.h"
#include "ytdlp/download_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The download folder as the user types it, resolved as the tool reads "-P", and made.
class TestDownloadFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolves_as_the_tool_does_data();
    void resolves_as_the_tool_does();
    void creating_the_folder_data();
    void creating_the_folder();
    void a_read_only_disk_is_named_so_either_way();
};

void TestDownloadFolder::resolves_as_the_tool_does_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("resolved"); // HOME, ME (this user's name, home) and CWD stand in

    QTest::newRow("tilde alone") << u"~"_s << u"HOME"_s;
    QTest::newRow("below home") << u"~/Videos"_s << u"HOME/Videos"_s;
    // The space at the end belongs to the name and is not trimmed.
    QTest::newRow("spaces kept") << u"~/My Videos "_s << u"HOME/My Videos "_s;
    QTest::newRow("a user's home by name") << u"~ME/x"_s << u"MYHOME/x"_s;
    QTest::newRow("an unknown user is left")
        << u"~no-such-user-here/x"_s << u"CWD/~no-such-user-here/x"_s;
    QTest::newRow("tilde inside") << u"/tmp/~/x"_s << u"/tmp/~/x"_s;
    // "~" means home only as the very first character. After a space it is part of an ordinary
    // relative name.
    QTest::newRow("leading space") << u" ~/x"_s << u"CWD/ ~/x"_s;
    QTest::newRow("relative") << u"out"_s << u"CWD/out"_s;
    // The path is not shortened to "b": if "a" is a link to a folder elsewhere, "a/.." is that
    // folder's parent.
    QTest::newRow("dot-dot is left to the system") << u"a/../b"_s << u"CWD/a/../b"_s;
    // The value begins with "/", so the result is absolute and the working folder is not put in
    // front: variables are replaced before that is decided.
    QTest::newRow("a variable") << u"$FOLDER_TEST_VAR/x"_s << u"/var/v x/x"_s;
    // The braces part the name from the "y" after it. The value is put in as it is, which leaves
    // the double slash.
    QTest::newRow("a variable in braces") << u"/o/${FOLDER_TEST_VAR}y"_s << u"/o//var/v xy"_s;
    QTest::newRow("an unknown variable stays")
        << u"/o/$FOLDER_TEST_NONE/x"_s << u"/o/$FOLDER_TEST_NONE/x"_s;
    QTest::newRow("a lone dollar stays") << u"/o/$/x$"_s << u"/o/$/x$"_s;
    QTest::newRow("home first, then variables") << u"~/$FOLDER_TEST_VAR"_s << u"HOME//var/v x"_s;
    // An empty text must not turn into the working folder, or a missing choice would go unnoticed;
    // create_download_folder refuses it later.
    QTest::newRow("empty stays empty") << QString() << QString();
}

void TestDownloadFolder::resolves_as_the_tool_does()
{
    QFETCH(QString, folder);
    QFETCH(QString, resolved);
    qputenv("FOLDER_TEST_VAR", "/var/v x");
    qunsetenv("FOLDER_TEST_NONE");
    // The home found by a user's name comes from the user database and may differ from $HOME, so
    // the two have separate placeholders. The record may be overwritten by a later lookup, so its
    // fields are copied before the folder is resolved.
    const passwd *me = ::getpwuid(::getuid());
    QVERIFY(me);
    folder.replace(u"~ME"_s, u'~' + QString::fromLocal8Bit(me->pw_name));
    // MYHOME goes first because it contains HOME: the other way round, "MYHOME/x" would become
    // "MY" followed by the home path.
    resolved.replace(u"MYHOME"_s, QString::fromLocal8Bit(me->pw_dir))
        .replace(u"HOME"_s, QDir::homePath())
        .replace(u"CWD"_s, u"/work dir"_s);
    QCOMPARE(resolve_download_folder(folder, u"/work dir"_s), resolved);
}

void TestDownloadFolder::creating_the_folder_data()
{
    QTest::addColumn<QString>("folder"); // below a scratch folder that holds "a file"
    QTest::addColumn<QString>("error");

    QTest::newRow("new, with its parents, spaces and other scripts")
        << u"my files/Видео 日本/x"_s << QString();
    QTest::newRow("already there") << u"."_s << QString();
    QTest::newRow("empty") << QString() << u"no folder is given"_s;
    // DIR stands for the scratch folder: the file in the way is named.
    QTest::newRow("a file in its place") << u"a file"_s << u"DIR/a file is a file, not a folder"_s;
    // The error names the file that blocks the way, not the longer path that was asked for.
    QTest::newRow("below a file") << u"a file/below/x"_s << u"DIR/a file is a file, not a folder"_s;
    QTest::newRow("a link to a file in its place")
        << u"a link"_s << u"DIR/a link is a file, not a folder"_s;
}

void TestDownloadFolder::creating_the_folder()
{
    QFETCH(QString, folder);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(write_file(dir.filePath(u"a file"_s), "the user's own"));
    QVERIFY(QFile::link(dir.filePath(u"a file"_s), dir.filePath(u"a link"_s)));
    // An empty name is passed on as it is, since joined to the scratch folder it would no longer
    // be empty.
    const QString path = folder.isEmpty() ? QString() : dir.filePath(folder);

    QCOMPARE(create_download_folder(path), QString(error).replace(u"DIR"_s, dir.path()));
    if (error.isEmpty())
        QVERIFY(QFileInfo(path).isDir());
    // Whatever the row, the file in the way keeps its 14 bytes; sizeof counts the closing zero
    // byte too, hence the 1 taken off.
    QCOMPARE(QFile(dir.filePath(u"a file"_s)).size(), qint64(sizeof "the user's own" - 1));
}

// Its folder there already or still to make, the one disk is called the same.
void TestDownloadFolder::a_read_only_disk_is_named_so_either_way()
{
    QTemporaryDir mount_point;
    // Declared after the folder it is mounted on, so it is destroyed first, while that folder
    // still exists.
    const TmpfsMount read_only(mount_point.path(), u"ro,size=64k"_s);
    if (!read_only.mounted())
        QSKIP("a read-only file system can't be mounted here (mount needs root, and a system "
              "that lets it)");
    QCOMPARE(create_download_folder(mount_point.filePath(u"new"_s)), u"the disk is read-only"_s);
    // The folder exists, so there is nothing to make and no error. Only check_writable finds out
    // about the disk, so success here doesn't mean that a download can be written.
    QCOMPARE(create_download_folder(mount_point.path()), QString());
    QCOMPARE(check_writable(mount_point.path()), u"the disk is read-only"_s);
}

QTEST_GUILESS_MAIN(TestDownloadFolder)
#include "test_download_folder.moc"
