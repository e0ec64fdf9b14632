/*
 * Checks entry_format() against a table of type and quality pairs, each with the selector and
 * audio quality expected for it. Qt Test pairs the two slots by name: selector_data() fills the
 * table, then selector() runs once for each row and fetches the columns by name. Each run builds
 * its own RunChoices, so no state passes from row to row.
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
};

void TestFormatSelector::selector_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("audio_quality"); // "--audio-quality" value; none for video

    // yt-dlp tries the alternatives between slashes from left to right: m4a audio first, then mp3,
    // then whatever audio is best. The height cap is repeated in each, as a filter binds only to
    // the stream it follows.
    QTest::newRow("720p")
        << u"video"_s << u"720p"_s
        << u"bestvideo[height<=720]+bestaudio[ext=m4a]/bestvideo[height<=720]+bestaudio[ext=mp3]/bestvideo[height<=720]+bestaudio"_s
        << QString();
    QTest::newRow("1080p")
        << u"video"_s << u"1080p"_s
        << u"bestvideo[height<=1080]+bestaudio[ext=m4a]/bestvideo[height<=1080]+bestaudio[ext=mp3]/bestvideo[height<=1080]+bestaudio"_s
        << QString();
    QTest::newRow("240p")
        << u"video"_s << u"240p"_s
        << u"bestvideo[height<=240]+bestaudio[ext=m4a]/bestvideo[height<=240]+bestaudio[ext=mp3]/bestvideo[height<=240]+bestaudio"_s
        << QString();
    QTest::newRow("best video")
        << u"video"_s << u"Best Quality"_s
        << u"bestvideo+bestaudio[ext=m4a]/bestvideo+bestaudio[ext=mp3]/bestvideo+bestaudio"_s
        << QString();
    // A label that is neither the best one nor ends in "p" gets no height cap and no preferred
    // audio format.
    QTest::newRow("unknown video")
        << u"video"_s << u"4K"_s << u"bestvideo+bestaudio"_s << QString();
    QTest::newRow("height is not checked")
        << u"video"_s << u"abcp"_s
        << u"bestvideo[height<=abc]+bestaudio[ext=m4a]/bestvideo[height<=abc]+bestaudio[ext=mp3]/bestvideo[height<=abc]+bestaudio"_s
        << QString();
    // For yt-dlp, 0 is the best variable-bitrate quality, not a missing value.
    QTest::newRow("best audio") << u"audio"_s << u"Best Audio Quality"_s
                                << u"bestaudio[ext=m4a]/bestaudio[ext=mp3]/bestaudio"_s << u"0"_s;
    // The label's leading number serves twice: 320 becomes the cap abr<=320 and the bitrate 320K.
    // Plain bestaudio after the slash still finds a stream when none meets the cap.
    QTest::newRow("320") << u"audio"_s << u"320 kbps (High)"_s << u"bestaudio[abr<=320]/bestaudio"_s
                         << u"320K"_s;
    QTest::newRow("256") << u"audio"_s << u"256 kbps (Good)"_s << u"bestaudio[abr<=256]/bestaudio"_s
                         << u"256K"_s;
    QTest::newRow("192") << u"audio"_s << u"192 kbps (Standard)"_s
                         << u"bestaudio[abr<=192]/bestaudio"_s << u"192K"_s;
    QTest::newRow("128") << u"audio"_s << u"128 kbps (Lower)"_s
                         << u"bestaudio[abr<=128]/bestaudio"_s << u"128K"_s;
    QTest::newRow("unknown audio") << u"audio"_s << u"64 kbps"_s << u"bestaudio"_s << u"0"_s;
    // The audio quality is "0" on either path, so only the selector shows that the lower-case
    // label missed the match.
    QTest::newRow("best audio is an exact match")
        << u"audio"_s << u"best audio quality"_s << u"bestaudio"_s << u"0"_s;
}
void TestFormatSelector::selector()
{
    QFETCH(QString, type);
    QFETCH(QString, quality);
    QFETCH(QString, selector);
    QFETCH(QString, audio_quality);
    // The other type's quality is never taken.
    const bool audio = type == u"audio";
    // The unused field holds a valid quality rather than nothing, so a mix-up shows: the "320" row
    // would get height<=240 in its selector.
    const RunChoices choices{.type = download_type_from(type),
                             .video_quality = audio ? u"240p"_s : quality,
                             .audio_quality = audio ? quality : u"128 kbps (Lower)"_s};
    const EntryFormat format = entry_format(choices);
    QCOMPARE(format.selector, selector);
    QCOMPARE(format.audio_quality, audio_quality);
}

QTEST_GUILESS_MAIN(TestFormatSelector)
#include "test_format_selector.moc"
