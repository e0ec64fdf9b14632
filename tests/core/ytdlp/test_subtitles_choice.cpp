/*
 * Checks the subtitle choices offered for a desktop language and the note given when a video has
 * none of the tracks asked for. The first pair of tests compares the option list's labels,
 * language codes and order. The second passes a choice and the languages taken to
 * missing_subtitles_note(), where an empty note means nothing is missing.
 */
#include "ytdlp/subtitles_choice.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What "Subtitles:" offers, and what the log says when a video lacks the chosen tracks.
class TestSubtitlesChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offers_the_desktops_language_beside_english_data();
    void offers_the_desktops_language_beside_english();
    void a_missing_language_is_said_data();
    void a_missing_language_is_said();
};

void TestSubtitlesChoice::offers_the_desktops_language_beside_english_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("languages"); // of the language rows, in order
    const QString none = u"None"_s;
    const QString own = u"All the video's own"_s;
    // The desktop's language comes before English, between the fixed first and last rows.
    QTest::newRow("German desktop") << u"de"_s << QStringList{none, u"German"_s, u"English"_s, own}
                                    << QStringList{u"de"_s, u"en"_s};
    // English is the desktop's language here and is listed once, not twice.
    QTest::newRow("English desktop")
        << u"en"_s << QStringList{none, u"English"_s, own} << QStringList{u"en"_s};
    // The C locale names no language.
    QTest::newRow("no language") << u"C"_s << QStringList{none, u"English"_s, own}
                                 << QStringList{u"en"_s};
}

void TestSubtitlesChoice::offers_the_desktops_language_beside_english()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, languages);
    const QList<Choice<SubtitlesChoice>> options = subtitles_options(desktop);
    QStringList shown;
    QStringList codes;
    for (const Choice<SubtitlesChoice> &option : options) {
        shown << option.label;
        // The first and last options stand for no language, so only this kind adds a code; that is
        // why three labels go with one code on an English desktop.
        if (option.value.kind == SubtitlesChoice::Kind::language)
            codes << option.value.language;
    }
    QCOMPARE(shown, labels);
    QCOMPARE(codes, languages);
    // The default, first: none.
    QVERIFY(options.first().value == SubtitlesChoice{});
    // Options put in later must go before this one, which stays at the end.
    QCOMPARE(options.last().value.kind, SubtitlesChoice::Kind::own);
}

void TestSubtitlesChoice::a_missing_language_is_said_data()
{
    // The kind travels as an int, which a test column can hold as it is, and is cast back for the
    // call.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("taken"); // the languages the record names
    QTest::addColumn<QString>("note");
    const int language = int(SubtitlesChoice::Kind::language);
    const int own = int(SubtitlesChoice::Kind::own);
    QTest::newRow("its own English track")
        << language << u"en"_s << QStringList{u"en"_s} << QString();
    // A code that continues with a hyphen still counts as the language: en-orig satisfies en, as
    // pt-BR satisfies pt below.
    QTest::newRow("automatic captions")
        << language << u"en"_s << QStringList{u"en-orig"_s} << QString();
    QTest::newRow("a regional track")
        << language << u"pt"_s << QStringList{u"pt-BR"_s} << QString();
    QTest::newRow("none in English")
        << language << u"en"_s << QStringList{} << u"no English subtitles for this video"_s;
    // "ens" is not English.
    QTest::newRow("another language only") << language << u"en"_s << QStringList{u"de"_s, u"ens"_s}
                                           << u"no English subtitles for this video"_s;
    QTest::newRow("none in German")
        << language << u"de"_s << QStringList{u"en"_s} << u"no German subtitles for this video"_s;
    // The video's own tracks are asked for in no particular language, so a single one of any
    // language is enough.
    QTest::newRow("all of its own") << own << QString() << QStringList{u"de"_s} << QString();
    QTest::newRow("none of its own")
        << own << QString() << QStringList{} << u"no subtitles of its own for this video"_s;
    // An empty list is no loss when nothing was asked for, so the note stays empty.
    QTest::newRow("none asked for")
        << int(SubtitlesChoice::Kind::none) << QString() << QStringList{} << QString();
}

void TestSubtitlesChoice::a_missing_language_is_said()
{
    QFETCH(int, kind);
    QFETCH(QString, language);
    QFETCH(QStringList, taken);
    QFETCH(QString, note);
    QCOMPARE(missing_subtitles_note({SubtitlesChoice::Kind(kind), language}, taken), note);
}

QTEST_GUILESS_MAIN(TestSubtitlesChoice)
#include "test_subtitles_choice.moc"
