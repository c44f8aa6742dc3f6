#include "selection/selection_query.h"

#include "selection/difficulty_filter.h"
#include "store/database.h"

namespace wn {

QString SelectionSql(bool mostCrucialOnly, const DifficultyFilter& filter, bool withMarks)
{
    QString sql = QStringLiteral(
        "SELECT chapters.ChapterName, chapters.ChapterID, questions.QuestionID, questions.QuestionText, "
        "questions.AnswerText, questionstests.isImportant");
    if (withMarks) {
        sql += QStringLiteral(
            ", CASE WHEN questions.Difficulty IS NULL OR questions.Difficulty=0 THEN 0 "
            "WHEN questions.Difficulty=1 THEN 1 WHEN questions.Difficulty=2 THEN 2 ELSE 3 END"
            ", IFNULL(questions.isFlagged<>0, 0)");
    }
    sql += QStringLiteral(
        " FROM chapters INNER JOIN (questions INNER JOIN questionstests"
        " ON questions.QuestionID=questionstests.QuestionID) ON chapters.ChapterID=questionstests.LinkChapter"
        " WHERE (questionstests.TestID=?)");
    if (mostCrucialOnly)
        sql += QStringLiteral(" AND (questionstests.isImportant<>0)");
    sql += QStringLiteral(" AND (IFNULL(questions.AnswerText,'')<>'')");
    if (!withMarks)
        sql += filter.sqlPiece();
    // The last key only fixes the order of rows that tie on both sort keys, so that every
    // run over the same data lists the cards the same way.
    sql += QStringLiteral(" ORDER BY chapters.SortBy, questionstests.SortBy, questionstests.ID");
    return sql;
}

QString SelectionCountSql()
{
    return QStringLiteral("SELECT COUNT(*) FROM questionstests WHERE TestID=?");
}

} // namespace wn
