#pragma once
#include <QString>

#include <array>

namespace wn {

// A card text holding "$$$$$" and "<!--MULTIPLECHOICE-->" is a multiple-choice card.
bool IsMultipleChoiceText(const QString& text);

// The text shown when a card names no choice as its correct one.
inline QString AnswerNotFoundText()
{
    return QStringLiteral("(answer not found in database.)");
}

struct MultipleChoiceCard
{
    QString stem;
    std::array<QString, 9> choices; // A..I, trimmed; "" when not given
    QString correctLetter;          // the "$!" entry reduced to letters and digits
    QString explanation;            // accepted, never shown
    QString correctAnswerText;      // the correct choice's text, or AnswerNotFoundText()
    // The row of the correct choice on the interactive page, counted from 1 among the
    // non-empty choices (the page packs them), or 0 when no non-empty choice carries the
    // correct letter. Counting the packed rows keeps gapped cards and a lower-case letter
    // pointing at the right row.
    int correctRow = 0;

    bool canBeAsked() const { return correctRow > 0; }
    // The non-empty choices in letter order, as the page lists them.
    int rowCount() const;
};

MultipleChoiceCard ParseMultipleChoiceQuestion(const QString& text);

// The flashcard answer of a multiple-choice card: the correct choice, then the other
// choices in a grey list sized by "{{OTHERCHOICESSIZE}}".
QString GetMultipleChoiceAnswerText(const QString& text);

// A text made safe to stand inside a single- or double-quoted script string: backslashes
// first, quotes, "</" (so a card cannot close the script element), and line ends as <BR>.
QString CleanForJS(const QString& text);

// The head script and style of an interactive page for that card; the card must be
// askable (canBeAsked()).
QString MultipleChoiceScript(const MultipleChoiceCard& card);

// The body script of an interactive page: the stem, one row per choice, the two hidden
// result lines showing the score as it will stand once this answer is counted, then
// "<BR><BR>" and the feedback footer.
QString MultipleChoiceBody(int fontOffset, int correctCount, int incorrectCount, const QString& feedbackFooter);

// 70 % of the page font (FontOffset + 10 points), a half rounded to the even neighbour.
int OtherChoicesSize(int fontOffset);

} // namespace wn
