/*
 * Reads the stored text of a multiple-choice card and turns it into the page that asks it.
 * ParseMultipleChoiceQuestion splits the text into a stem, up to nine choices A to I, the key
 * letter and the explanation, and GetMultipleChoiceAnswerText builds the answer side from the
 * result. MultipleChoiceScript writes a script holding the question, the choices and the correct
 * row. MultipleChoiceBody writes the script that draws the rows from those variables, so the first
 * must come before the second in the page. Card text passes through CleanForJS before it goes into
 * a script string.
 */
#include "quiz/multiple_choice.h"

#include <QStringList>

namespace wn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The parser removes this marker wherever it appears, so it never shows in any part of the card.
const QString kMarker = QStringLiteral("<!--MULTIPLECHOICE-->");

// Index 0..8 for a single letter A..I in either case, -1 otherwise.
int ChoiceIndexOfLetter(const QString& letter)
{
    if (letter.size() != 1)
        return -1;
    // The letter is upper-cased first, so "c" and "C" both give 2; a letter past I, or a digit,
    // gives -1.
    const char16_t c = letter.at(0).toUpper().unicode();
    return (c >= u'A' && c <= u'I') ? int(c - u'A') : -1;
}

// Every line ends in CRLF, the last one included.
QString Lines(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + kCrLf;
    return text;
}

} // namespace

bool IsMultipleChoiceText(const QString& text)
{
    // Both the separator and the marker must be present; either one alone does not make a card
    // multiple-choice.
    return text.contains(QStringLiteral("$$$$$")) && text.contains(kMarker);
}

int MultipleChoiceCard::rowCount() const
{
    int rows = 0;
    // Counts only choices with visible text, so gaps in the letters do not add rows.
    for (const QString& choice : choices)
        rows += choice.trimmed().isEmpty() ? 0 : 1;
    return rows;
}

MultipleChoiceCard ParseMultipleChoiceQuestion(const QString& text)
{
    MultipleChoiceCard card;
    QString rest = text;
    rest.remove(kMarker);
    QString correct;
    // Entries are joined by "$$$$" and each begins with a two-character code, so
    // "$$$$$?Stem$$$$$AOne$$$$$BTwo$$$$$!B$$$$$XWhy" splits into "", "$?Stem", "$AOne", "$BTwo",
    // "$!B" and "$XWhy".
    const QStringList pieces = rest.split(QStringLiteral("$$$$"));
    // The explanation closes the stored card: from the first "$X" entry after a "$!" entry
    // on, everything is explanation text, so that "$$$$$!B" written in an explanation can
    // never replace the key before it. A "$!" inside a choice is followed by the real one.
    qsizetype explanationAt = pieces.size();
    bool keySeen = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString code = pieces.at(i).trimmed().left(2).toUpper();
        if (code == QLatin1String("$!")) {
            keySeen = true;
        } else if (keySeen && code == QLatin1String("$X")) {
            explanationAt = i;
            break;
        }
    }
    // The explanation pieces are joined back with the separator, so any "$$$$" written in the
    // explanation stays in its text; only the code of its first piece is cut off.
    if (explanationAt < pieces.size()) {
        const QString tail = pieces.mid(explanationAt).join(QStringLiteral("$$$$"));
        card.explanation = tail.trimmed().mid(2).trimmed();
    }
    for (const QString& piece : pieces.mid(0, explanationAt)) {
        const QString entry = piece.trimmed();
        // Blank pieces, such as the empty one before the first separator, are skipped; when a code
        // repeats, the later entry wins.
        if (entry.isEmpty())
            continue;
        const QString code = entry.left(2).toUpper();
        const QString value = entry.mid(2).trimmed();
        if (code == QLatin1String("$?"))
            card.stem = value;
        else if (code == QLatin1String("$!"))
            correct = value;
        else if (code == QLatin1String("$X"))
            card.explanation = value;
        else if (code.size() == 2 && code.at(0) == QLatin1Char('$')) {
            const int index = ChoiceIndexOfLetter(code.mid(1));
            if (index >= 0)
                card.choices[size_t(index)] = value;
        }
    }
    // Only letters and digits of the key are kept, so "B." reduces to "B"; a key that keeps two
    // characters matches no choice.
    for (const QChar c : correct) {
        if (c.isLetterOrNumber())
            card.correctLetter += c;
    }

    // Until a matching, non-empty choice is found, the answer text stays AnswerNotFoundText() and
    // correctRow is not set here.
    card.correctAnswerText = AnswerNotFoundText();
    const int index = ChoiceIndexOfLetter(card.correctLetter);
    if (index >= 0 && !card.choices[size_t(index)].isEmpty()) {
        card.correctAnswerText = card.choices[size_t(index)];
        // correctRow counts the filled choices up to and including the key, so it matches the
        // 1-based ids of the rows the page draws: in the example above, B gives row 2, and with A
        // empty it would give row 1.
        int row = 0;
        for (int i = 0; i <= index; ++i)
            row += card.choices[size_t(i)].isEmpty() ? 0 : 1;
        card.correctRow = row;
    }
    return card;
}

QString GetMultipleChoiceAnswerText(const QString& text)
{
    const MultipleChoiceCard card = ParseMultipleChoiceQuestion(text);
    // PageSchemeStyle selects this grey inline style to recolour the other choices;
    // {{OTHERCHOICESSIZE}} is left in place for a later replacement.
    const QString style = QStringLiteral("style='color:#808080;font-size:{{OTHERCHOICESSIZE}} pt'");
    QString items;
    int count = 0;
    for (const QString& choice : card.choices) {
        // Any choice whose text equals the correct answer is left out, not only the key's own
        // entry.
        if (choice.trimmed().isEmpty() || choice == card.correctAnswerText)
            continue;
        items += QStringLiteral("<LI ") + style + QStringLiteral(">") + choice + QStringLiteral("</LI>");
        ++count;
    }
    QString list;
    if (count > 0) {
        // With one other choice the heading reads "answer provided was", with more it reads
        // "answers provided were"; with none, no list is written.
        list = QStringLiteral("<UL ") + style + QStringLiteral("><B>The other possible answer") +
               (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" provided ") +
               (count == 1 ? QStringLiteral("was") : QStringLiteral("were")) + QStringLiteral(":</B>") + items +
               QStringLiteral("</UL>");
    }
    // The paragraph break is written even when the list is empty.
    return card.correctAnswerText + QStringLiteral("<P>") + list;
}

QString CleanForJS(const QString& text)
{
    QString result = text.trimmed();
    // Backslashes are doubled first, so the backslashes added by the later escapes are not doubled
    // again; "</" becomes "<\/" so that a "</script>" in card text cannot end the script block.
    result.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    result.replace(QStringLiteral("'"), QStringLiteral("\\'"));
    result.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    result.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    // CRLF is replaced before the lone characters, so one line break gives one <BR>, not two.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    result.replace(QStringLiteral("\n"), QStringLiteral("<BR>"));
    result.replace(QStringLiteral("\r"), QStringLiteral("<BR>"));
    return result;
}

int OtherChoicesSize(int fontOffset)
{
    // In tenths, so that 10.5 is exact: 0.7 has no exact binary form.
    const int tenths = (fontOffset + 10) * 7;
    // Rounds (fontOffset + 10) * 0.7 to the nearest whole number, halves to even: offset 0 gives
    // 70 tenths, so 7; offset 5 gives 105, so 10; offset 7 gives 119, so 12.
    int whole = tenths / 10;
    int rest = tenths % 10;
    // C++ division truncates toward zero, so a negative value is shifted to a floor with a
    // remainder of 0..9: -35 tenths becomes whole -4 with rest 5, and since -4 is even it stays
    // -4.
    if (rest < 0) {
        rest += 10;
        whole -= 1;
    }
    if (rest > 5 || (rest == 5 && (whole % 2) != 0))
        ++whole;
    return whole;
}

QString MultipleChoiceScript(const MultipleChoiceCard& card)
{
    QString choiceList;
    // Only filled choices become array entries, in letter order, which are the same rows that
    // correctRow counts.
    for (const QString& choice : card.choices) {
        if (!choice.trimmed().isEmpty())
            choiceList += QStringLiteral("'") + CleanForJS(choice) + QStringLiteral("',");
    }
    // Drops the trailing comma; with no choices the list stays empty and the array is [].
    choiceList.chop(1);

    QString text = kCrLf + kCrLf;
    text += QStringLiteral("<script language=\"JavaScript\">") + kCrLf + kCrLf;
    text += QStringLiteral("   var question='") + CleanForJS(card.stem) + QStringLiteral("';") + kCrLf;
    text += QStringLiteral("   var answer=new Array();") + kCrLf;
    text += QStringLiteral("   var answer=[") + choiceList + QStringLiteral("];") + kCrLf;
    // test_answer compares correct_answer with a row id using ==, so this number matches the
    // string id the row carries.
    text += QStringLiteral("   var correct_answer=") + QString::number(card.correctRow) + QStringLiteral(";") + kCrLf;
    // finish moves from 0 to 2 on the first answer, so later clicks change nothing and mOver and
    // mOut stop recolouring. A wrong answer also turns the correct row's icon green, and
    // afterwards the focus goes to the link in the shown message. The icon names are the files
    // WriteMultipleChoiceIcons writes. The hover colour set here is inline, so the !important
    // rules of PageSchemeStyle win over it.
    text += Lines({"   var mouseOverColor=\"#eee\";",
                   "   var mouseOutColor=\"#ffffff\";",
                   "   var writeanswerColor=\"#66FF99\";",
                   "   var wronganswerColor=\"#FF6666\";",
                   "   var writeanswerLink=\"nextquestion-correct.html\";",
                   "   var wronganswerLink=\"nextquestion-incorrect.html\";",
                   "   var finish=0;",
                   "",
                   "function test_answer(i)",
                   "{      if(finish!=2) finish=1; ",
                   "if(i==correct_answer && finish==1)",
                   "{",
                   "document.getElementById('img'+i).src='greenplus.png';",
                   "document.getElementById('writeanswer').style.display=\"block\";",
                   "}",
                   "if(i!=correct_answer && finish==1)",
                   "{",
                   "document.getElementById('img'+i).src='red.png';",
                   "document.getElementById('img'+correct_answer).src='green.png';",
                   "//           document.getElementById(correct_answer).style.backgroundColor=writeanswerColor;",
                   "document.getElementById('wronganswer').style.display=\"block\";",
                   "}",
                   "finish=2;",
                   "var shown=document.getElementById(i==correct_answer?'writeanswer':'wronganswer');",
                   "var go=shown?shown.querySelector('a'):null;",
                   "if(go)go.focus();",
                   "}",
                   "",
                   "function mOver(i)",
                   "{",
                   "if(!finish){",
                   "document.getElementById(i).style.cursor=\"pointer\";",
                   "document.getElementById(i).style.backgroundColor=mouseOverColor;",
                   "document.getElementById('img'+i).src=\"over.png\"",
                   "}else{",
                   "document.getElementById(i).style.cursor=\"\";",
                   "}",
                   "}",
                   "",
                   "function mOut(i)",
                   "{",
                   "if(!finish){",
                   "document.getElementById(i).style.backgroundColor=mouseOutColor;",
                   "document.getElementById('img'+i).src=\"grey.png\"",
                   "}",
                   "}",
                   "</script>",
                   "<style>",
                   "body , td",
                   "{",
                   "font-family:verdana;",
                   "}",
                   ".q td",
                   "{",
                   "min-height:60px;",
                   "vertical-align:middle;",
                   "padding:10px;",
                   "font-size:80%;",
                   "}",
                   ".letter",
                   "{",
                   "background-color:#000066;",
                   "color:#CCFFFF;",
                   "width:100px;",
                   "height:100%;",
                   "text-align:center;",
                   "vertical-align:middle;",
                   "}"});
    text += QStringLiteral("</style>");
    return text;
}

QString MultipleChoiceBody(int fontOffset, int correctCount, int incorrectCount, const QString& feedbackFooter)
{
    // Every choice row and both feedback lines use this one computed point size.
    const QString size = QString::number(OtherChoicesSize(fontOffset));
    QString text = kCrLf;
    text += QStringLiteral("<SCRIPT>") + kCrLf + kCrLf;
    text += QStringLiteral("document.write(\"<span id=\\'question_id\\' style=\\\"font-weight:bold;font-family:tahoma;"
                           "font-size:100%;\\\">\"+question+\"</span><br><table width=\\\"100%\\\" "
                           "cellspacing=\\\"0\\\">\");") +
            kCrLf;
    // Each row gets the id i+1 and its icon the id "img" plus that number, the ids that
    // test_answer, mOver and mOut look up.
    text += QStringLiteral("for(i=0;i<answer.length;i++)") + kCrLf;
    text += QStringLiteral(" {      ") + kCrLf;
    text += QStringLiteral("    z = '';     ") + kCrLf;
    text += QStringLiteral("document.write(\"<tr class=\\\"q\\\" id=\\'\"+(i+1)+\"\\'><td "
                           "style=\\\"max-width:20px\\\"><img id=\\\"img\"+(i+1)+\"\\\" src=\\\"grey.png\\\"></td><td "
                           "style=\\\"width:100%;font-size:") +
            size + QStringLiteral(" pt\\\">\"+answer[i]+\"</td></tr>\");") + kCrLf;
    text += QStringLiteral("}") + kCrLf;
    // The counts passed in are those before this answer, so each message adds one to its own
    // count: with 3 correct and 1 incorrect, a right answer shows 4 correct, 1 incorrect, and a
    // wrong one shows 3 correct, 2 incorrect.
    text += QStringLiteral("document.write(\"</table><span id=\\'writeanswer\\' style=\\'display:none;padding-top:20px;"
                           "font-size:") +
            size +
            QStringLiteral(" pt;color:#619E37;\\'>Correct! <a href=\\'\"+writeanswerLink+\"\\' "
                           "style=\\\"color:#2492B3;\\\">Click here to continue</a> (") +
            QString::number(correctCount + 1) + QStringLiteral(" correct, <span style=\\\"color:#741914;\\\">") +
            QString::number(incorrectCount) + QStringLiteral(" incorrect</span>)</span>\");") + kCrLf;
    text += QStringLiteral("document.write(\"<span id=\\'wronganswer\\' style=\\'display:none;padding-top:20px;"
                           "font-size:") +
            size +
            QStringLiteral(" pt;color:#741914;\\'>Incorrect. <a href=\\'\"+wronganswerLink+\"\\' "
                           "style=\\\"color:#2492B3;\\\">Click here to continue</a> (<span style=\\\"color:#619E37;\\\">") +
            QString::number(correctCount) + QStringLiteral(" correct</span>, ") + QString::number(incorrectCount + 1) +
            QStringLiteral(" incorrect)</span>\");") + kCrLf;
    // The rows answer through listeners: the page's policy runs no handler written into the
    // markup, and so none a card's text could bring.
    text += QStringLiteral("for(i=0;i<answer.length;i++){var row=document.getElementById(String(i+1));"
                           "row.addEventListener('click',function(){test_answer(this.id);});"
                           "row.addEventListener('mouseover',function(){mOver(this.id);});"
                           "row.addEventListener('mouseout',function(){mOut(this.id);});}") +
            kCrLf;
    // The keyboard: a number (1-9) or a letter (A-D) puts the focus on that choice, Enter
    // answers the choice with the focus and then puts it on the continue link. The rows
    // take the focus, so Tab reaches them too.
    text += QStringLiteral("for(i=0;i<answer.length;i++){document.getElementById(String(i+1)).tabIndex=0;}"
                           "document.addEventListener('keydown',function(e){"
                           "if(e.ctrlKey||e.altKey||e.metaKey)return;"
                           "var k=e.key,n=-1;"
                           "if(k.length==1){var c=k.toUpperCase();"
                           "if(c>='1'&&c<='9')n=c.charCodeAt(0)-49;else if(c>='A'&&c<='D')n=c.charCodeAt(0)-65;}"
                           "if(n>=0){if(n<answer.length&&!finish)document.getElementById(String(n+1)).focus();"
                           "e.preventDefault();return;}"
                           "var a=document.activeElement;"
                           "if(k=='Enter'&&a&&a.classList&&a.classList.contains('q')&&!finish){"
                           "e.preventDefault();test_answer(a.id);}});") +
            kCrLf + kCrLf;
    // In the keydown handler, digits 1 to 9 map to rows 0..8 and A to D to rows 0..3; such a key
    // is swallowed by preventDefault even when its row does not exist or the card is already
    // answered.
    text += QStringLiteral("</SCRIPT>") + kCrLf;
    // feedbackFooter is appended as given, after the script, without escaping.
    text += QStringLiteral("<BR><BR>") + feedbackFooter;
    return text;
}

} // namespace wn
