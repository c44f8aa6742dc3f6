/*
 * Reads and writes a card's difficulty, flag and reference in the questions table of an open group
 * database. Both writers go through UpdateOne, which runs the update inside a transaction and
 * commits only when exactly one row changed.
 */
#include "quiz/card_marks.h"

#include "store/database.h"


namespace wn {

namespace {

// Every failure returns false before the commit, with the reason put in error when one is given; a
// QuestionID that matches no row changes 0 rows and is reported as a missing card, not a success.
bool UpdateOne(Database& db, const QString& sql, qint64 value, qint64 questionId, QString* error)
{
    Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    Statement update(db, sql);
    update.bind(1, value).bind(2, questionId);
    if (!update.exec()) {
        if (error)
            *error = update.error();
        return false;
    }
    Statement changed(db, QStringLiteral("SELECT changes()"));
    if (!changed.next() || changed.integer(0) != 1) {
        if (error)
            *error = QStringLiteral("card %1 is not in the test group's file").arg(questionId);
        return false;
    }
    if (!transaction.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

// Maps any stored value into 0..2, negative values included: 4 gives 1, and -1 gives (-1 + 3) % 3
// = 2.
int DifficultyIndexOf(qint64 storedDifficulty)
{
    return int(((storedDifficulty % 3) + 3) % 3);
}

std::optional<StoredMarks> ReadCardMarks(Database& db, qint64 questionId, QString* error)
{
    Statement read(db, QStringLiteral("SELECT Difficulty, isFlagged FROM questions WHERE QuestionID=?"));
    read.bind(1, questionId);
    // No row means either a failed statement or a missing card, and the message tells the two
    // apart.
    if (!read.next()) {
        if (error)
            *error = read.failed() ? read.error() : QStringLiteral("card %1 is not in the test group's file").arg(questionId);
        return std::nullopt;
    }
    StoredMarks marks;
    // A NULL column reads as difficulty 0 and not flagged; any non-zero flag counts as flagged.
    marks.Difficulty = read.isNull(0) ? 0 : read.integer(0);
    marks.isFlagged = !read.isNull(1) && read.integer(1) != 0;
    return marks;
}

bool WriteDifficulty(Database& db, qint64 questionId, int difficultyIndex, QString* error)
{
    return UpdateOne(db, QStringLiteral("UPDATE questions SET Difficulty=? WHERE QuestionID=?"), difficultyIndex,
                     questionId, error);
}

bool WriteFlag(Database& db, qint64 questionId, bool flagged, QString* error)
{
    return UpdateOne(db, QStringLiteral("UPDATE questions SET isFlagged=? WHERE QuestionID=?"), flagged ? 1 : 0,
                     questionId, error);
}

QString ReadCardReference(Database& db, qint64 questionId)
{
    // A file whose questions table has no Reference column (matched without case) gives an empty
    // reference instead of running a query that would fail.
    if (!db.columnNames(QStringLiteral("questions")).contains(QStringLiteral("Reference"), Qt::CaseInsensitive))
        return {};
    Statement read(db, QStringLiteral("SELECT Reference FROM questions WHERE QuestionID = ?"));
    read.bind(1, questionId);
    // A missing row and a NULL value both give an empty string.
    return read.next() && !read.isNull(0) ? read.text(0).trimmed() : QString();
}

} // namespace wn
