#include "jobs/progress_log.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The progress lines a download's log keeps: about one a second, and the last before any
// other line.
class TestProgressLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void about_one_a_second_and_the_last();
};

void TestProgressLog::about_one_a_second_and_the_last()
{
    ProgressLog log;
    QStringList shown;
    const auto progress = [&](const QString &line, qint64 now) {
        if (log.shows(line, now))
            shown.append(line);
    };
    const auto other = [&](const QString &line) {
        if (const std::optional<QString> held = log.take_held())
            shown.append(*held);
        shown.append(line);
    };
    // A stream of a line each 100 ms: the first, one a second, the last before the next line.
    for (int ms = 0; ms <= 2500; ms += 100)
        progress(u"%1 ms"_s.arg(ms), ms);
    other(u"next stream"_s);
    // The next stream's first line, though within the second.
    progress(u"again"_s, 2550);
    other(u"done"_s);
    QCOMPARE(shown, (QStringList{u"0 ms"_s, u"1000 ms"_s, u"2000 ms"_s, u"2500 ms"_s,
                                 u"next stream"_s, u"again"_s, u"done"_s}));
    QCOMPARE(log.take_held(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestProgressLog)
#include "test_progress_log.moc"
