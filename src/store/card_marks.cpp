/*
 * Reads and writes a card's Difficulty and isFlagged columns in the questions table, optionally
 * with a review log row in the same transaction. Each write builds a ReviewEntry and hands
 * UpdateOne to CommitWithReview; UpdateOne runs the UPDATE, checks that exactly one row changed
 * and reads the marks back into the entry, so the log records the card's state after the change.
 * The bool forms call the Status forms with an unset ReviewTarget and zero seconds and turn the
 * Status into an error text. LogCardEvent writes only the log row.
 */
#include "store/card_marks.h"

#include "store/database.h"


namespace wn {

namespace {

// One UPDATE of one card's mark within the caller's transaction; the entry gets the marks
// the card has afterwards.
Status UpdateOne(Database& db, const QString& sql, qint64 value, qint64 questionId, ReviewEntry& entry)
{
    Statement update(db, sql);
    update.bind(1, value).bind(2, questionId);
    if (!update.exec())
        return Fail(update.error());
    Statement changed(db, QStringLiteral("SELECT changes()"));
    // changes() counts the rows the UPDATE touched: 0 means no card has that QuestionID, and any
    // count but 1 is refused, so a missing card fails instead of passing silently.
    if (!changed.next() || changed.integer(0) != 1)
        return Fail(QStringLiteral("card %1 is not in the test group's file").arg(questionId));
    QString error;
    const std::optional<StoredMarks> marks = ReadCardMarks(db, questionId, &error);
    if (!marks)
        return Fail(error);
    entry.markAfter = marks->Difficulty;
    entry.flaggedAfter = marks->isFlagged;
    return {};
}

Status WriteMark(Database& db, const QString& sql, qint64 value, qint64 questionId, ReviewEvent event,
                 const ReviewTarget& review, double seconds, const QDateTime& at)
{
    ReviewEntry entry;
    entry.questionId = questionId;
    entry.event = event;
    entry.seconds = seconds;
    entry.at = at;
    // UpdateOne fills the logged entry's after-marks inside the commit.
    return CommitWithReview(db, review, entry, [&](Database& conn, ReviewEntry& logged) {
        return UpdateOne(conn, sql, value, questionId, logged);
    });
}

bool Reported(const Status& status, QString* error)
{
    if (!status && error)
        *error = status.message();
    return status.ok();
}

const QString kSetDifficulty = QStringLiteral("UPDATE questions SET Difficulty=? WHERE QuestionID=?");
const QString kSetFlag = QStringLiteral("UPDATE questions SET isFlagged=? WHERE QuestionID=?");

} // namespace

int DifficultyIndexOf(qint64 storedDifficulty)
{
    // C++ % keeps the sign of a negative value, so adding 3 and taking % again brings every value
    // into 0..2: -1 gives 2, 4 gives 1, 5 gives 2.
    return int(((storedDifficulty % 3) + 3) % 3);
}

std::optional<StoredMarks> ReadCardMarks(Database& db, qint64 questionId, QString* error)
{
    Statement read(db, QStringLiteral("SELECT Difficulty, isFlagged FROM questions WHERE QuestionID=?"));
    read.bind(1, questionId);
    if (!read.next()) {
        if (error)
            *error = read.failed() ? read.error() : QStringLiteral("card %1 is not in the test group's file").arg(questionId);
        return std::nullopt;
    }
    StoredMarks marks;
    // A null Difficulty reads as 0 and a null flag as not flagged.
    marks.Difficulty = read.isNull(0) ? 0 : read.integer(0);
    marks.isFlagged = !read.isNull(1) && read.integer(1) != 0;
    return marks;
}

bool WriteDifficulty(Database& db, qint64 questionId, int difficultyIndex, QString* error)
{
    return Reported(WriteDifficulty(db, questionId, difficultyIndex, ReviewTarget{}, 0), error);
}

bool WriteFlag(Database& db, qint64 questionId, bool flagged, QString* error)
{
    return Reported(WriteFlag(db, questionId, flagged, ReviewTarget{}, 0), error);
}

Status WriteDifficulty(Database& db, qint64 questionId, int difficultyIndex, const ReviewTarget& review,
                       double seconds, const QDateTime& at)
{
    return WriteMark(db, kSetDifficulty, difficultyIndex, questionId, ReviewEventOfDifficulty(difficultyIndex), review,
                     seconds, at);
}

Status WriteFlag(Database& db, qint64 questionId, bool flagged, const ReviewTarget& review, double seconds,
                 const QDateTime& at)
{
    return WriteMark(db, kSetFlag, flagged ? 1 : 0, questionId, flagged ? ReviewEvent::Flagged : ReviewEvent::Unflagged,
                     review, seconds, at);
}

Status LogCardEvent(Database& db, qint64 questionId, ReviewEvent event, const ReviewTarget& review, double seconds,
                    const QDateTime& at)
{
    // With no target set there is nothing to log, and the call succeeds without touching the file.
    if (!review.isSet())
        return {};
    ReviewEntry entry;
    entry.questionId = questionId;
    entry.event = event;
    entry.seconds = seconds;
    entry.at = at;
    QString error;
    // When the marks cannot be read the row is still written, with the entry's default
    // after-marks.
    if (const std::optional<StoredMarks> marks = ReadCardMarks(db, questionId, &error)) {
        entry.markAfter = marks->Difficulty;
        entry.flaggedAfter = marks->isFlagged;
    }
    return CommitWithReview(db, review, entry, nullptr);
}

QString ReadCardReference(Database& db, qint64 questionId)
{
    // A file made before the Reference column existed answers "" without running the query.
    if (!db.columnNames(QStringLiteral("questions")).contains(QStringLiteral("Reference"), Qt::CaseInsensitive))
        return {};
    Statement read(db, QStringLiteral("SELECT Reference FROM questions WHERE QuestionID = ?"));
    read.bind(1, questionId);
    return read.next() && !read.isNull(0) ? read.text(0).trimmed() : QString();
}

} // namespace wn
