/*
 * Checks how resolve_download_folder turns a typed folder and a working directory into a path. The
 * rows are written with placeholder words, and the test slot puts the running user's name and home
 * in their place and sets the environment before it compares.
 */
#include "ytdlp/download_folder.h"

#include <QDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The download folder as the user types it, resolved as the tool reads "-P".
class TestDownloadFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolves_as_the_tool_does_data();
    void resolves_as_the_tool_does();
};

void TestDownloadFolder::resolves_as_the_tool_does_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("resolved"); // HOME, ME (this user's name, home) and CWD stand in

    QTest::newRow("tilde alone") << u"~"_s << u"HOME"_s;
    QTest::newRow("below home") << u"~/Videos"_s << u"HOME/Videos"_s;
    QTest::newRow("spaces kept") << u"~/My Videos "_s << u"HOME/My Videos "_s;
    QTest::newRow("a user's home by name") << u"~ME/x"_s << u"MYHOME/x"_s;
    QTest::newRow("an unknown user is left")
        << u"~no-such-user-here/x"_s << u"CWD/~no-such-user-here/x"_s;
    QTest::newRow("tilde inside") << u"/tmp/~/x"_s << u"/tmp/~/x"_s;
    QTest::newRow("leading space") << u" ~/x"_s << u"CWD/ ~/x"_s;
    QTest::newRow("relative") << u"out"_s << u"CWD/out"_s;
    // The result is not tidied: "a/../b" keeps its dots, since taking out "a/.." as text gives
    // another folder when "a" is a link.
    QTest::newRow("dot-dot is left to the system") << u"a/../b"_s << u"CWD/a/../b"_s;
    QTest::newRow("a variable") << u"$FOLDER_TEST_VAR/x"_s << u"/var/v x/x"_s;
    // The value begins with a slash of its own, so "/o/" and "/var/v x" meet in "//". The braces
    // end the name before the "y".
    QTest::newRow("a variable in braces") << u"/o/${FOLDER_TEST_VAR}y"_s << u"/o//var/v xy"_s;
    QTest::newRow("an unknown variable stays")
        << u"/o/$FOLDER_TEST_NONE/x"_s << u"/o/$FOLDER_TEST_NONE/x"_s;
    QTest::newRow("a lone dollar stays") << u"/o/$/x$"_s << u"/o/$/x$"_s;
    QTest::newRow("home first, then variables") << u"~/$FOLDER_TEST_VAR"_s << u"HOME//var/v x"_s;
    QTest::newRow("empty stays empty") << QString() << QString();
}

void TestDownloadFolder::resolves_as_the_tool_does()
{
    QFETCH(QString, folder);
    QFETCH(QString, resolved);
    qputenv("FOLDER_TEST_VAR", "/var/v x");
    // Unset here in case the environment the test runs in has it.
    qunsetenv("FOLDER_TEST_NONE");
    const passwd *me = ::getpwuid(::getuid());
    QVERIFY(me);
    folder.replace(u"~ME"_s, u'~' + QString::fromLocal8Bit(me->pw_name));
    // MYHOME goes before HOME, which is part of it: the other way round, "MYHOME/x" would become
    // "MY" and the home path.
    resolved.replace(u"MYHOME"_s, QString::fromLocal8Bit(me->pw_dir))
        .replace(u"HOME"_s, QDir::homePath())
        .replace(u"CWD"_s, u"/work dir"_s);
    QCOMPARE(resolve_download_folder(folder, u"/work dir"_s), resolved);
}

QTEST_GUILESS_MAIN(TestDownloadFolder)
#include "test_download_folder.moc"
