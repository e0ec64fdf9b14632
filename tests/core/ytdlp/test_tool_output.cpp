#include "process/line_reader.h"
#include "tests/support/standin.h"
#include "tests/support/transcripts.h"
#include "ytdlp/download_arguments.h"
#include "ytdlp/result_record.h"
#include "ytdlp/tool_output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList releases{u"2023.03.04"_s, u"2026.08.19"_s};

// What the program took from a transcript, in a form a table can state.
struct Read {
    int percents = 0;
    bool percents_in_range = true;
    QStringList items;  // "2 of 3"
    QStringList errors; // up to the first colon after the extractor: "ERROR: [generic] missing"
    QSet<FailureSign> signs;
    QStringList misread;       // progress lines not read as such, and the other way round
    int quiet = 0;             // lines of the program's renaming rules, kept out of the log
    QStringList shown_instead; // as the log shows a line that is not shown as it is
    QStringList passed_over;   // the titles of videos the program's filter passed over
};

Read read_all(const QStringList &lines)
{
    // How a progress line of either release looks, and nothing else does.
    static const QRegularExpression progress(u"^\\[download\\] +\\d+(\\.\\d+)?% of .* ETA "_s);
    Read read;
    for (const QString &line : lines) {
        const OutputLine said = read_output_line(line);
        if (said.quiet) {
            ++read.quiet;
            continue;
        }
        if (said.percent.has_value() != progress.match(line).hasMatch())
            read.misread.append(line);
        if (said.percent) {
            ++read.percents;
            read.percents_in_range =
                read.percents_in_range && *said.percent >= 0 && *said.percent <= 100;
        }
        if (said.passed_over)
            read.passed_over.append(*said.passed_over);
        if (said.item)
            read.items.append(u"%1 of %2"_s.arg(said.item->position).arg(said.item->size));
        if (!said.error.isEmpty())
            read.errors.append(said.error.section(u':', 0, 1));
        for (const FailureSign sign : said.signs)
            read.signs.insert(sign);
        if (said.shown_instead)
            read.shown_instead.append(*said.shown_instead);
    }
    return read;
}

// A line with its numbers and runs of spaces made alike, up to what the reader takes from
// it: two lines of one skeleton are read alike.
QString skeleton(const QString &line)
{
    static const QRegularExpression digits(u"\\d+"_s);
    static const QRegularExpression spaces(u"\\s+"_s);
    static const QRegularExpression error_form(u"^(ERROR: \\[[^\\]]+\\] [^ :]+:).*"_s);
    QString shape = QString(line).replace(digits, u"9"_s).replace(spaces, u" "_s);
    const OutputLine said = read_output_line(line);
    if (said.percent)
        return shape.left(shape.indexOf(u'%') + 1) + u" … ETA"_s;
    if (!said.error.isEmpty()) {
        const QRegularExpressionMatch match = error_form.match(said.error);
        return match.hasMatch() ? u"ERROR: [extractor] id:"_s : said.error;
    }
    return shape;
}

// What the program reads from a line at all.
bool carries_meaning(const QString &line)
{
    const OutputLine said = read_output_line(line);
    return said.percent || said.item || !said.error.isEmpty();
}

} // namespace

// What the program reads in yt-dlp's output: the percentage scan, then what each real
// release printed for the program's own arguments, line by line, and the stand-in's lines
// against theirs.
class TestToolOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void percent_data();
    void percent();
    void reads_what_each_release_prints_data();
    void reads_what_each_release_prints();
    void the_stand_in_speaks_as_the_real_tool();
};

void TestToolOutput::percent_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("percent"); // -1: no percentage

    QTest::newRow("progress") << u"[download]  42.7% of ~ 1.00MiB at 1.00MiB/s ETA 00:01"_s << 42.7;
    QTest::newRow("whole number") << u"[download] 100% of 5MiB ETA 00:00"_s << 100.0;
    QTest::newRow("first of two") << u"12.5% then 80% ETA"_s << 12.5;
    QTest::newRow("number before a dot run") << u"1.5.3% ETA"_s << 5.3;
    QTest::newRow("closing line has no ETA") << u"[download] 100% of 1.00MiB in 00:00:00"_s << -1.0;
    QTest::newRow("space before %") << u"[download] 50 % ETA 00:01"_s << -1.0;
    QTest::newRow("lower-case eta") << u"[download] 50% eta 00:01"_s << -1.0;
    QTest::newRow("ETA but no %") << u"ETA soon"_s << -1.0;
    QTest::newRow("non-ASCII digits are not numbers") << u"٥٠% ETA"_s << -1.0;
    QTest::newRow("trailing dot") << u"7.% ETA"_s << -1.0;
}
void TestToolOutput::percent()
{
    QFETCH(QString, line);
    QFETCH(double, percent);
    QCOMPARE(progress_percent(line).value_or(-1.0), percent);
}

void TestToolOutput::reads_what_each_release_prints_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("progress");             // percentages along the way
    QTest::addColumn<QStringList>("items");         // the playlist's videos, as they start
    QTest::addColumn<QStringList>("errors");        // each error line, to its message
    QTest::addColumn<QList<int>>("signs");          // FailureSign
    QTest::addColumn<QStringList>("results");       // the record's, names only
    QTest::addColumn<QString>("input");             // the last video's conversion input, its name
    QTest::addColumn<QStringList>("shown_instead"); // lines the log shows otherwise, as it does

    for (const QString &release : releases) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, qPrintable(release))
                   << release << QString::fromLatin1(name);
        };
        row("merge") << true << QStringList() << QStringList() << QList<int>()
                     << QStringList{u"manifest [manifest].mp4"_s} << u"manifest [manifest].mp4"_s
                     << QStringList();
        // Passed over: its result is in the folder.
        row("already-there") << false << QStringList() << QStringList() << QList<int>()
                             << QStringList() << QString() << QStringList();
        row("conversion") << true << QStringList() << QStringList() << QList<int>()
                          << QStringList{u"manifest [manifest].mp4"_s}
                          << u"manifest [manifest].mkv"_s << QStringList();
        row("audio") << true << QStringList() << QStringList() << QList<int>()
                     << QStringList{u"manifest [manifest].mp3"_s} << u"manifest [manifest].m4a"_s
                     << QStringList();
        // The second is a video file with no audio stream to choose.
        row("playlist") << true << QStringList{u"1 of 3"_s, u"2 of 3"_s, u"3 of 3"_s}
                        << QStringList{u"ERROR: [html5] list-2"_s}
                        << QList<int>{int(FailureSign::format_unavailable)}
                        << QStringList{u"A list (1) [list-1].mp3"_s, u"A list (3) [list-3].mp3"_s}
                        << u"A list (3) [list-3].m4a"_s << QStringList();
        row("failure") << false << QStringList() << QStringList{u"ERROR: [generic] "_s}
                       << QList<int>() << QStringList() << QString() << QStringList();
        const bool old = release == u"2023.03.04";
        row("full-disk") << true << QStringList()
                         << QStringList{u"ERROR: unable to write data"_s,
                                        u"ERROR: fragment 2 not found"_s,
                                        old ? u"ERROR: unable to download video data"_s
                                            : u"ERROR: Unable to download video"_s}
                         << QList<int>{int(FailureSign::disk_full)} << QStringList() << QString()
                         << QStringList();
        // The video service changed under the tool: what each release says of it.
        const QString youtube = u"ERROR: [youtube] "_s;
        row("service-no-player") << false << QStringList() << QStringList{youtube}
                                 << (old ? QList<int>{int(FailureSign::unable_to_extract)}
                                         : QList<int>{int(FailureSign::unable_to_extract),
                                                      int(FailureSign::no_player_response)})
                                 << QStringList() << QString() << QStringList();
        row("service-challenge") << false << QStringList() << QStringList{youtube}
                                 << QList<int>{int(old ? FailureSign::signature_failed
                                                       : FailureSign::challenge_failed)}
                                 << QStringList() << QString() << QStringList();
        // The old release's error line ends at a CR: what it says follows on the next.
        row("service-forbidden") << false << QStringList()
                                 << (old ? QStringList{u"ERROR:"_s,
                                                       u"ERROR: fragment 1 not found"_s,
                                                       u"ERROR:"_s,
                                                       u"ERROR: fragment 1 not found"_s}
                                         : QStringList{u"ERROR: unable to download video data"_s})
                                 << QList<int>{int(FailureSign::http_forbidden)} << QStringList()
                                 << QString() << QStringList();
        row("service-images") << false << QStringList() << QStringList{youtube}
                              << QList<int>{int(FailureSign::only_images),
                                            int(FailureSign::format_unavailable)}
                              << QStringList() << QString() << QStringList();
        // Failures of other kinds.
        row("service-private") << false << QStringList() << QStringList{youtube} << QList<int>()
                               << QStringList() << QString() << QStringList();
        row("service-bot-check") << false << QStringList() << QStringList{youtube}
                                 << QList<int>{int(FailureSign::sign_in)} << QStringList()
                                 << QString() << QStringList();
        // The skipped line, the cookie's value in it, is shown without it.
        row("skipped-cookies") << true << QStringList() << QStringList()
                               << QList<int>{int(FailureSign::cookie_entry_skipped)}
                               << QStringList{u"manifest [manifest].mp4"_s}
                               << u"manifest [manifest].mp4"_s
                               << QStringList{u"WARNING: skipping cookie file entry due to "
                                              u"invalid length 1"_s};
    }
}

void TestToolOutput::reads_what_each_release_prints()
{
    QFETCH(QString, release);
    QFETCH(QString, name);
    QFETCH(bool, progress);
    QFETCH(QStringList, items);
    QFETCH(QStringList, errors);
    QFETCH(QList<int>, signs);
    QFETCH(QStringList, results);
    QFETCH(QString, input);
    QFETCH(QStringList, shown_instead);

    const QByteArray output = transcript(release, name + u".out"_s);
    QVERIFY2(!output.isEmpty(), "no transcript: scripts/record-transcripts makes them");
    const Read read = read_all(lines_of(output));
    QVERIFY2(read.misread.isEmpty(), qPrintable(read.misread.join(u'\n')));
    QCOMPARE(read.percents > 0, progress);
    QVERIFY(read.percents_in_range);
    QCOMPARE(read.items, items);
    QCOMPARE(read.passed_over,
             name == u"already-there" ? QStringList{u"manifest"_s} : QStringList());
    QCOMPARE(read.errors.size(), errors.size());
    for (qsizetype i = 0; i < errors.size(); ++i)
        QVERIFY2(read.errors[i].startsWith(errors[i]), qPrintable(read.errors[i]));
    QSet<FailureSign> expected_signs;
    for (const int sign : signs)
        expected_signs.insert(FailureSign(sign));
    QCOMPARE(read.signs, expected_signs);
    QCOMPARE(read.shown_instead, shown_instead);

    // The record beside it, which names the files.
    QTemporaryDir dir;
    QFile::copy(QFINDTESTDATA(u"transcripts/%1/%2.record.jsonl"_s.arg(release, name)),
                dir.filePath(u"record"_s));
    ResultRecord record(dir.filePath(u"record"_s));
    record.read_more();
    // Each video that got as far as its name printed what the renaming rules did.
    QCOMPARE(read.quiet > 0, !record.videos().isEmpty());
    QStringList named;
    for (const ResultRecord::Video &video : record.videos())
        if (!video.result.isEmpty())
            named.append(QFileInfo(video.result).fileName());
    QCOMPARE(named, results);
    if (!input.isEmpty())
        QCOMPARE(QFileInfo(record.videos().last().input).fileName(), input);
}

void TestToolOutput::the_stand_in_speaks_as_the_real_tool()
{
    // Every line either release printed that means something to the program, by skeleton.
    QSet<QString> real;
    for (const QString &release : releases) {
        const QDir folder(QFINDTESTDATA(u"transcripts/"_s + release));
        for (const QString &name : folder.entryList({u"*.out"_s}, QDir::Files)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QString &line : lines_of(file.readAll()))
                if (carries_meaning(line))
                    real.insert(skeleton(line));
        }
    }
    QVERIFY(!real.isEmpty());

    // The stand-in's modes that play a real run, with the program's own arguments.
    QTemporaryDir dir;
    for (const QString &mode :
         {u"ok"_s, u"playlist"_s, u"fail"_s, u"retried"_s, u"hint403"_s, u"hintformat"_s}) {
        QProcess standin;
        standin.setProcessChannelMode(QProcess::MergedChannels);
        standin.start(QStringLiteral(STANDIN_TOOL),
                      download_arguments({.choices = {.folder = dir.path()}},
                                         {.format_selector = u"b"_s,
                                          .url = standin_url(mode),
                                          .record_file = dir.filePath(mode + u".jsonl"_s)}));
        QVERIFY(standin.waitForFinished(10000));
        QStringList unlike;
        for (const QString &line : lines_of(standin.readAll()))
            if (carries_meaning(line) && !real.contains(skeleton(line)))
                unlike.append(line + u"   ("_s + skeleton(line) + u")"_s);
        QVERIFY2(unlike.isEmpty(),
                 qPrintable(mode + u": no real line reads like\n"_s + unlike.join(u'\n')));
    }
}

QTEST_GUILESS_MAIN(TestToolOutput)
#include "test_tool_output.moc"
