/*
 * Builds the HTML page for one card and writes it where the browser loads it. BuildAnswerPart
 * turns a card's stored answer into the displayed answer part: rotor wording, pictures, glossary
 * terms, the user's details in issue links, reference, note, helicopter note and footer. QuizBG
 * wraps a question and that answer part into the whole page. It puts the font and style rules in
 * the head, lifts the answer's own script and style blocks into the head, then adds the flag
 * banner and the question and answer tables in the order QASetting asks. A multiple-choice card
 * asked as a question becomes an interactive page whose scripts carry a fresh nonce, and
 * SendQAToDisplay registers that nonce for the page path before writing the file.
 */
#include "quiz/quiz_page.h"

#include "content/generated_files.h"
#include "content/glossary_terms.h"
#include "content/parse_images.h"
#include "content/replacements.h"
#include "content/rotor_words.h"
#include "content/site.h"
#include "content/user_details.h"
#include "pages/page_scheme.h"
#include "quiz/multiple_choice.h"
#include "pages/view_scheme.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/text.h"

#include <QStringList>

namespace wn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Point size of page text: offset 0 gives 10, offset 3 gives 13, offset -2 gives 8.
QString FontPoints(int fontOffset)
{
    return QString::number(fontOffset + 10);
}

// The content of the first block from open to close (the open tag's own attributes cut
// off at its first ">"), found without regard to case but returned as written.
QString FirstBlockContent(const QString& text, const QString& open, const QString& close, bool* found)
{
    *found = false;
    // Only the first block counts, since the search starts at 0; *found stays false when either
    // the open or the close tag is missing.
    const qsizetype start = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(close, from, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    *found = true;
    // Example: with open "<style", the text "<STYLE type=x>a{}</style>" gives inner " type=x>a{}",
    // and cutting after its first ">" gives "a{}". Without any ">" the whole inner text comes
    // back.
    const QString inner = text.mid(from, end - from);
    const qsizetype gt = inner.indexOf(QLatin1Char('>'));
    return gt < 0 ? inner : inner.mid(gt + 1);
}

// The program's script, its first script element, marked with the page's nonce. Only the
// first: card text follows it inside script strings and must never get the mark.
QString WithScriptNonce(const QString& programText, const QString& nonce)
{
    // The search ignores case, so "<SCRIPT" is marked too; a text without any script comes back
    // unchanged.
    const qsizetype open = programText.indexOf(QLatin1String("<script"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return programText;
    QString marked = programText;
    // open + 7 is just past "<script", so the attribute goes before any existing ones: "<script
    // src=x>" becomes "<script nonce=\"N\" src=x>".
    marked.insert(open + 7, QStringLiteral(" nonce=\"") + nonce + QLatin1Char('"'));
    return marked;
}

// The line under the question telling what SPACE does next; answerShown picks the wording for a
// page that already shows its answer.
QString InstructionLine(bool answerShown)
{
    return answerShown ? QStringLiteral("<CENTER>Press SPACE to move to the next card.</CENTER>")
                       : QStringLiteral("<CENTER>Press SPACE to see the answer.</CENTER>");
}

} // namespace

QString ReportLinksHtml(bool helicopter)
{
    // Both links carry brace placeholders that FeedbackFooter fills; only the second link's
    // wording depends on the group being for helicopters.
    return QStringLiteral("<p><CENTER><TABLE CELLPADDING=2><TR ALIGN=CENTER><TD><a class=\"ReportIssueButton\" "
                          "href=\"{PROBLEMREPORTURL}\" target=_blank>") +
           QStringLiteral("Suspect a problem or inaccuracy with this flashcard?") + QStringLiteral("</a></TD><TD>") +
           QStringLiteral("<a class=\"ReportIssueButton\" href=\"{CUSTOMQUESTIONSURL}\" target=_blank>") +
           (helicopter ? QStringLiteral("Suggest a new flashcard for this helicopter.")
                      : QStringLiteral("Suggest a new flashcard for this airplane.")) + QStringLiteral("</a></TD></TR>") +
           QStringLiteral("</TABLE></CENTER>");
}

QString FeedbackFooter(const FeedbackContext& context)
{
    QString footer = ReportLinksHtml(context.Helicopter);
    // The single-brace URL placeholders are replaced first because the addresses put in carry the
    // double-brace fields that the following lines fill.
    footer.replace(QStringLiteral("{CUSTOMQUESTIONSURL}"),
                   MakerSiteUrl() + QStringLiteral("quor2/customquestions.asp?chapters={{chapters}}&tid={{tid}}"
                                                   "&EMAIL={{EMAIL}}&NAME={{NAME}}&PROGNAME={{PROGNAME}}"));
    footer.replace(QStringLiteral("{PROBLEMREPORTURL}"),
                   MakerSiteUrl() + QStringLiteral("quor2/issue.asp?qid={{qid}}&EMAIL={{EMAIL}}&NAME={{NAME}}"
                                                   "&PROGNAME={{PROGNAME}}"));
    // Any {JUMPTOQUESTIONURL} placeholder is emptied so none is left in the page.
    footer.replace(QStringLiteral("{JUMPTOQUESTIONURL}"), QString());
    footer.replace(QStringLiteral("{{qid}}"), QString::number(context.QuestionID));
    footer.replace(QStringLiteral("{{tid}}"), QString::number(context.TestID));
    footer.replace(QStringLiteral("{{aid}}"), QString::number(context.AircraftLinkId));
    footer.replace(QStringLiteral("{{chapters}}"), context.ChapterIdList);
    // {{EMAIL}}, {{NAME}} and {{PROGNAME}} are not filled here; the whole footer goes through
    // DoNameEmailReplacements last.
    return DoNameEmailReplacements(footer);
}

QString HelicopterNote(int rotorDirection)
{
    // Only rotorDirection 1 reads CLOCKWISE; 0, 2 or any other value reads COUNTERCLOCKWISE.
    return QStringLiteral("<BR><P><CENTER><TABLE CELLPADDING=1><TR><TD><I><FONT FACE=\"VERDANA\" SIZE=\"-2\">") +
           QStringLiteral("The text of this question/answer was altered to match the main-rotor direction of your "
                          "helicopter that you specified (") +
           (rotorDirection == 1 ? QStringLiteral("CLOCKWISE") : QStringLiteral("COUNTERCLOCKWISE")) +
           QStringLiteral(" when viewed from above) in the settings screen. ") +
           QStringLiteral("Figures and images are not changed and generally show counterclockwise systems. "
                          "Always check with your instructor and the approved flight manual.") +
           QStringLiteral("</I></TD></TR></TABLE></CENTER>");
}

QString ReferenceLine(const QString& reference)
{
    // A reference of only whitespace gives no line at all; otherwise the text is HTML-escaped, so
    // a source like "A<B" cannot open a tag.
    const QString text = reference.trimmed();
    if (text.isEmpty())
        return QString();
    return QStringLiteral("<P><FONT FACE=\"VERDANA\" SIZE=\"-2\" COLOR=\"#606060\">Reference: ") + text.toHtmlEscaped() +
           QStringLiteral("</FONT>");
}

QString NoteLine(const QString& note)
{
    const QString text = note.trimmed();
    if (text.isEmpty())
        return QString();
    // Escaping comes before the line-break replacement, so the inserted <BR> tags stay markup
    // while anything the user typed as markup shows as text.
    QString shown = text.toHtmlEscaped();
    shown.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return QStringLiteral("<P><TABLE CLASS=\"wn-note\" WIDTH=\"100%\" CELLPADDING=\"6\"><TR><TD BGCOLOR=\"#FFF8D0\">"
                          "<FONT FACE=\"VERDANA\" SIZE=\"-1\"><B>My note:</B> ") +
           shown + QStringLiteral("</FONT></TD></TR></TABLE>");
}

QString BuildAnswerPart(const QString& rawQuestion, const QString& rawAnswer, Database* db,
                        const QString& tempFolder, int rotorDirection, const QString& feedbackFooter,
                        const QString& reference, bool helicopterGroup, const QString& note)
{
    // A multiple-choice card keeps its answer inside the question text, so rawAnswer is not used
    // for it.
    const QString storedAnswer =
        IsMultipleChoiceText(rawQuestion) ? GetMultipleChoiceAnswerText(rawQuestion) : rawAnswer;
    // Rotor tags are worded only in a helicopter group; the unworded storedAnswer is what is
    // checked later for the helicopter note.
    const QString answerText = helicopterGroup ? ReplaceRotorWords(storedAnswer, rotorDirection) : storedAnswer;
    // Pictures are resolved from db first, then glossary terms are marked in the result.
    QString displayed = PresentGlossaryTerms(ParseImages(answerText, db, tempFolder), db);

    const UserDetails& user = userDetails();
    const QString issueLink = QStringLiteral("sendissue.asp?");
    // Each detail that is present is inserted right after every "sendissue.asp?", matched without
    // regard to case. It is encoded and followed by "&" so the link's own parameters still follow:
    // "sendissue.asp?q=1" with email E becomes "sendissue.asp?SEMAIL=E&q=1". When both are set,
    // the name is inserted second, so SNAME ends up first.
    const QString email = user.email.trimmed();
    if (!email.isEmpty())
        displayed = ReplaceNoCase(displayed, issueLink, issueLink + QStringLiteral("SEMAIL=") + PercentEncoded(email) + u'&');
    const QString name = user.fullName();
    if (!name.isEmpty())
        displayed = ReplaceNoCase(displayed, issueLink, issueLink + QStringLiteral("SNAME=") + PercentEncoded(name) + u'&');

    // Reference, note and helicopter note follow the answer in that order, and the footer always
    // closes it.
    displayed += ReferenceLine(reference);
    displayed += NoteLine(note);
    // The raw question is checked too, so a card whose question alone speaks of rotors still gets
    // the note.
    if (HasRotorWords(storedAnswer) || HasRotorWords(rawQuestion))
        displayed += HelicopterNote(rotorDirection);
    return displayed + feedbackFooter;
}

QString DisplayTable(const QString& text, int fontOffset)
{
    // A text with no visible content once tags are stripped, such as "<br>", gives no table at all
    // rather than an empty white box.
    if (StripHtmlTags(text).trimmed().isEmpty())
        return QString();
    // The black outer cell around the padded white inner cell draws the frame. PageFontRules finds
    // the white cell by its bgcolor attribute, so that attribute must stay as written; the size
    // here reads e.g. "12 pt" for offset 2.
    return QStringLiteral("<table width=\"95%\" border=\"0\" align=\"center\"><tr><td bgcolor=\"#000000\"><table "
                          "width=\"100%\" border=\"0\" cellpadding=\"20\">") +
           QStringLiteral("<tr><td bgcolor=\"#FFFFFF\" style=\"font-family:Verdana;font-size:") + FontPoints(fontOffset) +
           QStringLiteral(" pt\">") + text + QStringLiteral("</td></tr></table></td></tr></table>");
}

QString FlaggedHTMLTable(const QString& flagPicturePath, const QString& tempFolder)
{
    // The flag picture's address comes from PageUrlForPath and is escaped for use inside the SRC
    // attribute.
    return QStringLiteral(
               "<table width=\"95%\" border=\"0\" align=\"center\"><tr VALIGN=MIDDLE ALIGN=RIGHT><td "
               "VALIGN=MIDDLE><FONT FACE=\"Verdana\" Size=\"-1\" COLOR=\"#FFFFFF\">Question "
               "Flagged</FONT>&nbsp;<IMG SRC=\"") +
           PageUrlForPath(flagPicturePath, tempFolder).toHtmlEscaped() +
           QStringLiteral("\" ALT=\"Question Flagged\"></td></tr></table>");
}

QString BackgroundImageUrl(const QString& backgroundPath, const QString& tempFolder)
{
    // An encoded address rather than the path spliced in as written: blanks, quotes or
    // brackets in a name would end the url(...) early.
    return PageUrlForPath(backgroundPath, tempFolder);
}

QString PageStyleBlock(const QString& backgroundPath, const QString& tempFolder)
{
    const QStringList lines{QStringLiteral("<style type=\"text/css\">"),
                            QStringLiteral("<!--"),
                            QStringLiteral("html {"),
                            QStringLiteral("    min-height: 100%;"),
                            QStringLiteral("    height: auto;"),
                            QStringLiteral("}"),
                            QStringLiteral(" body { "),
                            QStringLiteral(" background-image:url(") +
                                BackgroundImageUrl(backgroundPath, tempFolder) + QStringLiteral(");"),
                            QStringLiteral("background-repeat: repeat-x;"),
                            QStringLiteral("background-position: center bottom;"),
                            QStringLiteral("margin-bottom:0px;"),
                            QStringLiteral("background-attachment: fixed;"),
                            QStringLiteral("}"),
                            QStringLiteral(".ReportIssueButton {"),
                            QStringLiteral("background-color:#114059;"),
                            QStringLiteral("-moz-border-radius:3px;"),
                            QStringLiteral("-webkit-border-radius:3px;"),
                            QStringLiteral("border-radius:3px;"),
                            QStringLiteral("border:1px solid #124d77;"),
                            QStringLiteral("display:inline-block;"),
                            QStringLiteral("cursor:pointer;"),
                            QStringLiteral("color:#ffffff;"),
                            QStringLiteral("font-family:arial;"),
                            QStringLiteral("font-size:12px;"),
                            QStringLiteral("padding:3px 24px;"),
                            QStringLiteral("text-decoration:none;"),
                            QStringLiteral("text-shadow:0px 1px 0px #154682;"),
                            QStringLiteral("}"),
                            QStringLiteral(".ReportIssueButton:hover {"),
                            QStringLiteral("background-color:#0061a7;"),
                            QStringLiteral("}"),
                            QStringLiteral(".ReportIssueButton:active {"),
                            QStringLiteral("position:relative;"),
                            QStringLiteral("top:1px;"),
                            QStringLiteral("left:1px;"),
                            QStringLiteral("}"),
                            QStringLiteral("-->"),
                            QStringLiteral("</style>")};
    // The lines are joined with CRLF, and one more CRLF ends the block.
    return lines.join(kCrLf) + kCrLf;
}

QString PageFontRules(int fontOffset)
{
    const QString page = FontPoints(fontOffset);
    const QString small = QString::number(OtherChoicesSize(fontOffset));
    // %1 is the page size and %2 the smaller size for the greyed other-choices lists; offset 0
    // sets the white card cells to 10pt. The selectors rely on markup from DisplayTable and the
    // choice rows: the white cell's bgcolor, and lists whose style starts with color:#808080.
    return QStringLiteral("<style>td[bgcolor=\"#FFFFFF\"]{font-size:%1pt}td[bgcolor=\"#FFFFFF\"] table{font-size:inherit}"
                          "ul[style^=\"color:#808080\"],li[style^=\"color:#808080\"]{font-size:%2pt}"
                          "body>center{color:#e8f1fa;font-size:%1pt;margin:6px 0}</style>")
        .arg(page, small);
}

QString RewriteFontSizeLines(const QString& styleContent, int fontOffset)
{
    // The style content is split on CRLF only, so a block with bare LF line ends is one line and
    // only its first property name is checked.
    QStringList lines = styleContent.split(kCrLf);
    for (QString& line : lines) {
        // The name before the first colon is trimmed and compared without regard to case. For
        // offset 2, "  Font-Size : 14px" becomes "Font-Size:12pt;", which drops the indentation
        // and anything else on that line.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed();
        if (name.toLower() == QLatin1String("font-size"))
            line = name + QLatin1Char(':') + FontPoints(fontOffset) + QStringLiteral("pt;");
    }
    return lines.join(kCrLf);
}

BuiltPage QuizBG(const QString& questionIn, const QString& answerIn, bool flagged, const PageContext& context)
{
    BuiltPage page;
    QString question = questionIn;
    QString answer = answerIn;
    MultipleChoiceCard card;
    // A choice card is asked interactively only in mode 0 and only when canBeAsked holds.
    // Otherwise just its stem becomes the question, and the answer part stays as passed.
    if (IsMultipleChoiceText(question)) {
        card = ParseMultipleChoiceQuestion(question);
        // A card naming no usable correct choice cannot be asked: it is shown as a flashcard
        // rather than as a page whose script has no right row.
        if (context.MultipleChoiceMode == 0 && card.canBeAsked()) {
            page.IsChoicePage = true;
            // The choice page counts as complete, since its body holds the choices and counters;
            // the answer is cleared so no answer table follows.
            page.AnswerShown = true;
            question = MultipleChoiceBody(context.FontOffset, context.CorrectCount, context.IncorrectCount,
                                          context.FeedbackFooter);
            answer.clear();
        } else {
            question = card.stem;
        }
    }

    QString& html = page.html;
    html.reserve(8192 + question.size() + answer.size());
    html += kCrLf;
    html += QStringLiteral("<!-- Copyright (C) 1990-%1 Wingnote. -->").arg(context.Year);
    html += kCrLf;
    html += QStringLiteral("<!-- All rights reserved. -->");
    html += kCrLf.repeated(300);
    // Head order: font rules, then the background and button styles, then the scheme's colour
    // rules.
    html += QStringLiteral("<html><head><meta charset=\"utf-8\">") + PageFontRules(context.FontOffset);
    html += kCrLf;
    html += PageStyleBlock(context.BackgroundPath, context.TempFolder);
    html += kCrLf;
    html += PageSchemeStyle(context.Scheme);
    html += kCrLf;
    html += QStringLiteral("<title>Copyright (C) %1 Wingnote</title>").arg(context.Year);

    // A nonce is made only for a choice page, and both the choice script in the head and the first
    // script in the body get it. Any other page keeps an empty ScriptNonce.
    if (page.IsChoicePage) {
        page.ScriptNonce = NewScriptNonce();
        html += WithScriptNonce(MultipleChoiceScript(card), page.ScriptNonce);
        question = WithScriptNonce(question, page.ScriptNonce);
    }

    bool found = false;
    // Only the first script block and the first style block of the answer are lifted into the
    // head. A style element is written even when the answer has none.
    const QString script = FirstBlockContent(answer, QStringLiteral("<script"), QStringLiteral("</script>"), &found);
    if (found)
        html += QStringLiteral("<script>") + script + QStringLiteral("</script>") + kCrLf;
    const QString style = FirstBlockContent(answer, QStringLiteral("<style"), QStringLiteral("</style>"), &found);
    html += QStringLiteral("<style>") + (found ? RewriteFontSizeLines(style, context.FontOffset) : QString()) +
            QStringLiteral("</style>");

    // The answer then goes through RemoveBetweenMarks for the script and style marks before it is
    // put into the body.
    answer = RemoveBetweenMarks(answer, QStringLiteral("<script"), QStringLiteral("</script>"));
    answer = RemoveBetweenMarks(answer, QStringLiteral("<style"), QStringLiteral("</style>"));

    html += QStringLiteral("</head>");
    html += QStringLiteral("<BODY BGCOLOR=\"#0061b1\">");
    if (flagged)
        html += FlaggedHTMLTable(context.FlagPicturePath, context.TempFolder);

    // Any {{OTHERCHOICESSIZE}} in the answer gets the same small size that PageFontRules uses for
    // the other choices.
    answer.replace(QStringLiteral("{{OTHERCHOICESSIZE}}"), QString::number(OtherChoicesSize(context.FontOffset)));

    // An empty answer means only the question shows, so its instruction offers to show the answer.
    // A choice page gets no instruction line, and an empty question gives no block at all.
    const bool hasAnswer = !answer.isEmpty();
    const QString questionBlock = question.isEmpty()
                                      ? QString()
                                      : DisplayTable(question, context.FontOffset) +
                                            (page.IsChoicePage ? QString() : InstructionLine(hasAnswer));
    // Only the exact string "REVERSED" puts the answer first; any other QASetting keeps the
    // question on top. AnswerShown is set whenever an answer table is added.
    if (context.QASetting == QLatin1String("REVERSED")) {
        if (hasAnswer) {
            html += DisplayTable(answer, context.FontOffset) + QStringLiteral("<P>");
            page.AnswerShown = true;
        }
        html += questionBlock;
    } else {
        html += questionBlock;
        if (hasAnswer) {
            html += QStringLiteral("<P>") + DisplayTable(answer, context.FontOffset);
            page.AnswerShown = true;
        }
    }
    html += QStringLiteral("</body></html>");
    return page;
}

QString QuizPagePath(const QString& tempFolder)
{
    return BuildPath(tempFolder, ProductFilePrefix() + QStringLiteral("-CurrQ.htm"));
}

QString FlagOnBlueFilename(const QString& tempFolder)
{
    return BuildPath(tempFolder, ProductFilePrefix() + QStringLiteral("-FlagOnBlue.bmp"));
}

bool SendQAToDisplay(const QString& page, const QString& pagePath, QString* error)
{
    // A trailing CRLF is appended and the text is written as UTF-8.
    const QByteArray bytes = (page + kCrLf).toUtf8();
    QString lastError;
    // Up to ten attempts are made back to back with no pause. Only the last failure's message is
    // handed back, and error may be null.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (WriteFileAtomic(pagePath, bytes, &lastError))
            return true;
    }
    if (error)
        *error = lastError;
    return false;
}

bool SendQAToDisplay(const BuiltPage& page, const QString& pagePath, QString* error)
{
    // The nonce is registered for the path before the file is written; a page without a choice
    // script passes an empty nonce.
    AllowPageScripts(pagePath, page.ScriptNonce);
    return SendQAToDisplay(page.html, pagePath, error);
}

QString JsStringLiteral(const QString& text)
{
    // The text is single-quoted, with backslash and both quote kinds escaped. "<" becomes \x3c so
    // a card holding "</script>" cannot end the script element it sits in. U+2028 and U+2029 are
    // escaped because older script engines take them as line ends inside strings. Example: it's
    // becomes 'it\'s'.
    QString result;
    result.reserve(text.size() + 16);
    result += QLatin1Char('\'');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': result += QStringLiteral("\\\\"); break;
        case u'\'': result += QStringLiteral("\\'"); break;
        case u'"': result += QStringLiteral("\\\""); break;
        case u'<': result += QStringLiteral("\\x3c"); break;
        case u'\n': result += QStringLiteral("\\n"); break;
        case u'\r': result += QStringLiteral("\\r"); break;
        case 0x2028: result += QStringLiteral("\\u2028"); break;
        case 0x2029: result += QStringLiteral("\\u2029"); break;
        default: result += c;
        }
    }
    result += QLatin1Char('\'');
    return result;
}

} // namespace wn
