#include "ytdlp/tool_output.h"
#include "ytdlp/tool_version.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Whether the yt-dlp in use is current enough to work.
class TestToolVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void the_rule_data();
    void the_rule();
    void the_build_data();
    void the_build();
};

namespace {
const QDate today(2026, 12, 16);
}

void TestToolVersion::the_rule_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("runtime");    // a deno at hand
    QTest::addColumn<QString>("warning"); // empty: none; else a part of it

    QTest::newRow("today") << u"2026.12.16\n"_s << true << QString();
    QTest::newRow("89 days old") << today.addDays(-89).toString(u"yyyy.MM.dd"_s) << true
                                 << QString();
    QTest::newRow("90 days old") << today.addDays(-90).toString(u"yyyy.MM.dd"_s) << true
                                 << QString();
    QTest::newRow("91 days old") << today.addDays(-91).toString(u"yyyy.MM.dd"_s) << true
                                 << u"Warning: yt-dlp 2026.09.16 is 91 days old"_s;
    QTest::newRow("Debian 12's") << u"2023.03.04"_s << true
                                 << u"Warning: yt-dlp 2023.03.04 is 1383 days old"_s;
    QTest::newRow("current nightly") << u"2026.12.01.232541"_s << true << QString();
    QTest::newRow("old nightly")
        << u"2026.08.19.232541"_s << true
        << u"Warning: yt-dlp 2026.08.19.232541, nightly build, is 119 days old"_s;
    QTest::newRow("garbage") << u"Usage: foo [OPTIONS]"_s << true
                             << u"Warning: yt-dlp answered no version (\"Usage: foo [OPTIONS]\")"_s;
    QTest::newRow("empty") << QString() << true << u"Warning: yt-dlp answered no version (\"\")"_s;
    QTest::newRow("no such day") << u"2023.02.30"_s << true << u"answered no version"_s;
    // Since 2025.11.12 yt-dlp needs deno for the video service: a current one without it is
    // warned of; an old one's age says more.
    QTest::newRow("current, no runtime")
        << u"2026.12.16"_s << false << u"Warning: yt-dlp 2026.12.16 needs a JavaScript runtime"_s;
    QTest::newRow("Debian 12's, no runtime")
        << u"2023.03.04"_s << false << u"Warning: yt-dlp 2023.03.04 is 1383 days old"_s;
}

void TestToolVersion::the_rule()
{
    QFETCH(QString, answer);
    QFETCH(bool, runtime);
    QFETCH(QString, warning);
    const QString said = version_warning(answer, today, runtime);
    if (warning.isEmpty()) {
        QCOMPARE(said, QString());
    } else {
        QVERIFY2(said.startsWith(u"Warning: "_s) && said.contains(warning), qPrintable(said));
        QVERIFY(said.contains(u"Getting a current yt-dlp"_s));
    }
}

// Which build answered, how the log names it, and which of two was built later.
void TestToolVersion::the_build_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("channel"); // YtDlpChannel; -1: no version
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("earlier"); // a version built before it, of its kind

    QTest::newRow("a release") << u"2026.12.08"_s << int(YtDlpChannel::stable)
                               << u"yt-dlp 2026.12.08"_s << u"2026.12.07"_s;
    // yt-dlp's own workflows tag a second release of a day so (2022.08.18.36).
    QTest::newRow("a release's revision") << u"2022.08.18.36"_s << int(YtDlpChannel::stable)
                                          << u"yt-dlp 2022.08.18.36"_s << u"2022.08.18"_s;
    QTest::newRow("a nightly build")
        << u"2026.12.16.232512"_s << int(YtDlpChannel::nightly)
        << u"yt-dlp 2026.12.16.232512, nightly build"_s << u"2026.12.16.002512"_s;
    QTest::newRow("no version") << u"2026.12.16.2325121"_s << -1 << u"yt-dlp 2026.12.16.2325121"_s
                                << QString();
}

void TestToolVersion::the_build()
{
    QFETCH(QString, version);
    QFETCH(int, channel);
    QFETCH(QString, named);
    QFETCH(QString, earlier);
    QCOMPARE(int(yt_dlp_channel_of(version).value_or(YtDlpChannel(-1))), channel);
    QCOMPARE(yt_dlp_named(version), named);
    if (earlier.isEmpty())
        return;
    QVERIFY(built_after(version, earlier));
    QVERIFY(!built_after(earlier, version));
    QVERIFY(!built_after(version, version));
}

QTEST_GUILESS_MAIN(TestToolVersion)
#include "test_tool_version.moc"
