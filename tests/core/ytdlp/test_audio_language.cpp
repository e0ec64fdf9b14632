#include "ytdlp/audio_language.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What "Audio language:" offers, the selector that tries its track first, and the log's note.
class TestAudioLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offers_the_desktops_language_first_data();
    void offers_the_desktops_language_first();
    void the_languages_track_comes_before_every_fallback();
    void a_missing_language_is_said_once();
};

void TestAudioLanguage::offers_the_desktops_language_first_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("codes"); // after "Original"
    QTest::newRow("Dutch desktop")
        << u"nl"_s << QStringList{u"nl"_s, u"en"_s, u"es"_s, u"fr"_s, u"de"_s,
                                  u"pt"_s, u"it"_s, u"ja"_s, u"hi"_s};
    QTest::newRow("German desktop, not twice")
        << u"de"_s
        << QStringList{u"de"_s, u"en"_s, u"es"_s, u"fr"_s, u"pt"_s, u"it"_s, u"ja"_s, u"hi"_s};
    QTest::newRow("no language") << u"C"_s << QStringList{u"en"_s, u"es"_s, u"fr"_s, u"de"_s,
                                                          u"pt"_s, u"it"_s, u"ja"_s, u"hi"_s};
}

void TestAudioLanguage::offers_the_desktops_language_first()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, codes);
    const QList<Choice<QString>> options = audio_language_options(desktop);
    QCOMPARE(options.first().value, QString());
    QCOMPARE(options.first().label, u"Original"_s);
    QStringList offered;
    for (const Choice<QString> &option : options.mid(1))
        offered << option.value;
    QCOMPARE(offered, codes);
    // Named in English, as the form's other words are.
    QStringList labels;
    for (const Choice<QString> &option : audio_language_options(u"en"_s))
        labels << option.label;
    QCOMPARE(labels,
             (QStringList{u"Original"_s, u"English"_s, u"Spanish"_s, u"French"_s, u"German"_s,
                          u"Portuguese"_s, u"Italian"_s, u"Japanese"_s, u"Hindi"_s}));
}

void TestAudioLanguage::the_languages_track_comes_before_every_fallback()
{
    // The original: the selector as it is, for yt-dlp's own order to pick the original track.
    const QString video = u"V+bestaudio[ext=m4a]/V+bestaudio"_s;
    QCOMPARE(with_audio_language(video, QString()), video);
    // Each alternative in the language first, alone or with a region, in the selector's order
    // (the quality caps and H.264 first kept), then every fallback it had.
    QCOMPARE(with_audio_language(video, u"de"_s),
             u"V+bestaudio[ext=m4a][language=de]/V+bestaudio[ext=m4a][language^=de-]/"
             u"V+bestaudio[language=de]/V+bestaudio[language^=de-]/"
             u"V+bestaudio[ext=m4a]/V+bestaudio"_s);
    QCOMPARE(with_audio_language(u"bestaudio[abr<=192]/bestaudio"_s, u"es"_s),
             u"bestaudio[abr<=192][language=es]/bestaudio[abr<=192][language^=es-]/"
             u"bestaudio[language=es]/bestaudio[language^=es-]/bestaudio[abr<=192]/bestaudio"_s);
}

void TestAudioLanguage::a_missing_language_is_said_once()
{
    QCOMPARE(missing_audio_note(QString(), u"en"_s), QString());
    QCOMPARE(missing_audio_note(u"de"_s, u"de"_s), QString());
    QCOMPARE(missing_audio_note(u"es"_s, u"es-US"_s), QString());
    QCOMPARE(missing_audio_note(u"de"_s, u"en"_s),
             u"no German audio for this video: its original audio instead"_s);
    // A track that names no language is not the chosen one.
    QCOMPARE(missing_audio_note(u"de"_s, QString()),
             u"no German audio for this video: its original audio instead"_s);
}

QTEST_GUILESS_MAIN(TestAudioLanguage)
#include "test_audio_language.moc"
