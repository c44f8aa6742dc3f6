#pragma once
#include "pages/view_scheme.h"

#include <QDate>
#include <QString>

namespace wn {

class Database;

// What a card page depends on besides the card's own texts.
struct PageContext
{
    int FontOffset = 0;                        // the page font is FontOffset + 10 points
    QString QASetting = QStringLiteral("NORMAL"); // "REVERSED": answer above question
    int MultipleChoiceMode = 0;                // 0 as Questions, 1 as Flashcards
    int CorrectCount = 0;
    int IncorrectCount = 0;
    QString FeedbackFooter;                    // filled footer of the card (FeedbackFooter())
    QString FlagPicturePath;                   // the flag banner's picture file
    QString BackgroundPath;                    // the group's page background picture
    QString TempFolder;                        // where the page and its pictures are served from
    int Year = QDate::currentDate().year();
    ColorScheme Scheme = ColorScheme::Light;   // picks the page's colour rules
};

struct BuiltPage
{
    QString html;
    QString ScriptNonce; // marks the page's own scripts; "" for a page without script
    bool AnswerShown = false; // complete page: answer displayed, or an interactive choice page
    bool IsChoicePage = false;
};

// The feedback links that close every answer, with their placeholders still in them.
// A helicopter group's card asks for a flashcard "for this helicopter".
QString ReportLinksHtml(bool helicopter = false);

struct FeedbackContext
{
    qint64 QuestionID = 0;
    qint64 TestID = 0;
    qint64 AircraftLinkId = 0;
    QString ChapterIdList; // ChapterIDs joined with ","
    bool Helicopter = false;
};
QString FeedbackFooter(const FeedbackContext& context);

// The note under an answer whose card speaks of rotor directions; rotorDirection 1 is
// clockwise, anything else counterclockwise.
QString HelicopterNote(int rotorDirection);

// The small "Reference:" line closing an answer, the card's sources as plain text; "" for
// a card without any.
QString ReferenceLine(const QString& reference);

// The answer part of a card page: the card's answer (for a multiple-choice card the
// correct choice and the other choices) with its pictures, the user's details in issue
// links, the card's reference line, the helicopter note when either text has rotor words,
// then the footer. In a helicopter group the rotor tags are worded for rotorDirection
// (ReplaceRotorWords); other groups show them as stored.
// Pictures come from db (none without one) and are written to tempFolder.
QString BuildAnswerPart(const QString& rawQuestion, const QString& rawAnswer, Database* db,
                        const QString& tempFolder, int rotorDirection, const QString& feedbackFooter,
                        const QString& reference = QString(), bool helicopterGroup = false,
                        const QString& note = QString());

// The user's own note on a card, plain text, at the foot of the answer; "" for none.
QString NoteLine(const QString& note);

QString DisplayTable(const QString& text, int fontOffset);
// Pictures in tempFolder are given as the page scheme's addresses.
QString FlaggedHTMLTable(const QString& flagPicturePath, const QString& tempFolder);
QString BackgroundImageUrl(const QString& backgroundPath, const QString& tempFolder);
QString PageStyleBlock(const QString& backgroundPath, const QString& tempFolder);
// The page's font sizes as rules the browser takes: the sizes written into the cards'
// style attributes ("10 pt", with a blank) are not valid CSS and are ignored, so without
// these the font buttons would change nothing. Tables inside a card (the choice rows)
// would start again from the browser's medium size. The instruction lines stand on the blue
// page background and are set light.
QString PageFontRules(int fontOffset);
// Each "font-size: ..." line of an answer's style block set to the page font.
QString RewriteFontSizeLines(const QString& styleContent, int fontOffset);

// The whole page for a question and an answer part ("" while only the question shows).
BuiltPage QuizBG(const QString& question, const QString& answer, bool flagged, const PageContext& context);

// The card page file and the flag picture, fixed for a run, in the TempFolder.
QString QuizPagePath(const QString& tempFolder);
QString FlagOnBlueFilename(const QString& tempFolder);

// Writes the page as UTF-8 (atomically: the browser may still be reading the previous one).
bool SendQAToDisplay(const QString& page, const QString& pagePath, QString* error = nullptr);
// The same for a built page, whose own scripts (and only those) may then run when it is shown.
bool SendQAToDisplay(const BuiltPage& page, const QString& pagePath, QString* error = nullptr);

// A script string literal ('...') holding text exactly.
QString JsStringLiteral(const QString& text);

} // namespace wn
