#include "ytdlp/download_arguments.h"
#include "ytdlp/invocation.h"
#include "ytdlp/playlist_listing.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Every invocation of yt-dlp starts from one list, so that an option added there reaches
// the download, the listing and the version check alike; the form's choices reach the
// download and the listing, and the version check runs with the tools alone.
class TestInvocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_invocation_starts_alike_data();
    void every_invocation_starts_alike();
};

void TestInvocation::every_invocation_starts_alike_data()
{
    QTest::addColumn<ToolsInUse>("tools");
    QTest::addColumn<RunChoices>("choices");
    QTest::addColumn<QStringList>("start");         // what each invocation begins with
    QTest::addColumn<QStringList>("version_start"); // what the version check begins with

    const QStringList runtime{u"--ignore-config"_s, u"--no-update"_s, u"--js-runtimes"_s,
                              u"deno:/p/deno"_s};
    const QStringList plain{u"--ignore-config"_s, u"--no-update"_s};
    QTest::newRow("a release that takes a runtime, with one")
        << ToolsInUse{.yt_dlp_version = u"2026.08.19"_s, .deno_path = u"/p/deno"_s} << RunChoices{}
        << runtime << runtime;
    QTest::newRow("the first release that takes one")
        << ToolsInUse{.yt_dlp_version = u"2025.11.12"_s, .deno_path = u"/p/deno"_s} << RunChoices{}
        << runtime << runtime;
    // It would stop at an option it doesn't know.
    QTest::newRow("a release before it")
        << ToolsInUse{.yt_dlp_version = u"2025.10.22"_s, .deno_path = u"/p/deno"_s} << RunChoices{}
        << plain << plain;
    QTest::newRow("the version not known")
        << ToolsInUse{.deno_path = u"/p/deno"_s} << RunChoices{} << plain << plain;
    QTest::newRow("no deno of the program's")
        << ToolsInUse{.yt_dlp_version = u"2026.08.19"_s} << RunChoices{} << plain << plain;
    const ToolsInUse current{.yt_dlp_version = u"2026.08.19"_s};
    QTest::newRow("cookies from a browser")
        << current << RunChoices{.cookies_browser = u"firefox"_s}
        << (plain + QStringList{u"--cookies-from-browser"_s, u"firefox"_s}) << plain;
    QTest::newRow("a cookies file")
        << current << RunChoices{.cookies_file = u"/run/cookies.txt"_s}
        << (plain + QStringList{u"--cookies"_s, u"/run/cookies.txt"_s}) << plain;
}

void TestInvocation::every_invocation_starts_alike()
{
    QFETCH(ToolsInUse, tools);
    QFETCH(RunChoices, choices);
    QFETCH(QStringList, start);
    QFETCH(QStringList, version_start);
    choices.folder = u"/d"_s;
    const Invocation invocation{.tools = tools, .choices = choices};
    QCOMPARE(invocation_arguments(invocation), start);
    QCOMPARE(version_arguments(tools), version_start + QStringList{u"--version"_s});
    const QStringList listing = start + QStringList{u"-F"_s, u"--"_s, u"https://u"_s};
    QCOMPARE(listing_arguments(invocation, u"https://u"_s), listing);
    const QStringList playlist = playlist_listing_arguments(invocation, u"https://u"_s);
    QCOMPARE(playlist.mid(0, start.size()), start);
    QCOMPARE(playlist.mid(playlist.size() - 2), (QStringList{u"--"_s, u"https://u"_s}));
    const QStringList download = download_arguments(invocation, {.url = u"https://u"_s});
    QCOMPARE(download.mid(0, start.size()), start);
    // Said once, at the start.
    QCOMPARE(download.count(u"--ignore-config"_s), 1);
    QCOMPARE(download.count(u"--js-runtimes"_s), start.count(u"--js-runtimes"_s));
}

QTEST_GUILESS_MAIN(TestInvocation)
#include "test_invocation.moc"
