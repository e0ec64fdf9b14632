/*
 * Checks three small helpers around cookies: the list of browsers for a given yt-dlp version, the
 * test of a file chosen as cookies file, and the log line that names the source in use. The first
 * depends on the platform, the second on the file's first line alone, so its cases are written to
 * a scratch folder and read back.
 */
#include "tests/support/fixture_file.h"
#include "ytdlp/cookies.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Which browsers the form offers, and which files it takes as cookies files.
class TestCookies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void browsers_the_running_yt_dlp_reads_here();
    void a_cookies_file_is_told_by_its_first_line_data();
    void a_cookies_file_is_told_by_its_first_line();
    void the_log_names_the_source();
};

void TestCookies::browsers_the_running_yt_dlp_reads_here()
{
    // Reduces the browsers to their names, in the order they are offered; the comparisons below
    // check that order too.
    const auto names = [](const QString &version) {
        QStringList names;
        for (const CookieBrowser &browser : cookie_browsers(version))
            names.append(browser.name);
        return names;
    };
#ifdef Q_OS_WIN
    QCOMPARE(names(u"2026.08.19"_s), QStringList{u"firefox"_s});
#else
    const QStringList every{u"firefox"_s, u"chrome"_s, u"chromium"_s, u"edge"_s,
                            u"brave"_s,   u"opera"_s,  u"vivaldi"_s};
    QCOMPARE(names(u"2023.03.04"_s), every);
    // The newer release adds "whale" at the end. An unknown version, given as an empty string,
    // gets the same list as the old release.
    QCOMPARE(names(u"2026.08.19"_s), every + QStringList{u"whale"_s});
    // Offered only once the tool is known to read it.
    QCOMPARE(names(QString()), every);
#endif
}

void TestCookies::a_cookies_file_is_told_by_its_first_line_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("taken");

    // A well-formed cookie line with its fields parted by tabs. It follows both headers and also
    // stands alone, so only the header makes the difference.
    const QByteArray cookie = ".youtube.com\tTRUE\t/\tTRUE\t0\tSID\tvalue\n";
    QTest::newRow("Netscape's header") << "# Netscape HTTP Cookie File\n" + cookie << true;
    QTest::newRow("the older header") << "# HTTP Cookie File\n" + cookie << true;
    // The CR before the line end must not spoil the match with the header.
    QTest::newRow("the header as an exporter writes it, CR LF")
        << "# Netscape HTTP Cookie File\r\n# https://curl.se/docs/http-cookies.html\r\n" + cookie
        << true;
    QTest::newRow("cookies without the header") << cookie << false;
    QTest::newRow("an export as JSON") << R"([{"domain": ".youtube.com"}])"_ba << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCookies::a_cookies_file_is_told_by_its_first_line()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cookies.txt"_s);
    QVERIFY(write_file(path, content));
    const QString problem = cookies_file_problem(path);
    // The helper returns the reason for refusing a file, and an empty text means it is taken.
    QCOMPARE(problem.isEmpty(), taken);
    // A file that can't be read has to give a reason as well and not pass for one without a
    // problem.
    QVERIFY(!cookies_file_problem(dir.filePath(u"missing.txt"_s)).isEmpty());
}

void TestCookies::the_log_names_the_source()
{
    // With neither a browser nor a file chosen there is nothing to log.
    QCOMPARE(cookies_source_line({}), QString());
    QCOMPARE(cookies_source_line({.cookies_browser = u"firefox"_s}), u"Cookies from Firefox"_s);
    // The path is shown with the platform's own separators, so the expected text is converted in
    // the same way.
    QCOMPARE(cookies_source_line({.cookies_file = u"/home/u/cookies.txt"_s}),
             u"Cookies from "_s + QDir::toNativeSeparators(u"/home/u/cookies.txt"_s));
}

QTEST_GUILESS_MAIN(TestCookies)
#include "test_cookies.moc"
