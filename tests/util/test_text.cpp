/*
 * Unit tests for the text helpers, release-date parsing and PopRandom. Most are data-driven: a
 * "_data" slot adds named rows, and the test slot of the same name reads them with QFETCH and
 * compares with QTEST against the "expected" column.
 */
#include "support/test_environment.h"
#include "util/random_pick.h"
#include "util/release_date.h"
#include "util/text.h"

#include <set>

class TextRoutinesTest : public QObject
{
    Q_OBJECT
private slots:
    void appendWithSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        // The separator goes in only when the text is already non-empty, so the first item stands
        // alone; an empty item after existing text still adds the separator, giving "a,".
        QTest::newRow("first item, no separator") << "" << "a" << "a";
        QTest::newRow("empty first item leaves text empty") << "" << "" << "";
        QTest::newRow("second item") << "a" << "b" << "a,b";
        QTest::newRow("empty item still appended") << "a" << "" << "a,";
    }
    void appendWithSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        wn::AppendWithSeparator(text, item, QStringLiteral(","));
        QTEST(text, "expected");
    }

    void replacements_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The "routine" column picks which helper replacements() calls. Any name not tested there
        // falls through to QuoteIfSpaced, which is how the "quote" rows reach it.
        QTest::newRow("ReplaceNoCase any case") << "replace" << "Vne vne VNE" << "x x x";
        // An opening mark with no closing mark is kept together with the rest of the text:
        // "a[b]c[d" loses only "[b]".
        QTest::newRow("RemoveBetweenMarks unclosed mark keeps rest") << "remove" << "a[b]c[d" << "ac[d";
        QTest::newRow("RemoveBetweenMarks several") << "remove" << "[x]a[y]b" << "ab";
        // Tags are dropped and "&nbsp" entities are removed, with or without the closing
        // semicolon, leaving "Vne".
        QTest::newRow("StripHtmlTags") << "strip" << "<b>V</b>&nbsp;ne&nbsp" << "Vne";
        QTest::newRow("StripHtmlTags unclosed tag") << "strip" << "a<b" << "a";
        QTest::newRow("AlphaNumOnly") << "alnum" << "Wing-note 2.0!" << "Wingnote20";
        // Only ASCII letters and digits survive, so "ü" is dropped rather than kept as a letter.
        QTest::newRow("AlphaNumOnly drops non-ASCII letters") << "alnum" << "Zürich" << "Zrich";
        QTest::newRow("Capitalize") << "capitalize" << "easy" << "Easy";
        QTest::newRow("Capitalize empty") << "capitalize" << "" << "";
        QTest::newRow("QuoteIfSpaced spaced") << "quote" << "a b" << "\"a b\"";
        QTest::newRow("QuoteIfSpaced plain") << "quote" << "ab" << "ab";
    }
    void replacements()
    {
        QFETCH(QString, routine);
        QFETCH(QString, input);
        QString result;
        if (routine == "replace")
            result = wn::ReplaceNoCase(input, "vne", "x");
        else if (routine == "remove")
            result = wn::RemoveBetweenMarks(input, "[", "]");
        else if (routine == "strip")
            result = wn::StripHtmlTags(input);
        else if (routine == "alnum")
            result = wn::AlphaNumOnly(input);
        else if (routine == "capitalize")
            result = wn::CapitalizeFirstLetter(input);
        else
            result = wn::QuoteIfSpaced(input);
        QTEST(result, "expected");
    }

    // An empty search string leaves the text unchanged instead of inserting the replacement
    // between every character.
    void replaceNoCaseEmptyFind() { QCOMPARE(wn::ReplaceNoCase("abc", "", "x"), QString("abc")); }

    void extractDistinctBetween()
    {
        // "{c" has no closing mark and is not taken, while "{}" yields an empty entry. With the
        // last argument false, "a" and "A" count as one, and the expected texts are upper-cased.
        const QStringList found = wn::ExtractDistinctBetween("x{a}y{b}{A}{}{c", "{", "}", false);
        QCOMPARE(found, QStringList({"", "A", "B"}));
        const QStringList exact = wn::ExtractDistinctBetween("{a}{b}{A}", "{", "}", true);
        QCOMPARE(exact, QStringList({"", "a", "b"})); // duplicates compared ignoring case
    }

    void isTrueText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Accepted words are matched in any case. Under the "no" rows, "yes " with a trailing
        // blank is false, so the text is not trimmed.
        for (const char* yes : {"y", "Yes", "JA", "1", "true", "T"})
            QTest::newRow(yes) << yes << true;
        for (const char* no : {"no", "", "0", "false", "yes "})
            QTest::newRow(qPrintable(QString("no:%1").arg(no))) << no << false;
    }
    void isTrueText()
    {
        QFETCH(QString, text);
        QTEST(wn::IsTrueText(text), "expected");
    }

    void getKeyValue()
    {
        // The blanks around "12 : OFI " show that keys and values are trimmed. A missing key gives
        // a null QString, and IsInList compares whole entries ignoring case, so "alph" does not
        // match "Alpha".
        const QString list = "5:OHP, 12 : OFI ,7:X";
        QCOMPARE(wn::GetKeyValue(list, "12", ":", ","), QString("OFI"));
        QCOMPARE(wn::GetKeyValue(list, "5", ":", ","), QString("OHP"));
        QCOMPARE(wn::GetKeyValue(list, "8", ":", ","), QString());
        QVERIFY(wn::IsInList({"Alpha", "beta"}, "BETA"));
        QVERIFY(!wn::IsInList({"Alpha"}, "alph"));
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // The number is read after leading blanks and stops at the first character that cannot
        // continue it. Text with no number in front, an empty text or a lone "." gives 0.
        QTest::newRow("plain") << "42" << 42.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("blanks and sign") << "  -3.5" << -3.5;
        QTest::newRow("letters first") << "x1" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QTEST(wn::LeadingNumber(text), "expected");
    }

    void parseReleaseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // Month/day/year comes first, then an optional time in 12- or 24-hour form. "12 AM" maps
        // to hour 0, "12 PM" stays 12, and "P" alone is taken as PM.
        QTest::newRow("last minute of 2009") << "12/31/2009 11:59:00 PM" << QDateTime({2009, 12, 31}, {23, 59});
        QTest::newRow("date only is midnight") << "1/2/2010" << QDateTime({2010, 1, 2}, {0, 0});
        QTest::newRow("12 AM is midnight") << "3/4/2011 12:30:00 AM" << QDateTime({2011, 3, 4}, {0, 30});
        QTest::newRow("12 PM stays noon") << "3/4/2011 12:30 PM" << QDateTime({2011, 3, 4}, {12, 30});
        QTest::newRow("24-hour clock") << "3/4/2011 17:05:09" << QDateTime({2011, 3, 4}, {17, 5, 9});
        QTest::newRow("short marks") << "3/4/2011 1:00 P" << QDateTime({2011, 3, 4}, {13, 0});
        // Text without a date, or with an impossible one such as month 13, gives an invalid
        // QDateTime.
        QTest::newRow("no date") << "11:00" << QDateTime();
        QTest::newRow("impossible date") << "13/40/2011" << QDateTime();
    }
    void parseReleaseDate()
    {
        QFETCH(QString, text);
        QTEST(wn::ParseReleaseDate(text), "expected");
    }

    // Index 0 is never picked. Each call removes exactly one element and returns it. Over 200
    // rounds, the chance that a given one of the three values never comes up is (2/3)^200, so the
    // final count of 3 is a dependable check.
    void popRandomTakesFromPositionsAfterZero()
    {
        std::set<int> seen;
        for (int round = 0; round < 200; ++round) {
            std::vector<int> list{0, 11, 22, 33};
            const int picked = wn::PopRandom(list);
            QVERIFY(picked == 11 || picked == 22 || picked == 33);
            QCOMPARE(list.size(), std::size_t(3));
            QCOMPARE(list.front(), 0);
            seen.insert(picked);
        }
        QCOMPARE(seen.size(), std::size_t(3)); // every position can come up
    }

    // Popping until one element is left returns 1 to 8, each exactly once (eight pops and eight
    // distinct values), and only 0 remains.
    void popRandomDrainsToAPermutation()
    {
        std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8};
        std::set<int> drawn;
        while (list.size() > 1)
            drawn.insert(wn::PopRandom(list));
        QCOMPARE(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
};

WN_TEST_MAIN(TextRoutinesTest)
#include "test_text.moc"
