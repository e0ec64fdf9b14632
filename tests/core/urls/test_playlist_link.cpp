/*
 * Checks how a playlist id is read out of a link and how links are built back from ids.
 * playlist_id_in() must give the id alone or an empty string; an id found then goes through
 * is_mix() and playlist_link(), whose result is read again and must give the same id. The link for
 * a single video is held to the opposite: it must pass the URL check and yield no playlist id.
 */
#include "urls/playlist_link.h"
#include "urls/url_check.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which links "Choose Videos…" lists, and what it lists for each.
class TestPlaylistLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playlist_of_data();
    void playlist_of();
    void a_chosen_entry_is_its_video_alone();
};

void TestPlaylistLink::playlist_of_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("id"); // empty: no playlist to choose from
    QTest::addColumn<bool>("mix");

    const QString pl = u"PLrAXtmErZgOeiKm4sgNOknGvNjby9efdf"_s;
    QTest::newRow("playlist") << u"https://www.youtube.com/playlist?list="_s + pl << pl << false;
    QTest::newRow("playlist, no scheme")
        << u"youtube.com/playlist?list=PL_x-1"_s << u"PL_x-1"_s << false;
    QTest::newRow("watch within a playlist")
        << u"https://www.youtube.com/watch?v=abc&list=%1&index=3"_s.arg(pl) << pl << false;
    // The id ends at the next &, so PL1 comes back without t=30s; further rows end it at # and at
    // a space.
    QTest::newRow("list before other parameters")
        << u"https://www.youtube.com/watch?v=abc&list=PL1&t=30s"_s << u"PL1"_s << false;
    QTest::newRow("share button's short link")
        << u"https://youtu.be/abc?si=Xy_1&list=PL1"_s << u"PL1"_s << false;
    QTest::newRow("a fragment after it")
        << u"https://www.youtube.com/watch?v=a&list=PL1#t=3"_s << u"PL1"_s << false;
    QTest::newRow("a note after a space")
        << u"https://youtu.be/a?list=PL1 my list"_s << u"PL1"_s << false;
    // Both Mix rows have ids that start with RD, while the ids before them start with PL.
    QTest::newRow("a Mix") << u"https://www.youtube.com/watch?v=abc&list=RDabc&start_radio=1"_s
                           << u"RDabc"_s << true;
    QTest::newRow("the user's own Mix")
        << u"https://www.youtube.com/watch?v=abc&list=RDMM"_s << u"RDMM"_s << true;

    // From here on the id is empty, and playlist_of() stops before it looks at mix, so that column
    // is only a filler.
    QTest::newRow("watch alone") << u"https://www.youtube.com/watch?v=abc"_s << QString() << false;
    QTest::newRow("short link alone") << u"https://youtu.be/abc"_s << QString() << false;
    QTest::newRow("an empty list")
        << u"https://www.youtube.com/watch?v=abc&list="_s << QString() << false;
    // The name must match whole: playlist=PL1 also contains list=PL1.
    QTest::newRow("a parameter ending in list")
        << u"https://www.youtube.com/watch?v=abc&playlist=PL1"_s << QString() << false;
    QTest::newRow("a list after the fragment")
        << u"https://www.youtube.com/watch?v=abc#list=PL1"_s << QString() << false;
    // %26 is an escaped &. The whole value is refused, not cut down to the PL before it.
    QTest::newRow("escaped characters are no id")
        << u"https://www.youtube.com/watch?v=abc&list=PL%261"_s << QString() << false;
    QTest::newRow("letters beyond ASCII are no id")
        << u"https://www.youtube.com/watch?v=abc&list=PLé"_s << QString() << false;
    // The list itself is well formed; the host alone makes the result empty.
    QTest::newRow("a link the URL check refuses")
        << u"https://m.youtube.com/playlist?list=PL1"_s << QString() << false;
    QTest::newRow("a list on another site")
        << u"https://example.com/watch?v=a&list=PL1"_s << QString() << false;
    QTest::newRow("empty") << QString() << QString() << false;
}

void TestPlaylistLink::playlist_of()
{
    QFETCH(QString, url);
    QFETCH(QString, id);
    QFETCH(bool, mix);
    QCOMPARE(playlist_id_in(url), id);
    if (id.isEmpty())
        return;
    QCOMPARE(is_mix(id), mix);
    // Listed by its own page, whatever link named it: one the URL check takes, naming it again.
    const QString listed = playlist_link(id);
    QCOMPARE(listed, u"https://www.youtube.com/playlist?list="_s + id);
    QCOMPARE(playlist_id_in(listed), id);
}

// A run of chosen entries downloads each by a link the URL check takes, which names its video
// and no playlist: a reordered playlist still gives the video chosen, and nothing more.
void TestPlaylistLink::a_chosen_entry_is_its_video_alone()
{
    const QString link = video_link(u"five0000001"_s);
    QVERIFY(core::_is_valid_url(link));
    QVERIFY(playlist_id_in(link).isEmpty());
    // Ending with the id shows that no further parameter follows the video's.
    QVERIFY(link.endsWith(u"?v=five0000001"_s));
}

QTEST_GUILESS_MAIN(TestPlaylistLink)
#include "test_playlist_link.moc"
