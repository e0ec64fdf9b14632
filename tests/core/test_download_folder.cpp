/*
 * Checks how a typed download folder gets its leading tilde replaced by the home folder, and which
 * spellings must come back untouched. The rows write the home folder as a marker, which the test
 * swaps for the real path of whoever runs it.
 */
#include "tool/download_folder.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The download folder as the user types it.
class TestDownloadFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void home_folder_data();
    void home_folder();
};

void TestDownloadFolder::home_folder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expanded"); // "HOME/" stands for the home folder

    QTest::newRow("tilde alone") << u"~"_s << u"HOME/"_s;
    QTest::newRow("below home") << u"~/Videos"_s << u"HOME/Videos"_s;
    QTest::newRow("spaces kept") << u"~/My Videos "_s << u"HOME/My Videos "_s;
    QTest::newRow("another user's home is left") << u"~user/x"_s << u"~user/x"_s;
    // A tilde counts only at the very start, so here it is an ordinary folder name.
    QTest::newRow("tilde inside") << u"/tmp/~/x"_s << u"/tmp/~/x"_s;
    QTest::newRow("leading space") << u" ~/x"_s << u" ~/x"_s;
    QTest::newRow("relative") << u"out"_s << u"out"_s;
}
void TestDownloadFolder::home_folder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expanded);
    // For "~" alone the marker's slash is dropped too, as the home path comes without one.
    expanded.replace(u"HOME/"_s, folder == u"~" ? QDir::homePath() : QDir::homePath() + u'/');
    QCOMPARE(with_home_expanded(folder), expanded);
}

QTEST_GUILESS_MAIN(TestDownloadFolder)
#include "test_download_folder.moc"
