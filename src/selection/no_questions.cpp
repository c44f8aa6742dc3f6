/*
 * Builds the message shown when a quiz selection finds no cards, naming the first setting that can
 * explain it and flagging which controls to mark. The four-argument form names the "Due today"
 * filter first when it is on and otherwise hands over to the three-argument form. That form
 * checks, in order, the flagged-only box, the smaller question pool, a search phrase and the
 * difficulty boxes. The caption functions supply the labels the messages quote.
 */
#include "selection/no_questions.h"

namespace wn {

QString DifficultyCaption(int index)
{
    static const char* const captions[] = {"Easy", "Hard", "Neutral", "Flagged only"};
    // An index outside 0 to 3 gives an empty caption instead of reading past the array.
    return index >= 0 && index < 4 ? QString::fromLatin1(captions[index]) : QString();
}

QString DueFilterCaption()
{
    return QStringLiteral("Due today");
}

NoQuestionsExplanation ExplainNoQuestions(const std::array<int, 4>& checks, int questionPool,
                                          const QString& searchText, bool dueOnly)
{
    if (!dueOnly)
        return ExplainNoQuestions(checks, questionPool, searchText);
    NoQuestionsExplanation why;
    why.text = QStringLiteral("You have '") + DueFilterCaption() +
               QStringLiteral("' selected.  Try unchecking this to find questions.");
    why.redDue = true;
    return why;
}

QString PoolCaption(int index)
{
    // Every index other than 1, negatives included, reads as "Complete".
    return index == 1 ? QStringLiteral("Most Crucial") : QStringLiteral("Complete");
}

NoQuestionsExplanation ExplainNoQuestions(const std::array<int, 4>& checks, int questionPool,
                                          const QString& searchText)
{
    NoQuestionsExplanation why;
    // Here a class box counts as checked for any nonzero value, while Flagged only below counts
    // only when it is exactly 1.
    const bool allClasses = checks[0] != 0 && checks[1] != 0 && checks[2] != 0;
    if (checks[3] == 1) {
        why.text = QStringLiteral("You have '") + DifficultyCaption(3) +
                   QStringLiteral("' selected.  Try unchecking this to find questions.");
        why.redChecks[3] = true;
    } else if (questionPool == 1) {
        why.text = QStringLiteral("You have ") + PoolCaption(1) + QStringLiteral(" selected.  Try selecting ") +
                   PoolCaption(0) + QStringLiteral(" to find questions.");
        why.redPool = true;
    } else if (allClasses && !searchText.trimmed().isEmpty()) {
        why.text = QStringLiteral("Try changing or removing your search phrase to find more questions.");
        why.yellowSearch = true;
    } else if (allClasses) {
        // All classes checked, no phrase, complete pool and no flag filter: no setting explains
        // the empty result, so nothing is marked.
        why.text = QStringLiteral("If you are seeing this message and can't figure out why there are no questions, "
                                  "consider re-downloading and re-installing our software from our website.");
    } else {
        // At least one class box is 0; the text names all three, but only the unchecked ones turn
        // red. Example: checks {1, 0, 1, 0} marks only Hard.
        why.text = QStringLiteral("You don't have ") + DifficultyCaption(0).trimmed() + QStringLiteral(", ") +
                   DifficultyCaption(2).trimmed() + QStringLiteral(", and ") + DifficultyCaption(1).trimmed() +
                   QStringLiteral(" checked.  Try checking them all to find more questions.");
        for (int i = 0; i < 3; ++i)
            why.redChecks[std::size_t(i)] = checks[std::size_t(i)] == 0;
    }
    return why;
}

} // namespace wn
