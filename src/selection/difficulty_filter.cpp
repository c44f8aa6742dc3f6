/*
 * Turns the settings screen's four boxes into a condition on cards, in two forms: a WHERE fragment
 * for a query (sqlPiece) and a test on one card's marks (accepts). fromChecks builds the filter.
 * Both forms pass every difficulty value when all three classes are checked, and only the checked
 * classes otherwise.
 */
#include "selection/difficulty_filter.h"

#include <QStringList>

namespace wn {

DifficultyFilter DifficultyFilter::fromChecks(const std::array<int, 4>& checks)
{
    return {checks[0] == 1, checks[1] == 1, checks[2] == 1, checks[3] == 1};
}

QString DifficultyFilter::sqlPiece() const
{
    QStringList terms;
    // With all three classes checked, difficulty adds no term.
    if (!(easy && hard && neutral)) {
        if (easy)
            terms << QStringLiteral("(questions.Difficulty=1)");
        if (hard)
            terms << QStringLiteral("(questions.Difficulty=2)");
        if (neutral)
            terms << QStringLiteral("(questions.Difficulty IS NULL) OR (questions.Difficulty=0)");
    }
    // Example: easy and neutral with flagged only gives " AND ((questions.Difficulty=1) OR
    // (questions.Difficulty IS NULL) OR (questions.Difficulty=0)) AND (questions.isFlagged<>0)".
    QString condition;
    if (!terms.isEmpty())
        condition = QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (flaggedOnly) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        condition += QStringLiteral("(questions.isFlagged<>0)");
    }
    return condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
}

bool DifficultyFilter::accepts(const CardMarks& marks) const
{
    if (flaggedOnly && !marks.flagged)
        return false;
    switch (marks.difficulty) {
    case CardMarks::Easy:
        return easy;
    case CardMarks::Hard:
        return hard;
    case CardMarks::Neutral:
        return neutral;
    case CardMarks::Other:
        // A value outside 0 to 2 passes only when no class term is made, matching sqlPiece.
        return easy && hard && neutral;
    }
    return false;
}

} // namespace wn
