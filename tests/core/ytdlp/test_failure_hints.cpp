#include "jobs/download_run.h"
#include "process/process_groups.h"
#include "tests/support/bounded_run.h"
#include "tests/support/fixture_file.h"
#include "tests/support/recording_host.h"
#include "tests/support/standin.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// After a failed entry, what to do about the known signs in the tool's output.
class TestFailureHints : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hints_data();
    void hints();
    void the_service_changed_data();
    void the_service_changed();
};

void TestFailureHints::hints_data()
{
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("current");         // the version check found the tool current
    QTest::addColumn<QStringList>("expected"); // the entry's outcome lines and hints, in order
    QTest::addColumn<QString>("cookies");      // the browser chosen, if any

    const QString failed = u"✗ Failed to download: "_s;
    const QString update = u"Hint: this is how an out-of-date yt-dlp fails"_s;
    const QString deno = u"Hint: yt-dlp needs a JavaScript runtime"_s;
    const QString sign_in = u"Hint: the video service wants a signed-in user"_s;
    const QString quality = u"Hint: the video has no stream at the chosen quality"_s;
    const QString cookies = u"Hint: the video service refused yt-dlp's requests"_s;
    // Where the tool may be too old, or the cookies missing: both, the tool's age first.
    const QString cookies_too = u"Hint: if a current yt-dlp is refused as well, the video "
                                u"service wants to know who asks: under \"Cookies from:\""_s;
    QTest::newRow("HTTP 403") << QStringList{u"hint403"_s} << false
                              << QStringList{failed, update, cookies_too} << QString();
    QTest::newRow("HTTP 403 with cookies")
        << QStringList{u"hint403"_s} << false << QStringList{failed, update} << u"firefox"_s;
    QTest::newRow("not a bot") << QStringList{u"hintbot"_s} << false
                               << QStringList{failed, update, sign_in} << QString();
    QTest::newRow("not a bot, a current tool")
        << QStringList{u"hintbot"_s} << true << QStringList{failed, sign_in} << QString();
    QTest::newRow("two signs in one entry")
        << QStringList{u"hintjs"_s} << false << QStringList{failed, deno, update} << QString();
    QTest::newRow("each hint once a run")
        << QStringList{u"hint403"_s, u"hintjs"_s, u"hint403"_s} << false
        << QStringList{failed, update, cookies_too, failed, deno, failed} << QString();
    QTest::newRow("a full disk, its error straight after a progress line")
        << QStringList{u"diskfull"_s} << true
        << QStringList{failed, u"Hint: the disk is full: free some space in %1. Unfinished "
                               u"downloads take space in its hidden folder %1/.velsamo-partial; "
                               u"you may delete that folder while no download runs."_s.arg(
                                   scratch_folder())}
        << QString();
    QTest::newRow("unknown output")
        << QStringList{u"fail"_s} << false << QStringList{failed} << QString();
    QTest::newRow("a challenge not solved")
        << QStringList{u"hintchallenge"_s} << true
        << QStringList{failed, u"Hint: yt-dlp could not solve the video service's challenges"_s,
                       quality}
        << QString();
    QTest::newRow("a sign in an entry that succeeds")
        << QStringList{u"hintnsig"_s, u"fail"_s} << false
        << QStringList{u"✓ Successfully downloaded: "_s, failed} << QString();
    QTest::newRow("no such quality, version unknown or old")
        << QStringList{u"hintformat"_s} << false << QStringList{failed, update} << QString();
    QTest::newRow("no such quality from a current tool")
        << QStringList{u"hintformat"_s} << true << QStringList{failed, quality} << QString();
    // A current tool is refused for want of cookies.
    QTest::newRow("a current tool's 403, and deno")
        << QStringList{u"hint403"_s, u"hintjs"_s} << true
        << QStringList{failed, cookies, failed, deno, quality} << QString();
    QTest::newRow("cookies rotated away")
        << QStringList{u"hintexpired"_s} << true
        << QStringList{failed, u"Hint: the video service no longer takes these cookies"_s, sign_in}
        << QString();
    QTest::newRow("a Chromium browser's cookies on Windows")
        << QStringList{u"hintdpapi"_s} << true
        << QStringList{failed, u"Hint: yt-dlp can't read this browser's cookies"_s} << QString();
    QTest::newRow("no key from the keyring")
        << QStringList{u"hintkeyring"_s} << true
        << QStringList{failed, u"Hint: yt-dlp can't read this browser's cookies"_s, sign_in}
        << QString();
    QTest::newRow("a running browser's database")
        << QStringList{u"hintlocked"_s} << true
        << QStringList{failed, u"Hint: the browser keeps its cookies locked while it runs"_s}
        << QString();
    QTest::newRow("no profile of the browser")
        << QStringList{u"hintnoprofile"_s} << true
        << QStringList{failed, u"Hint: the browser chosen under \"Cookies from:\" has no profile"_s}
        << QString();
}

void TestFailureHints::hints()
{
    QFETCH(QStringList, modes);
    QFETCH(bool, current);
    QFETCH(QStringList, expected);
    QFETCH(QString, cookies);
    // A mode again is another link to it: the run passes over a link it repeats.
    QStringList urls;
    for (qsizetype i = 0; i < modes.size(); ++i)
        urls.append(modes.first(i).contains(modes[i]) ? standin_url(modes[i], int(i))
                                                      : standin_url(modes[i]));
    RecordingHost host;
    ProcessGroups groups;
    VERIFY_ENDS_WITHIN(
        run_limit_ms,
        host.outcome = core::_download_videos(
                           host, groups,
                           {.urls = urls,
                            .invocation = {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL),
                                                     .known_current = current},
                                           .choices = {.folder = scratch_folder(),
                                                       .cookies_browser = cookies}}})
                           .outcome);

    QStringList seen;
    for (const QString &line : host.lines)
        if (line.startsWith(u"✗"_s) || line.startsWith(u"✓"_s) || line.startsWith(u"Hint:"_s))
            seen.append(line);
    QCOMPARE(seen.size(), expected.size());
    // The failed row says why, from the error on, wherever in its line it stood.
    for (const RecordingHost::State &change : host.entry_states)
        if (change.state == EntryState::failed)
            QVERIFY2(change.detail.startsWith(u"ERROR:"_s), qPrintable(change.detail));
    for (qsizetype i = 0; i < seen.size(); ++i)
        QVERIFY2(seen[i].startsWith(expected[i]), qPrintable(seen[i]));
}

// What the releases printed when the video service had changed under them (the stand-in
// plays their transcripts), and failures of other kinds: what the hints say and the notice
// offers, by the yt-dlp in use.
void TestFailureHints::the_service_changed_data()
{
    QTest::addColumn<QString>("scenario"); // a transcript the stand-in plays
    QTest::addColumn<QString>("release");  // whose words
    QTest::addColumn<QString>("in_use");   // the version the check found
    QTest::addColumn<bool>("current");     // the check found it current, with its runtime
    QTest::addColumn<int>("offer");        // ToolOffer
    QTest::addColumn<QString>("hint");     // within a hint; empty: no hint of the kind

    const QString newest = u"2026.08.19"_s;
    const QString old = u"2023.03.04"_s;
    // A release 9 days old and a nightly build, current; a release 120 days old.
    const QString release = u"2026.12.08"_s;
    const QString nightly = u"2026.12.16.232512"_s;
    const QString aged = u"2026.08.19"_s;
    const QString changed = u"Hint: yt-dlp 2026.12.08 is a recent stable release, and it could "
                            u"not read this video: the video service has changed. Fixes reach "
                            u"yt-dlp's nightly builds first"_s;
    const QString changed_under_nightly =
        u"Hint: yt-dlp 2026.12.16.232512, nightly build, could not read this video"_s;
    const QString update = u"Hint: this is how an out-of-date yt-dlp fails"_s;
    const int nightly_offer = int(ToolOffer::nightly);
    const int current_offer = int(ToolOffer::current);
    const int none = int(ToolOffer::none);

    struct Sign {
        const char *scenario;
        QString release;
        QString old_tool_hint; // what an out-of-date release is told
    };
    const Sign signs[] = {
        // "Failed to extract any player response", "unable to extract … player response"
        {"service-no-player", newest, update},
        {"service-no-player", old, update},
        // "n challenge solving failed", "Signature solving failed"
        {"service-challenge", newest,
         u"Hint: yt-dlp could not solve the video service's challenges"_s},
        // "Signature extraction failed"
        {"service-challenge", old, update},
        // "HTTP Error 403" for every format
        {"service-forbidden", newest, update},
        {"service-forbidden", old, update},
        // "Only images are available for download"
        {"service-images", newest, update},
    };
    for (const Sign &sign : signs) {
        const auto row = [&](const char *tool) -> QTestData & {
            return QTest::addRow("%s (%s's words), %s", sign.scenario, qPrintable(sign.release),
                                 tool)
                   << QString::fromLatin1(sign.scenario) << sign.release;
        };
        row("a current release") << release << true << nightly_offer << changed;
        row("an out-of-date release") << aged << false << current_offer << sign.old_tool_hint;
        row("a current nightly build") << nightly << true << current_offer << changed_under_nightly;
    }
    // A current release refused every format: the cookies first, then the nightly.
    QTest::newRow("service-forbidden, a current release's cookies")
        << u"service-forbidden"_s << newest << release << true << nightly_offer
        << u"Hint: the video service refused yt-dlp's requests. Under \"Cookies from:\""_s;
    // Failures of other kinds: no nightly, nor the service blamed.
    for (const char *other : {"service-private", "service-bot-check", "full-disk"}) {
        for (const QString &words : {newest, old})
            QTest::addRow("%s (%s's words), a current release", other, qPrintable(words))
                << QString::fromLatin1(other) << words << release << true << none << QString();
    }
}

void TestFailureHints::the_service_changed()
{
    QFETCH(QString, scenario);
    QFETCH(QString, release);
    QFETCH(QString, in_use);
    QFETCH(bool, current);
    QFETCH(int, offer);
    QFETCH(QString, hint);
    qputenv("STANDIN_RELEASE", release.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("STANDIN_RELEASE"); });
    RecordingHost host;
    ProcessGroups groups;
    JobResult<ToolOffer> ran;
    VERIFY_ENDS_WITHIN(run_limit_ms,
                       ran = core::_download_videos(
                           host, groups,
                           {.urls = {standin_url(scenario)},
                            .invocation = {.tools = {.yt_dlp_path = QStringLiteral(STANDIN_TOOL),
                                                     .yt_dlp_version = in_use,
                                                     .known_current = current},
                                           .choices = {.folder = scratch_folder()}}}));
    const QString log = host.lines.join(u'\n');
    QCOMPARE(ran.outcome, JobOutcome::failed);
    QVERIFY2(host.lines.contains(u"✗ Failed to download: "_s + standin_url(scenario)),
             qPrintable(log));
    QCOMPARE(int(ran.value), offer);
    QStringList hints;
    for (const QString &line : host.lines)
        if (line.startsWith(u"Hint:"_s))
            hints.append(line);
    if (!hint.isEmpty())
        QVERIFY2(std::any_of(hints.cbegin(), hints.cend(),
                             [&](const QString &given) { return given.startsWith(hint); }),
                 qPrintable(log));
    // A hint names the nightly exactly when the notice offers it; none blames the service for
    // a failure of another kind.
    const auto said = [&hints](const QString &words) {
        return std::any_of(hints.cbegin(), hints.cend(),
                           [&](const QString &given) { return given.contains(words); });
    };
    QCOMPARE(said(u"\"Get the nightly yt-dlp\""_s), offer == int(ToolOffer::nightly));
    QCOMPARE(said(u"the video service has changed"_s), current && offer != int(ToolOffer::none));
    // Only images: another quality has no stream either.
    if (scenario == u"service-images" && current)
        QVERIFY2(!log.contains(u"no stream at the chosen quality"_s), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestFailureHints)
#include "test_failure_hints.moc"
