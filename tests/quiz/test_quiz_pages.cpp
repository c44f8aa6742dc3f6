// The card pages and the multiple-choice pieces, built without a browser.
#include "content/user_details.h"
#include "quiz/choice_icons.h"
#include "quiz/multiple_choice.h"
#include "quiz/quiz_page.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace wn;

namespace {

// Tag after which the body of every built page begins. BodyOf and the head checks split pages at
// this exact text, so any change to its colour or letter case would break every body comparison in
// this suite.
const QString kBody = QStringLiteral("<BODY BGCOLOR=\"#0061b1\">");

// Builds the expected content table: a black outer table at 95% width frames a white inner cell
// set in Verdana at the given point size. Tests compare against it character for character, so it
// has to track DisplayTable's markup exactly.
QString Table(const QString& text, int points)
{
    return QStringLiteral("<table width=\"95%\" border=\"0\" align=\"center\"><tr><td bgcolor=\"#000000\"><table "
                          "width=\"100%\" border=\"0\" cellpadding=\"20\"><tr><td bgcolor=\"#FFFFFF\" "
                          "style=\"font-family:Verdana;font-size:%1 pt\">%2</td></tr></table></td></tr></table>")
        .arg(points)
        .arg(text);
}

// The part of a page after its head.
QString BodyOf(const QString& page)
{
    const qsizetype at = page.indexOf(kBody);
    // An empty result when the tag is missing makes a page without a body fail the startsWith and
    // contains checks, rather than letting it match from its first character.
    return at < 0 ? QString() : page.mid(at + kBody.size());
}

// Shared page settings. The order setting and font offset vary between tests. Both picture paths
// have a blank in a folder name, so every page built from them also tests how paths become file
// addresses. The footer is a short marker that the expected strings search for.
PageContext Context(const QString& order = QStringLiteral("NORMAL"), int fontOffset = 0)
{
    PageContext context;
    context.QASetting = order;
    context.FontOffset = fontOffset;
    context.FlagPicturePath = QStringLiteral("/tmp/Wing note/Wingnote-FlagOnBlue.bmp");
    context.BackgroundPath = QStringLiteral("/tmp/Wing note/Wingnote-QUIZBG.bmp");
    context.FeedbackFooter = QStringLiteral("<p>FOOTER");
    context.Year = 2026;
    return context;
}

} // namespace

class QuizPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Issue links and feedback footers read the global user details. Resetting them before each
    // test keeps a name or email set by one test out of the next.
    void init() { userDetails() = UserDetails{}; }

    // The table's point size is 10 plus the offset: offset 0 gives 10 and offset -3 gives 7.
    void displayTable()
    {
        QCOMPARE(DisplayTable(QStringLiteral("Vne?"), 0), Table(QStringLiteral("Vne?"), 10));
        QCOMPARE(DisplayTable(QStringLiteral("x"), -3), Table(QStringLiteral("x"), 7));
        // Markup only (a lone picture, blanks, &nbsp;) is no content worth a table.
        QCOMPARE(DisplayTable(QStringLiteral("<img src=\"a.png\"> &nbsp;&nbsp <br>"), 0), QString());
    }

    void flagBannerStandsAboveTheContentOnlyWhenFlagged()
    {
        const PageContext context = Context();
        // TempFolder is left at its default, and the banner is expected to point at the flag path
        // itself, turned into a file address.
        const QString banner = FlaggedHTMLTable(context.FlagPicturePath, context.TempFolder);
        QVERIFY(banner.startsWith(QStringLiteral(
            "<table width=\"95%\" border=\"0\" align=\"center\"><tr VALIGN=MIDDLE ALIGN=RIGHT><td VALIGN=MIDDLE><FONT "
            "FACE=\"Verdana\" Size=\"-1\" COLOR=\"#FFFFFF\">Question Flagged</FONT>&nbsp;<IMG SRC=\"")));
        QVERIFY(banner.endsWith(QStringLiteral("\" ALT=\"Question Flagged\"></td></tr></table>")));
        // The picture's path is a file address: a blank in a folder name must not end it.
        QVERIFY(banner.contains(QStringLiteral("SRC=\"file:///tmp/Wing%20note/Wingnote-FlagOnBlue.bmp\"")));

        // When flagged, the banner comes directly before the question table. When not flagged, the
        // words of the banner appear nowhere in the page, not even in the head.
        const QString flagged = QuizBG(QStringLiteral("Q"), QString(), true, context).html;
        const QString plain = QuizBG(QStringLiteral("Q"), QString(), false, context).html;
        QVERIFY(BodyOf(flagged).startsWith(banner + Table(QStringLiteral("Q"), 10)));
        QVERIFY(BodyOf(plain).startsWith(Table(QStringLiteral("Q"), 10)));
        QVERIFY(!plain.contains(QStringLiteral("Question Flagged")));
    }

    // Each row gives the order setting, the answer (empty means the question step), the expected
    // body and whether the page counts as showing the answer. After the answer, normal order gives
    // question, next-card prompt, paragraph break and answer. Reversed order puts the answer first
    // and the question with its prompt last.
    void questionAndAnswerOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("answerShown");
        const QString q = Table(QStringLiteral("Q?"), 10);
        const QString a = Table(QStringLiteral("A!"), 10);
        const QString see = QStringLiteral("<CENTER>Press SPACE to see the answer.</CENTER>");
        const QString next = QStringLiteral("<CENTER>Press SPACE to move to the next card.</CENTER>");
        QTest::newRow("normal, question") << "NORMAL" << "" << q + see << false;
        QTest::newRow("reversed, question") << "REVERSED" << "" << q + see << false;
        QTest::newRow("normal, answer") << "NORMAL" << "A!" << q + next + "<P>" + a << true;
        QTest::newRow("reversed, answer") << "REVERSED" << "A!" << a + "<P>" + q + next << true;
        // Any setting other than REVERSED, here "sideways", is laid out like NORMAL.
        QTest::newRow("unknown order reads as normal") << "sideways" << "A!" << q + next + "<P>" + a << true;
    }

    void questionAndAnswerOrder()
    {
        QFETCH(QString, order);
        QFETCH(QString, answer);
        QFETCH(QString, body);
        QFETCH(bool, answerShown);
        // The card is not flagged, so the body starts with the content itself. The expected body
        // ends with the closing tags, so nothing else may follow them.
        const BuiltPage page = QuizBG(QStringLiteral("Q?"), answer, false, Context(order));
        QCOMPARE(BodyOf(page.html), body + QStringLiteral("</body></html>"));
        QCOMPARE(page.AnswerShown, answerShown);
        // Plain question text never gives a choice page, in either order.
        QVERIFY(!page.IsChoicePage);
    }

    void pictureOnlyQuestionKeepsItsInstructionLine()
    {
        const QString picture = QStringLiteral("<img src=\"file:///tmp/3_four-forces.png\">");
        // The question is only an image tag, which DisplayTable treats as no content. No question
        // table is written, but the prompt to see the answer still appears.
        const BuiltPage page = QuizBG(picture, QString(), false, Context());
        QCOMPARE(BodyOf(page.html),
                 QStringLiteral("<CENTER>Press SPACE to see the answer.</CENTER></body></html>"));
    }

    void headCarriesCharsetEarlyAndTheStyleBlock()
    {
        const QString page = QuizBG(QStringLiteral("Q"), QString(), false, Context()).html;
        // The page opens with a line break and an HTML comment ahead of the html element. The
        // charset tag must land between byte 600 and byte 1000 of the UTF-8 text, so text added
        // before the head has to stay inside that window.
        QVERIFY(page.startsWith(QStringLiteral("\r\n<!--")));
        // The browser only looks for the charset in the first 1024 bytes.
        const qsizetype meta = page.toUtf8().indexOf("<meta charset=\"utf-8\">");
        QVERIFY(meta > 600);
        QVERIFY2(meta < 1000, qPrintable(QString::number(meta)));
        // The head holds, in order: charset, font rules for offset 0, the style block with the
        // background, the light-scheme style, then the title. A CRLF separates each part.
        QVERIFY(page.contains(QStringLiteral("<html><head><meta charset=\"utf-8\">") + PageFontRules(0) +
                              QStringLiteral("\r\n") +
                              PageStyleBlock(Context().BackgroundPath, Context().TempFolder) +
                              QStringLiteral("\r\n") + PageSchemeStyle(ColorScheme::Light) +
                              QStringLiteral("\r\n<title>")));
        // This path has a blank and parentheses. The blank must become %20. The parentheses may
        // stay literal or be percent-encoded, because both forms are valid in a file address.
        const QString style = PageStyleBlock(QStringLiteral("/tmp/Wing note/bg (1).bmp"), QString());
        QVERIFY(style.startsWith(QStringLiteral("<style type=\"text/css\">\r\n<!--\r\nhtml {\r\n")));
        QVERIFY(style.contains(QStringLiteral("\r\n background-image:url(file:///tmp/Wing%20note/bg%20(1).bmp);\r\n")) ||
                style.contains(QStringLiteral("\r\n background-image:url(file:///tmp/Wing%20note/bg%20%281%29.bmp);\r\n")));
        QVERIFY(style.endsWith(QStringLiteral("-->\r\n</style>\r\n")));
        // The line count of the block is fixed at 38 CRLFs, so adding or dropping a rule fails
        // this check.
        QCOMPARE(style.count(QStringLiteral("\r\n")), 38);
    }

    void answerStyleAndScriptMoveIntoTheHead()
    {
        // The answer carries a style block and a script with a type attribute. With offset 2, the
        // script moves to the head without its attribute. Then comes a style block where the first
        // declaration, "Font-Size : 9px", becomes 12pt (10 plus 2) and loses its spaces. The
        // one-line p rule and the color line stay as written.
        const QString answer = QStringLiteral("Text<style type=\"text/css\">\r\n.x {\r\n  Font-Size : 9px;\r\np { font-size: 9px "
                                              "}\r\ncolor: red;\r\n</style> more<script type=\"x\">var a='<b>';</script>");
        const QString page = QuizBG(QStringLiteral("Q"), answer, false, Context(QStringLiteral("NORMAL"), 2)).html;
        const QString head = page.left(page.indexOf(kBody));
        QVERIFY(head.contains(QStringLiteral("<script>var a='<b>';</script>\r\n<style>\r\n.x {\r\nFont-Size:12pt;\r\n"
                                             "p { font-size: 9px }\r\ncolor: red;\r\n</style></head>")));
        // Taken out of the answer, which keeps its text.
        QVERIFY(BodyOf(page).contains(Table(QStringLiteral("Text more"), 12)));
        // Without a style block the head still gets an empty one; an unclosed block stays.
        const QString bare = QuizBG(QStringLiteral("Q"), QStringLiteral("A <style>x"), false, Context()).html;
        // If the answer has no closed style block, the head still ends with an empty one, as the
        // next check shows.
        QVERIFY(bare.contains(QStringLiteral("<style></style></head>")));
        QVERIFY(BodyOf(bare).contains(QStringLiteral("A <style>x")));
    }

    // The rows expect 0.7 times (10 plus offset), rounded half to even. Offset 5 gives 10.5, which
    // becomes 10. Offset 15 gives 17.5, which becomes 18. Offset -15 gives -3.5, which becomes -4,
    // so negative sizes are not clamped.
    void otherChoicesSize_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::newRow("-5: 3.5 to even 4") << -5 << 4;
        QTest::newRow("-1: 6.3") << -1 << 6;
        QTest::newRow("0: 7") << 0 << 7;
        QTest::newRow("1: 7.7") << 1 << 8;
        QTest::newRow("5: 10.5 to even 10") << 5 << 10;
        QTest::newRow("15: 17.5 to even 18") << 15 << 18;
        QTest::newRow("-15: -3.5 to even -4") << -15 << -4;
    }

    void otherChoicesSize()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QCOMPARE(OtherChoicesSize(offset), size);
        // QuizBG replaces the placeholder in the answer with the same size that OtherChoicesSize
        // returns for the page's offset.
        const QString page =
            QuizBG(QStringLiteral("Q"), QStringLiteral("<LI style='font-size:{{OTHERCHOICESSIZE}} pt'>x</LI>"), false,
                   Context(QStringLiteral("NORMAL"), offset))
                .html;
        QVERIFY(page.contains(QStringLiteral("font-size:%1 pt'>x").arg(size)));
    }

    // Direction 0 names counterclockwise and direction 1 names clockwise. The tag may sit in the
    // question or the answer, but it must be upper case between percent signs.
    void helicopterNote_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("named");
        QTest::newRow("answer tag, counterclockwise") << "Q" << "Pedal %LEFT% in the hover" << 0 << "(COUNTERCLOCKWISE ";
        QTest::newRow("question tag, clockwise") << "Which pedal, %UP% or down?" << "A" << 1 << "(CLOCKWISE ";
        QTest::newRow("lower-case tag is no tag") << "Q" << "%up%" << 0 << "";
        QTest::newRow("word without percent signs") << "Q" << "LEFT pedal" << 1 << "";
    }

    void helicopterNote()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(int, direction);
        QFETCH(QString, named);
        // The answer is copied unchanged to the front and the footer to the end. The note, if
        // there is one, sits directly between them.
        const QString part =
            BuildAnswerPart(question, answer, nullptr, QString(), direction, QStringLiteral("<p>FOOTER"));
        QVERIFY(part.startsWith(answer));
        QVERIFY(part.endsWith(QStringLiteral("<p>FOOTER")));
        const QString opening = QStringLiteral(
            "<BR><P><CENTER><TABLE CELLPADDING=1><TR><TD><I><FONT FACE=\"VERDANA\" SIZE=\"-2\">");
        // With no tag, the note's opening table must not appear at all, so the test stops here.
        if (named.isEmpty()) {
            QVERIFY(!part.contains(opening));
            return;
        }
        QVERIFY(part.contains(answer + opening));
        QVERIFY(part.contains(QStringLiteral("that you specified ") + named +
                              QStringLiteral("when viewed from above) in the settings screen.")));
        QVERIFY(part.contains(QStringLiteral("</I></TD></TR></TABLE></CENTER><p>FOOTER")));
    }

    // The reference line follows the answer text directly and comes before the helicopter note. An
    // empty or whitespace-only reference gives no line. Markup characters are written as entities,
    // so a script tag in a reference appears as text.
    void referenceClosesTheAnswer_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("shown"); // "" when no line is expected
        QTest::newRow("none") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("two documents") << "14 CFR 61.23(c)(3); 14 CFR 61.3(c)"
                                       << "Reference: 14 CFR 61.23(c)(3); 14 CFR 61.3(c)</FONT>";
        QTest::newRow("markup is shown as text") << "AIM 3-2-3 <script>x()</script> & more"
                                                 << "Reference: AIM 3-2-3 &lt;script&gt;x()&lt;/script&gt; &amp; more</FONT>";
    }

    void referenceClosesTheAnswer()
    {
        QFETCH(QString, reference);
        QFETCH(QString, shown);
        // A rotor card, so that the order against the helicopter note shows as well.
        const QString part = BuildAnswerPart(QStringLiteral("Q"), QStringLiteral("Pedal %LEFT%"), nullptr,
                                             QString(), 0, QStringLiteral("<p>FOOTER"), reference);
        QCOMPARE(part.contains(QStringLiteral("Reference:")), !shown.isEmpty());
        QCOMPARE(ReferenceLine(reference).isEmpty(), shown.isEmpty());
        // ReferenceLine is empty for the blank rows, so this single prefix check covers rows with
        // and without a line.
        QVERIFY(part.startsWith(QStringLiteral("Pedal %LEFT%") + ReferenceLine(reference) + QStringLiteral("<BR><P><CENTER>")));
        QVERIFY(part.endsWith(QStringLiteral("<p>FOOTER")));
        if (!shown.isEmpty()) {
            QVERIFY2(part.contains(shown), qPrintable(part));
            QVERIFY(!part.contains(QStringLiteral("<script>")));
        }
    }

    void issueLinksGetTheUsersDetails()
    {
        // The email is padded with blanks and holds plus and at signs. The expected link has it
        // trimmed and percent-encoded, the two name parts joined by %20, and both parameters
        // placed ahead of the link's own id. The page name is lower-cased.
        userDetails() = UserDetails{QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral(" ann+x@example.org ")};
        const QString part = BuildAnswerPart(QStringLiteral("Q"), QStringLiteral("<a href='SendIssue.asp?id=4'>report</a>"),
                                             nullptr, QString(), 0, QString());
        QCOMPARE(part, QStringLiteral("<a href='sendissue.asp?SNAME=Ann%20Lee&SEMAIL=ann%2Bx%40example.org&id=4'>report</a>"));
    }

    void footerLinksNameTheCardTestAndChapters()
    {
        userDetails() = UserDetails{QStringLiteral("Ann"), QString(), QString()};
        // The card ID fills the issue link, and the test ID and chapter list fill the suggestion
        // link. The empty email leaves EMAIL= with no value.
        FeedbackContext context;
        context.QuestionID = 123;
        context.TestID = 7;
        context.ChapterIdList = QStringLiteral("3,5");
        const QString footer = FeedbackFooter(context);
        QVERIFY(footer.startsWith(QStringLiteral(
            "<p><CENTER><TABLE CELLPADDING=2><TR ALIGN=CENTER><TD><a class=\"ReportIssueButton\" href=\"")));
        QVERIFY(footer.contains(QStringLiteral("quor2/issue.asp?qid=123&EMAIL=&NAME=Ann&PROGNAME=Wingnote\" "
                                               "target=_blank>Suspect a problem or inaccuracy with this flashcard?</a>")));
        QVERIFY(footer.contains(QStringLiteral("quor2/customquestions.asp?chapters=3,5&tid=7&EMAIL=&NAME=Ann&"
                                               "PROGNAME=Wingnote\" target=_blank>Suggest a new flashcard for this "
                                               "airplane.</a></TD></TR></TABLE></CENTER>")));
        // No brace is left, so every placeholder in the footer template was filled.
        QVERIFY(!footer.contains(QLatin1Char('{')));
    }

    void answerOfOnlyMarkupStillShowsTheFooter()
    {
        // The answer is only an image, but the footer text it carries gives the part real content.
        // It is still placed in a table after the question, and the page counts as showing the
        // answer.
        const QString part = BuildAnswerPart(QStringLiteral("Q"), QStringLiteral("<img src=\"x.png\">"),
                                             nullptr, QString(), 0, FeedbackFooter(FeedbackContext{}));
        const BuiltPage page = QuizBG(QStringLiteral("Q"), part, false, Context());
        QVERIFY(page.AnswerShown);
        QVERIFY(BodyOf(page.html).contains(QStringLiteral("<P>") + Table(part, 10)));
    }

    void parser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QStringList>("choices"); // A..I as parsed
        QTest::addColumn<QString>("correctText");
        QTest::addColumn<int>("row");
        const QString notFound = AnswerNotFoundText();
        const QString m = QStringLiteral("<!--MULTIPLECHOICE-->");
        QTest::newRow("plain") << m + "$$$$$?Stem $$$$$A one $$$$$B two$$$$$C three$$$$$!B" << "Stem"
                               << QStringList{"one", "two", "three"} << "two" << 2;
        QTest::newRow("lower-case letter, punctuation") << m + "$$$$$?S$$$$$Aa$$$$$Bb$$$$$! (c)." << "S"
                                                        << QStringList{"a", "b"} << notFound << 0;
        QTest::newRow("lower-case correct letter") << m + "$$$$$?S$$$$$Ax$$$$$By$$$$$Cz$$$$$!c" << "S"
                                                   << QStringList{"x", "y", "z"} << "z" << 3;
        // Jumping from A to C leaves slot B empty. With key D the row is 3, because the empty slot
        // is not counted.
        QTest::newRow("gap before the correct choice")
            << m + "$$$$$?S$$$$$Ax$$$$$C z$$$$$Dw$$$$$!D" << "S" << QStringList{"x", "", "z", "w"} << "w" << 3;
        QTest::newRow("no correct entry") << m + "$$$$$?S$$$$$Ax$$$$$By" << "S" << QStringList{"x", "y"} << notFound << 0;
        QTest::newRow("letter beyond I") << m + "$$$$$?S$$$$$Ax$$$$$!J" << "S" << QStringList{"x"} << notFound << 0;
        QTest::newRow("two letters") << m + "$$$$$?S$$$$$Ax$$$$$!AB" << "S" << QStringList{"x"} << notFound << 0;
        // Key B names the empty slot, so the card has no answer and row 0.
        QTest::newRow("correct letter names an empty choice")
            << m + "$$$$$?S$$$$$Ax$$$$$C z$$$$$!B" << "S" << QStringList{"x", "", "z"} << notFound << 0;
        // There are two stem entries and two A entries, and the later ones are kept. Code Q is
        // skipped, and the marker still counts in the middle of the text.
        QTest::newRow("later entry wins, unknown codes ignored, marker anywhere")
            << "$$$$$?old$$$$$Aa$$$$$Q?$$$$$?new" + m + "$$$$$Ab2$$$$$!A$$$$$Xwhy" << "new" << QStringList{"b2"} << "b2"
            << 1;
        // Text written inside an explanation or a choice never moves the key.
        QTest::newRow("key in the explanation") << m + "$$$$$?S$$$$$Aa$$$$$Bb$$$$$!A$$$$$Xsee $$$$$!B$$$$$Cc"
                                                << "S" << QStringList{"a", "b"} << "a" << 1;
        // The !B entry comes before !C. The expected key is C, row 3, so the last key entry
        // decides.
        QTest::newRow("key in a middle choice") << m + "$$$$$?S$$$$$Aa $$$$$!B$$$$$Bb$$$$$Cc$$$$$!C$$$$$Xwhy"
                                                << "S" << QStringList{"a", "b", "c"} << "c" << 3;
        // Here the last key entry, A, decides over the B written after the second choice.
        QTest::newRow("key in the last choice") << m + "$$$$$?S$$$$$Aa$$$$$Bb $$$$$!B$$$$$!A"
                                                << "S" << QStringList{"a", "b"} << "a" << 1;
    }

    void parser()
    {
        QFETCH(QString, text);
        QFETCH(QString, stem);
        QFETCH(QStringList, choices);
        QFETCH(QString, correctText);
        QFETCH(int, row);
        // Every row carries the marker somewhere, so recognition must succeed before the parse
        // results mean anything.
        QVERIFY(IsMultipleChoiceText(text));
        const MultipleChoiceCard card = ParseMultipleChoiceQuestion(text);
        QCOMPARE(card.stem, stem);
        // All nine slots are checked, so slots past the listed choices must hold empty strings.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(card.choices[size_t(i)], i < choices.size() ? choices.at(i) : QString());
        QCOMPARE(card.correctAnswerText, correctText);
        QCOMPARE(card.correctRow, row);
        // A card can be asked as a choice question exactly when a row was found.
        QCOMPARE(card.canBeAsked(), row > 0);
    }

    void recognition()
    {
        // Entries without the marker are not multiple choice. The marker followed only by a run of
        // four dollar signs is not either.
        QVERIFY(!IsMultipleChoiceText(QStringLiteral("$$$$$?S$$$$$Ax")));
        QVERIFY(!IsMultipleChoiceText(QStringLiteral("<!--MULTIPLECHOICE--> costs $$$$")));
        QCOMPARE(ParseMultipleChoiceQuestion(QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?S$$$$$Aa$$$$$!A$$$$$Xwhy"))
                     .explanation,
                 QStringLiteral("why"));
        // The explanation runs to the end of the text, so separators and key entries inside it
        // stay part of its text.
        QCOMPARE(ParseMultipleChoiceQuestion(
                     QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?S$$$$$Aa$$$$$!A$$$$$Xwhy $$$$$!B and $$$$$Cc"))
                     .explanation,
                 QStringLiteral("why $$$$$!B and $$$$$Cc"));
    }

    // The expected flashcard answer is the key's text and a paragraph break. After that come the
    // remaining choices in a grey list sized by the placeholder, under a singular heading for one
    // other choice and none when the key is the only choice. Without a key, the not-found text
    // leads and every choice is listed.
    void flashcardAnswer_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("expected");
        const QString li = QStringLiteral("<LI style='color:#808080;font-size:{{OTHERCHOICESSIZE}} pt'>%1</LI>");
        const QString ul = QStringLiteral("<UL style='color:#808080;font-size:{{OTHERCHOICESSIZE}} pt'><B>");
        QTest::newRow("several others") << QStringList{"a", "b", "c"} << "B"
                                        << "b<P>" + ul + "The other possible answers provided were:</B>" +
                                               li.arg("a") + li.arg("c") + "</UL>";
        QTest::newRow("one other") << QStringList{"a", "b"} << "A"
                                   << "a<P>" + ul + "The other possible answer provided was:</B>" + li.arg("b") + "</UL>";
        QTest::newRow("none other") << QStringList{"a"} << "A" << "a<P>";
        QTest::newRow("no correct letter lists all")
            << QStringList{"a", "b"} << QString() << AnswerNotFoundText() + "<P>" + ul +
                                                         "The other possible answers provided were:</B>" + li.arg("a") +
                                                         li.arg("b") + "</UL>";
    }

    void flashcardAnswer()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, correct);
        QFETCH(QString, expected);
        // Choices get consecutive letters from A. A null correct value leaves out the key entry
        // entirely, which differs from an empty one.
        QString text = QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?S");
        for (int i = 0; i < choices.size(); ++i)
            text += QStringLiteral("$$$$$") + QChar(u'A' + i) + choices.at(i);
        if (!correct.isNull())
            text += QStringLiteral("$$$$$!") + correct;
        QCOMPARE(GetMultipleChoiceAnswerText(text), expected);
    }

    // Expected rules: trim outer blanks, escape quotes and backslashes with a backslash, turn each
    // CRLF, LF or lone CR into one <BR>, and write every "</" as "<\/" so a closing tag cannot end
    // the enclosing script block. Characters outside ASCII pass through unchanged.
    void cleanForJS_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("trimmed") << "  plain  " << "plain";
        QTest::newRow("quotes") << "it's \"Vne\"" << "it\\'s \\\"Vne\\\"";
        QTest::newRow("line ends") << "a\r\nb\nc\rd" << "a<BR>b<BR>c<BR>d";
        // Each backslash is doubled and each quote escaped, so a backslash followed by a quote
        // becomes three backslashes and a quote, and the quote stays escaped.
        QTest::newRow("backslash before the quote escapes") << "C:\\dir\\'x'" << "C:\\\\dir\\\\\\'x\\'";
        QTest::newRow("closing tags") << "</script><b>x</b>" << "<\\/script><b>x<\\/b>";
        QTest::newRow("other scripts stay") << "Ünterstützung 日本 ✈" << "Ünterstützung 日本 ✈";
    }

    void cleanForJS()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(CleanForJS(text), clean);
    }

    void choiceScriptPacksChoicesAndNamesTheRow()
    {
        // Slot B is empty, so the packed array holds three answers. Key d maps to correct_answer
        // 3, its 1-based position in that array. The stem's apostrophe is escaped as CleanForJS
        // escapes it.
        const MultipleChoiceCard card = ParseMultipleChoiceQuestion(
            QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?It's$$$$$Aone$$$$$C two$$$$$Dthree$$$$$!d"));
        const QString script = MultipleChoiceScript(card);
        QVERIFY(script.startsWith(QStringLiteral("\r\n\r\n<script language=\"JavaScript\">\r\n\r\n   var question='It\\'s';\r\n"
                                                 "   var answer=new Array();\r\n   var answer=['one','two','three'];\r\n"
                                                 "   var correct_answer=3;\r\n   var mouseOverColor=\"#eee\";\r\n")));
        // These checks fix the start of the answer handler and the end of the script, including
        // that the style for body and td comes straight after the closing script tag.
        QVERIFY(script.contains(QStringLiteral("   var finish=0;\r\n\r\nfunction test_answer(i)\r\n{      if(finish!=2) "
                                               "finish=1; \r\nif(i==correct_answer && finish==1)\r\n")));
        QVERIFY(script.contains(QStringLiteral("document.getElementById('img'+i).src=\"grey.png\"\r\n}\r\n}\r\n</script>\r\n"
                                               "<style>\r\nbody , td\r\n")));
        QVERIFY(script.endsWith(QStringLiteral("vertical-align:middle;\r\n}\r\n</style>")));
    }

    void choiceBodyShowsTheScoreAfterThisAnswer()
    {
        // With 2 correct and 1 incorrect so far, the Correct message counts this answer and shows
        // 3 and 1, while the Incorrect message shows 2 and 2. The rows use 7 pt, the size
        // OtherChoicesSize gives for offset 0.
        const QString body = MultipleChoiceBody(0, 2, 1, QStringLiteral("<p>FOOTER"));
        QVERIFY(body.startsWith(QStringLiteral("\r\n<SCRIPT>\r\n\r\ndocument.write(\"<span id=\\'question_id\\' "
                                               "style=\\\"font-weight:bold;font-family:tahoma;font-size:100%;\\\">\"+"
                                               "question+\"</span><br><table width=\\\"100%\\\" cellspacing=\\\"0\\\">\");"
                                               "\r\nfor(i=0;i<answer.length;i++)\r\n {      \r\n    z = '';     \r\n")));
        QVERIFY(body.contains(QStringLiteral("<td style=\\\"width:100%;font-size:7 pt\\\">\"+answer[i]+\"</td></tr>\");\r\n}"
                                             "\r\n")));
        QVERIFY(body.contains(QStringLiteral(">Correct! <a href=\\'\"+writeanswerLink+\"\\' style=\\\"color:#2492B3;\\\">"
                                             "Click here to continue</a> (3 correct, <span style=\\\"color:#741914;\\\">1 "
                                             "incorrect</span>)</span>\");\r\n")));
        QVERIFY(body.contains(QStringLiteral(">Incorrect. <a href=\\'\"+wronganswerLink+\"\\' style=\\\"color:#2492B3;"
                                             "\\\">Click here to continue</a> (<span style=\\\"color:#619E37;\\\">2 correct"
                                             "</span>, 2 incorrect)</span>\");\r\n")));
        // The rows answer through listeners, not through handlers in the markup.
        QVERIFY(!body.contains(QStringLiteral("onClick")));
        QVERIFY(body.contains(QStringLiteral("row.addEventListener('click',function(){test_answer(this.id);});")));
        QVERIFY(body.contains(QStringLiteral("row.addEventListener('mouseout',function(){mOut(this.id);});}\r\n")));
        // The body ends with the script, two line breaks and then the footer exactly as passed in.
        QVERIFY(body.endsWith(QStringLiteral("test_answer(a.id);}});\r\n\r\n</SCRIPT>\r\n<BR><BR><p>FOOTER")));
    }

    // Mode 0 asks a keyed card as an interactive question and mode 1 shows it as a flashcard. A
    // card with no key cannot be asked, so mode 0 falls back to the flashcard layout: question
    // table, next-card prompt, then the answer table.
    void choiceCardPages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("choicePage");
        QTest::addColumn<QString>("bodyStart");
        const QString good = QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?Which?$$$$$Aa$$$$$Bb$$$$$!B");
        const QString noLetter = QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?Which?$$$$$Aa$$$$$Bb");
        QTest::newRow("as questions") << good << 0 << true << QString();
        const QString flashcard = Table("Which?", 10) + "<CENTER>Press SPACE to move to the next card.</CENTER><P>" +
                                  Table("b<P>", 10) + "</body></html>";
        QTest::newRow("as flashcards") << good << 1 << false << flashcard;
        QTest::newRow("no correct letter falls back to a flashcard")
            << noLetter << 0 << false << flashcard;
    }

    void choiceCardPages()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(bool, choicePage);
        QFETCH(QString, bodyStart);
        PageContext context = Context();
        context.MultipleChoiceMode = mode;
        // The answer step hands in the flashcard answer; an interactive page drops it.
        const BuiltPage page = QuizBG(text, QStringLiteral("b<P>"), false, context);
        QCOMPARE(page.IsChoicePage, choicePage);
        // An answer is handed in for every row, so the page counts as showing it even when the
        // interactive page leaves it out.
        QCOMPARE(page.AnswerShown, true);
        if (choicePage) {
            // The program's two scripts carry the page's nonce; nothing else on the page does.
            QVERIFY(page.ScriptNonce.size() >= 16);
            const QString marked = QStringLiteral(" nonce=\"%1\"").arg(page.ScriptNonce);
            QVERIFY(page.html.contains(QStringLiteral("</title>\r\n\r\n<script") + marked +
                                       QStringLiteral(" language=\"JavaScript\">")));
            // Exactly two marked tags: the script after the title and the SCRIPT tag in the body.
            QCOMPARE(page.html.count(marked), 2);
            // The expected body is MultipleChoiceBody with zero scores and the context's footer.
            // Its SCRIPT tag gets the nonce, and the result is wrapped in a size-10 table.
            QString body = MultipleChoiceBody(0, 0, 0, context.FeedbackFooter);
            body.replace(QStringLiteral("<SCRIPT>"), QStringLiteral("<SCRIPT") + marked + QLatin1Char('>'));
            QVERIFY(BodyOf(page.html).startsWith(Table(body, 10) + QStringLiteral("</body></html>")));
            // Every page gets its own.
            QVERIFY(QuizBG(text, QString(), false, context).ScriptNonce != page.ScriptNonce);
        } else {
            // Flashcards carry no choice script and no nonce.
            QVERIFY(!page.html.contains(QStringLiteral("var correct_answer")));
            QVERIFY(page.ScriptNonce.isEmpty());
            QVERIFY(BodyOf(page.html).startsWith(bodyStart));
        }
    }

    void pagesAreWrittenAsUtf8()
    {
        const QString folder = test::NewScratchFolder(QStringLiteral("pages"));
        const QString path = folder + QStringLiteral("/Wingnote-CurrQ.htm");
        const QString page = QuizBG(QStringLiteral("Überziehwarnung 日本 ✈"), QString(), false, Context()).html;
        // QuizBG's html ends with the closing tags, yet the file ends with a CRLF after them, so
        // writing adds a line end. Non-ASCII text must appear as its UTF-8 bytes.
        QVERIFY(SendQAToDisplay(page, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("</body></html>\r\n"));
        QVERIFY(bytes.contains(QStringLiteral("Überziehwarnung 日本 ✈").toUtf8()));
        // A folder that cannot take the file is a failure with a reason.
        QString error;
        // Writing into a folder that does not exist must return false and fill the optional error
        // text.
        QVERIFY(!SendQAToDisplay(page, folder + QStringLiteral("/missing/x.htm"), &error));
        QVERIFY(!error.isEmpty());
    }

    void choiceIcons()
    {
        const QString folder = test::NewScratchFolder(QStringLiteral("icons"));
        // Each of the five icon files must load as a PNG of 19 by 18 pixels. The flag picture is
        // only checked to load as an image.
        QVERIFY(WriteMultipleChoiceIcons(folder));
        for (const char* name : {"green.png", "greenplus.png", "grey.png", "over.png", "red.png"}) {
            QImage image;
            QVERIFY2(image.load(folder + QLatin1Char('/') + QLatin1String(name), "PNG"), name);
            QCOMPARE(image.size(), QSize(19, 18));
        }
        QVERIFY(WriteFlagPicture(folder + QStringLiteral("/flag.bmp")));
        QVERIFY(!QImage(folder + QStringLiteral("/flag.bmp")).isNull());
    }

    void scriptStringsHoldAnyText()
    {
        // Unlike CleanForJS, the result includes its surrounding single quotes, a newline becomes
        // the \n escape instead of <BR>, and "<" is written as \x3c, so no closing tag can appear
        // inside the literal.
        QCOMPARE(JsStringLiteral(QStringLiteral("a'b\"c\\d</e>\n")), QStringLiteral("'a\\'b\\\"c\\\\d\\x3c/e>\\n'"));
    }
};

WN_TEST_MAIN(QuizPagesTest)
#include "test_quiz_pages.moc"
