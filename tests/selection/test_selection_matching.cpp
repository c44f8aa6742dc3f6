// The search's own pattern language and the plain text it is applied to.
#include "selection/inner_text.h"
#include "selection/wildcard_pattern.h"
#include "support/test_environment.h"

class SelectionMatchingTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows for the search's pattern language. A match must cover the whole text, so a pattern is
    // anchored at both ends unless it starts or ends with *. The wildcards are: * for any run of
    // characters, including none; ? for exactly one character; # for one digit; [..] for a list or
    // range; and [!..] for a negated list or range.
    void pattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("literal inside") << "*VNE*" << "THE VNE IS 160 KT" << true;
        QTest::newRow("literal absent") << "*VNO*" << "THE VNE IS 160 KT" << false;
        QTest::newRow("? one character") << "*V?E*" << "THE VNE IS" << true;
        QTest::newRow("? needs a character") << "*V?E*" << "VE" << false;
        QTest::newRow("# a digit") << "*FL#*" << "CLIMB TO FL2" << true;
        QTest::newRow("# not a letter") << "*FL#*" << "CLIMB TO FLX" << false;
        QTest::newRow("range hit") << "*[A-C]X*" << "..BX.." << true;
        QTest::newRow("range miss") << "*[A-C]X*" << "..DX.." << false;
        QTest::newRow("list") << "*[XYZ]1*" << "AY1" << true;
        QTest::newRow("negated list hit") << "*[!A]B*" << "CB" << true;
        QTest::newRow("negated list miss") << "*[!A]B*" << "AB" << false;
        QTest::newRow("negated range") << "[!0-9]" << "5" << false;
        QTest::newRow("star alone matches empty") << "*" << "" << true;
        QTest::newRow("star alone matches text") << "*" << "ANYTHING" << true;
        // The first * can stay empty so AB matches at the start. The second * must then stretch
        // over XABY to reach the AC at the end, so a matcher that never retries a shorter or
        // longer * run would fail here.
        QTest::newRow("star needs backtracking") << "*AB*AC*" << "ABXABYAC" << true;
        QTest::newRow("star then end anchor") << "*AB" << "ABXAB" << true;
        QTest::newRow("anchored start") << "AB*" << "XAB" << false;
        // A?C covers only ABC, and the D left over makes the whole-text match fail.
        QTest::newRow("whole text") << "A?C" << "ABCD" << false;
        // Inside brackets, * stands for itself and is not a wildcard.
        QTest::newRow("bracketed star is literal") << "*[*]*" << "A*B" << true;
        QTest::newRow("bracketed star not a wildcard") << "*[*]*" << "AB" << false;
        // A bare [ would open a list, so a literal opening bracket is written as the one-element
        // list [[].
        QTest::newRow("bracket searched as [[]") << "*[[]*" << "SEE [1]" << true;
        QTest::newRow("closing bracket alone is literal") << "*]*" << "A]" << true;
        QTest::newRow("dash at list end is literal") << "*[A-]*" << "X-" << true;
        // Empty brackets consume no character, so A[]B matches the two-letter text AB.
        QTest::newRow("empty list matches nothing consumed") << "A[]B" << "AB" << true;
        QTest::newRow("bang outside brackets is literal") << "*!*" << "STOP!" << true;
        // Ü is one QString unit but two UTF-8 bytes, so the UTF-8 check in pattern() runs this row
        // with its ASCII flag false.
        QTest::newRow("non-ASCII letter") << "*ÜBER*" << "ÜBERZIEHEN" << true;
    }
    void pattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        // The pattern is compiled once, and its validity is checked first so that a bad row
        // reports the compiler's error text rather than a wrong match.
        const wn::WildcardPattern compiled(pattern);
        QVERIFY2(compiled.isValid(), qPrintable(compiled.error()));
        QCOMPARE(compiled.matches(text), expected);
        // The search keeps its texts as UTF-8: both forms must agree.
        const QByteArray utf8 = text.toUtf8();
        // The third argument is true only when the byte count equals the character count, meaning
        // the text is pure ASCII. For example, THE VNE IS 160 KT gives 17 and 17, so it is true.
        // ÜBERZIEHEN gives 11 bytes against 10 characters, so it is false.
        QCOMPARE(compiled.matchesUtf8(utf8.constData(), utf8.size(), utf8.size() == text.size()), expected);
    }

    // Each invalid pattern comes with a word that its error text must contain: an unclosed
    // bracket, including one at the very end, or a range whose ends are reversed.
    void invalidPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("open bracket") << "*VNE [A*" << "closing";
        QTest::newRow("open bracket at end") << "*[*" << "closing";
        QTest::newRow("backwards range") << "*[Z-A]*" << "backwards";
    }
    void invalidPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, mentions);
        const wn::WildcardPattern compiled(pattern);
        QVERIFY(!compiled.isValid());
        QVERIFY2(compiled.error().contains(mentions), qPrintable(compiled.error()));
        // An unusable pattern must select nothing rather than everything.
        QVERIFY(!compiled.matches(QStringLiteral("VNE [A")));
        QVERIFY(!compiled.matches(QString()));
        QVERIFY(!compiled.matchesUtf8("VNE [A", 6, true));
    }

    // GetInnerText drops tags together with their attribute text and turns &nbsp; into a space,
    // with or without the semicolon and in either case. It keeps other entities unchanged, and it
    // keeps a < that has no closing > as text.
    void innerText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tags removed") << "<p>Set <b>mixture</b> rich</p>" << "Set mixture rich";
        QTest::newRow("attribute text dropped") << "<a href=\"vne.htm\">limit</a>" << "limit";
        QTest::newRow("nbsp with and without semicolon") << "a&nbsp;b&NBSPc" << "a b c";
        QTest::newRow("unclosed tag keeps the rest") << "x < y and more" << "x < y and more";
        QTest::newRow("other entities stay") << "a &amp; b" << "a &amp; b";
    }
    void innerText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(wn::GetInnerText(html), expected);
    }

    // SearchableText is the inner text upper-cased with full Unicode rules, so ß becomes SS and
    // the length changes. A {{IMAGE..}} placeholder vanishes and leaves the spaces on either side
    // of it. A glossary link keeps its $$$ markers and its term. &amp; is not decoded, so it is
    // upper-cased as well.
    void searchableText_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper-cased") << "Vne <i>is</i> red" << "VNE IS RED";
        QTest::newRow("non-ASCII upper-cased") << "<p>Überziehen straße</p>" << "ÜBERZIEHEN STRASSE";
        QTest::newRow("unclosed tag keeps the rest") << "a <b>b</b> < c" << "A B < C";
        QTest::newRow("entities") << "x&nbsp;y&amp;z" << "X Y&AMP;Z";
        QTest::newRow("picture placeholder leaves no text") << "See {{IMAGE12}} here" << "SEE  HERE";
        QTest::newRow("glossary link keeps its term")
            << "Below $$$<a class='definitionlink' href='x'>Vne</a>$$$ always" << "BELOW $$$VNE$$$ ALWAYS";
    }
    void searchableText()
    {
        QFETCH(QString, card);
        QFETCH(QString, expected);
        QCOMPARE(wn::SearchableText(card), expected);
        bool ascii = false;
        // SearchableUtf8 returns the same text as UTF-8 bytes. Through the out-parameter it
        // reports whether that text is pure ASCII, meaning its byte count equals its character
        // count.
        QCOMPARE(QString::fromUtf8(wn::SearchableUtf8(card, &ascii)), expected);
        QCOMPARE(ascii, expected.toUtf8().size() == expected.size());
    }

    // The one-pass preparation of the first search must give exactly the texts the full path
    // gives, appended one after the other.
    void appendedSearchTextsMatchTheFullPath_data()
    {
        // The rows cover each kind of markup handled in searchableText(), plus an empty card.
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Check the magnetos at 1800 rpm";
        QTest::newRow("tags") << "<p>Vne is the <b>red</b> line</p>";
        QTest::newRow("tag splits a word") << "V<i>ne</i>";
        QTest::newRow("unclosed tag keeps the rest") << "a < b and c";
        QTest::newRow("closed then unclosed") << "<b>x</b> a < b";
        QTest::newRow("entity") << "wing&nbsp;tip&nbspvortex";
        QTest::newRow("non-ASCII") << "Zürich approach, 5° bank";
        QTest::newRow("picture") << "See {{IMAGE3}} here";
        QTest::newRow("glossary link") << "$$$<a class='definitionlink' href='x'>Vmc</a>$$$ matters";
        QTest::newRow("empty") << "";
    }
    void appendedSearchTextsMatchTheFullPath()
    {
        QFETCH(QString, text);
        bool expectedAscii = false;
        const QByteArray expected = wn::SearchableUtf8(text, &expectedAscii);
        // The prefix shows that AppendSearchableUtf8 adds to the buffer without clearing it.
        // Presetting the flag to the opposite of the expected value shows that it is written and
        // not left as it was, including for the empty row.
        QByteArray out("PREFIX|");
        bool ascii = !expectedAscii;
        wn::AppendSearchableUtf8(text, out, &ascii);
        QCOMPARE(out, QByteArray("PREFIX|") + expected);
        QCOMPARE(ascii, expectedAscii);
    }
};

WN_TEST_MAIN(SelectionMatchingTest)
#include "test_selection_matching.moc"
