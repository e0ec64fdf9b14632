#include "urls/url_check.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The two functions are tested apart: a playlist link is accepted by the first and gives no id in
// the second.
class TestUrlCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data();
    void check();
    void accepted_beginning_stays_accepted();
    void video_id_data();
    void video_id();
};

void TestUrlCheck::check_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("watch https www") << u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_s << true;
    QTest::newRow("watch http") << u"http://youtube.com/watch?v=abc"_s << true;
    QTest::newRow("no scheme, www") << u"www.youtube.com/watch?v=abc"_s << true;
    QTest::newRow("bare domain") << u"youtube.com/watch?v=abc"_s << true;
    QTest::newRow("short link") << u"https://youtu.be/dQw4w9WgXcQ"_s << true;
    QTest::newRow("short link www") << u"www.youtu.be/x"_s << true;
    QTest::newRow("playlist") << u"https://www.youtube.com/playlist?list=PL_x-1"_s << true;
    QTest::newRow("more parameters") << u"https://youtube.com/watch?v=abc&list=PL1&t=3"_s << true;
    // The check stops caring once an id has begun, so the note is accepted along with the link.
    QTest::newRow("note after a space") << u"https://youtu.be/abc # my note"_s << true;
    // One character is enough for an id, and "-" is one of those allowed.
    QTest::newRow("single id character") << u"youtu.be/-"_s << true;
    QTest::newRow("cyrillic id") << u"https://youtu.be/видео"_s << true;
    QTest::newRow("cjk id") << u"https://youtube.com/watch?v=動画"_s << true;
    // This letter takes two UTF-16 units in a QString, so the check has to treat them as one
    // character; half of the pair would be no letter.
    QTest::newRow("id outside the BMP") << u"https://youtu.be/𝐀"_s << true;
    QTest::newRow("arabic digits") << u"https://youtu.be/٣٤"_s << true;

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("watch without id") << u"https://www.youtube.com/watch?v="_s << false;
    // Percent escapes are not decoded: "%41" would stand for "A", but "%" itself can't begin an
    // id.
    QTest::newRow("watch non-id character") << u"https://www.youtube.com/watch?v=%41"_s << false;
    QTest::newRow("short link without id") << u"https://youtu.be/"_s << false;
    QTest::newRow("short link with space") << u"https://youtu.be/ abc"_s << false;
    // Two UTF-16 units like the letter outside the BMP above, but a symbol and no letter, so being
    // outside the BMP is not what decides.
    QTest::newRow("emoji is no id") << u"https://youtu.be/😀"_s << false;
    QTest::newRow("playlist without id") << u"youtube.com/playlist?list="_s << false;
    QTest::newRow("mobile host") << u"https://m.youtube.com/watch?v=abc"_s << false;
    QTest::newRow("music host") << u"https://music.youtube.com/watch?v=abc"_s << false;
    // Upper and lower case differ throughout, though a browser would open these three links.
    QTest::newRow("upper-case scheme") << u"HTTPS://www.youtube.com/watch?v=abc"_s << false;
    QTest::newRow("upper-case domain") << u"https://www.YouTube.com/watch?v=abc"_s << false;
    QTest::newRow("upper-case www") << u"WWW.youtube.com/watch?v=abc"_s << false;
    // White space is not trimmed here; text from a links file has lost it by the time it gets this
    // far.
    QTest::newRow("leading space") << u" https://youtu.be/abc"_s << false;
    QTest::newRow("other path") << u"https://www.youtube.com/shorts/abc"_s << false;
    QTest::newRow("channel") << u"https://www.youtube.com/@someone"_s << false;
    // A dot in the pattern has to stand for itself, or any character in its place would pass.
    QTest::newRow("dot is literal") << u"https://youtubexcom/watch?v=abc"_s << false;
    QTest::newRow("short dot is literal") << u"youtu-be/abc"_s << false;
    QTest::newRow("other scheme") << u"ftp://youtube.com/watch?v=abc"_s << false;
    QTest::newRow("look-alike domain") << u"https://notyoutube.com/watch?v=abc"_s << false;
    // The link has to stand at the very start; one further on in the text doesn't count.
    QTest::newRow("domain inside text") << u"see https://youtu.be/abc"_s << false;
    QTest::newRow("option-looking text") << u"--exec=rm"_s << false;
}

void TestUrlCheck::check()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    QCOMPARE(core::_is_valid_url(url), accepted);
}

void TestUrlCheck::accepted_beginning_stays_accepted()
{
    // An accepted link may be followed by anything, even a line end or text that looks like an
    // option, so acceptance says nothing about the rest of the text. The empty suffix shows that
    // the link alone passes.
    for (const QString &suffix : {u""_s, u"\n"_s, u" --exec x"_s, u"\u00e9\u0301"_s, u"%%%"_s})
        QVERIFY2(core::_is_valid_url(u"https://youtu.be/id"_s + suffix), qPrintable(suffix));
}

void TestUrlCheck::video_id_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("id"); // the one yt-dlp names the file by; empty: not known
    QTest::newRow("watch") << u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    // The id ends at "&", as that is neither a letter, a digit, "-" nor "_". In a short link "?"
    // ends it, and before a note the space does.
    QTest::newRow("watch within a playlist")
        << u"youtube.com/watch?v=abc-_1&list=PL1&t=3"_s << u"abc-_1"_s;
    QTest::newRow("short link") << u"http://youtu.be/dQw4w9WgXcQ?t=1"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("a note after it") << u"https://youtu.be/abc # mine"_s << u"abc"_s;
    QTest::newRow("playlist: its videos' ids are not known")
        << u"https://www.youtube.com/playlist?list=PL_x-1"_s << QString();
    // A text that is no link to the service gives an empty id, the same answer as for a playlist,
    // so a caller can't tell the two apart by it.
    QTest::newRow("anything else") << u"http://127.0.0.1:8000/manifest.mpd"_s << QString();
}

void TestUrlCheck::video_id()
{
    QFETCH(QString, url);
    QFETCH(QString, id);
    QCOMPARE(video_id_in(url), id);
}

QTEST_GUILESS_MAIN(TestUrlCheck)
#include "test_url_check.moc"
