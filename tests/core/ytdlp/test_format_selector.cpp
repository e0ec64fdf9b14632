/*
 * Checks how a type and a quality become the format selector and the audio quality that an entry
 * carries. Each data row pairs one choice with the exact strings expected, and the row's test runs
 * it through entry_format() with a decoy quality for the other type. A separate test sets an audio
 * language and compares the result with the same choices without one, so it needs no selector
 * written out.
 */
#include "ytdlp/format_selector.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The "-f" selector and the audio quality for every type and quality choice, as an entry takes
// them.
class TestFormatSelector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selector_data();
    void selector();
    void the_audio_language_is_tried_first();
};

void TestFormatSelector::selector_data()
{
    QTest::addColumn<DownloadType>("type");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("audio_quality"); // "--audio-quality" value; none for video

    // One arg() call fills every %1, so the height lands in all three alternatives: 720 gives
    // bestvideo[height<=720] before each slash and after the last.
    for (const int height : {1080, 720, 480, 360, 240})
        QTest::addRow("%dp", height)
            << DownloadType::video << height
            << u"bestvideo[height<=%1]+bestaudio[ext=m4a]/bestvideo[height<=%1]+bestaudio[ext=mp3]/bestvideo[height<=%1]+bestaudio"_s
                   .arg(height)
            << QString();
    // With best_quality the height filter is left out altogether, not set to some large number.
    QTest::newRow("best video")
        << DownloadType::video << best_quality
        << u"bestvideo+bestaudio[ext=m4a]/bestvideo+bestaudio[ext=mp3]/bestvideo+bestaudio"_s
        << QString();
    QTest::newRow("best audio") << DownloadType::audio << best_quality
                                << u"bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio"_s << u"0"_s;
    // A bitrate row falls back to plain bestaudio, so a video without a track at or below 320
    // still gets its sound.
    QTest::newRow("320") << DownloadType::audio << 320 << u"bestaudio[abr<=320]/bestaudio"_s
                         << u"320K"_s;
    QTest::newRow("256") << DownloadType::audio << 256 << u"bestaudio[abr<=256]/bestaudio"_s
                         << u"256K"_s;
    QTest::newRow("192") << DownloadType::audio << 192 << u"bestaudio[abr<=192]/bestaudio"_s
                         << u"192K"_s;
    QTest::newRow("128") << DownloadType::audio << 128 << u"bestaudio[abr<=128]/bestaudio"_s
                         << u"128K"_s;
}

void TestFormatSelector::selector()
{
    QFETCH(DownloadType, type);
    QFETCH(int, quality);
    QFETCH(QString, selector);
    QFETCH(QString, audio_quality);
    const bool audio = type == DownloadType::audio;
    // The quality is one the form offers for the type.
    QList<int> offered;
    for (const Choice<int> &choice : audio ? audio_qualities() : video_qualities())
        offered.append(choice.value);
    // Guards the table itself: a row whose quality the form no longer offers fails here, before
    // its selector is compared.
    QVERIFY(offered.contains(quality));
    // The other type's quality is never taken.
    const RunChoices choices{.type = type,
                             .video_quality = audio ? 240 : quality,
                             .audio_quality = audio ? quality : 128};
    const EntryFormat format = entry_format(choices);
    QCOMPARE(format.selector, selector);
    QCOMPARE(format.audio_quality, audio_quality);
}

void TestFormatSelector::the_audio_language_is_tried_first()
{
    // Before every fallback the quality's selector has: those follow as they are.
    for (const DownloadType type : {DownloadType::video, DownloadType::audio}) {
        const RunChoices choices{
            .type = type, .video_quality = 720, .audio_quality = 192, .audio_language = u"de"_s};
        const EntryFormat format = entry_format(choices);
        RunChoices original = choices;
        // With the language cleared, the same choices give the selector that must follow the
        // language's own alternative.
        original.audio_language.clear();
        const QString fallback = entry_format(original).selector;
        // section() takes the text before the first slash. For audio at 192 that is
        // bestaudio[abr<=192], so the selector must begin with bestaudio[abr<=192][language=de]/.
        QVERIFY(format.selector.startsWith(fallback.section(u'/', 0, 0) + u"[language=de]/"_s));
        QVERIFY(format.selector.endsWith(u'/' + fallback));
        QCOMPARE(format.audio_language, u"de"_s);
        QCOMPARE(entry_format(original).audio_language, QString());
    }
}

QTEST_GUILESS_MAIN(TestFormatSelector)
#include "test_format_selector.moc"
