/*
 * Builds a run of every card of one test straight from a group database, for code that starts a
 * quiz without the settings screen. LoadWholeTestRun reads the test's name and its card rows, then
 * fills the hand-over so it points at those rows in their stored order.
 */
#include "quiz/demo_run.h"

#include "store/database_ops.h"

namespace wn {

Status LoadWholeTestRun(GroupFiles& groups, const QString& groupFile, qint64 testId, WholeTestRun& run)
{
    const Result<Database*> opened = groups.openFile(groupFile);
    if (!opened)
        return opened.error();
    Database& db = **opened;
    QString testName;
    {
        // A missing test only leaves the name empty; the card rows alone decide success.
        Statement name(db, QStringLiteral("SELECT TestName FROM tests WHERE TestID=?"));
        name.bind(1, testId);
        if (name.next())
            testName = name.text(0).trimmed();
    }
    Statement rows(db, QStringLiteral(
                                "SELECT c.ChapterName, c.ChapterID, q.QuestionID, IFNULL(q.QuestionText,''), "
                                "IFNULL(q.AnswerText,''), IFNULL(qt.isImportant,0) FROM questionstests qt "
                                "INNER JOIN questions q ON q.QuestionID=qt.QuestionID "
                                "INNER JOIN chapters c ON c.ChapterID=q.ChapterID "
                                "WHERE qt.TestID=? ORDER BY c.SortBy, qt.SortBy"));
    rows.bind(1, testId);
    // Rows from an earlier load are dropped, so run can be reused.
    run.rows.clear();
    while (rows.next()) {
        SelectionRow row;
        row.ChapterName = rows.text(0);
        row.ChapterID = rows.integer(1);
        row.QuestionID = rows.integer(2);
        row.QuestionText = rows.text(3);
        row.AnswerText = rows.text(4);
        row.isImportant = rows.integer(5) != 0;
        run.rows.push_back(row);
    }
    // A failed query and a test with no cards both return an error, and the hand-over is left as
    // it was.
    if (rows.failed() || run.rows.empty())
        return Fail(rows.failed() ? rows.error() : QStringLiteral("test %1 has no cards").arg(testId));
    QuizHandOver& hand = run.handOver;
    hand = QuizHandOver{};
    // Rows points into run.rows, so run must stay alive and its rows unchanged while the hand-over
    // is in use.
    hand.Rows = &run.rows;
    // Both lists start with one 0 entry before the cards; for three rows, CardList becomes 0, 0,
    // 1, 2 and RandomOrder 0, 1, 2, 3.
    hand.CardList.assign(1, 0);
    hand.RandomOrder.assign(1, 0);
    QList<qint64> chapters;
    for (size_t i = 0; i < run.rows.size(); ++i) {
        hand.CardList.push_back(int(i));
        hand.RandomOrder.push_back(int(i) + 1);
        // Each chapter is listed once, in the order its first card appears.
        if (!chapters.contains(run.rows[i].ChapterID))
            chapters << run.rows[i].ChapterID;
    }
    hand.CheckedChapterIds = chapters;
    hand.Settings.TestID = testId;
    hand.Settings.TestName = testName;
    hand.Settings.OrderMode = 1;
    return {};
}

} // namespace wn
