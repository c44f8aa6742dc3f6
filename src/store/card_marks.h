#pragma once
#include "store/review_log.h"

#include <QString>

#include <optional>

namespace wn {

class Database;

// A card's marks as stored: Difficulty 0 Neutral (also null), 1 Easy, 2 Hard, stored
// values outside 0..2 kept as they are; isFlagged any non-zero value.
struct StoredMarks
{
    qint64 Difficulty = 0;
    bool isFlagged = false;
};

// The index the screen shows for a stored Difficulty: the value modulo 3 (4 shows as Easy).
int DifficultyIndexOf(qint64 storedDifficulty);

// Reads the card's marks; nothing (with error) when the card is missing or the read fails.
std::optional<StoredMarks> ReadCardMarks(Database& db, qint64 questionId, QString* error = nullptr);

// Each write is one committed transaction: when it returns true the mark is on disk. A
// card that is no longer in the file counts as a failure.
bool WriteDifficulty(Database& db, qint64 questionId, int difficultyIndex, QString* error = nullptr);
bool WriteFlag(Database& db, qint64 questionId, bool flagged, QString* error = nullptr);

// The same writes with the review log row (ReviewLog in the user database) in the same
// transaction: when they return, the mark and its row are both on disk, or neither. With an
// unset review target, or a history that cannot be written, the mark is written alone.
Status WriteDifficulty(Database& db, qint64 questionId, int difficultyIndex, const ReviewTarget& review,
                       double seconds, const QDateTime& at = {});
Status WriteFlag(Database& db, qint64 questionId, bool flagged, const ReviewTarget& review, double seconds,
                 const QDateTime& at = {});
// A shown answer or a multiple-choice answer: only the log row, with the card's marks.
Status LogCardEvent(Database& db, qint64 questionId, ReviewEvent event, const ReviewTarget& review, double seconds,
                    const QDateTime& at = {});

// The card's sources as stored (questions.Reference); "" when it has none, when the file
// predates the column, or when the read fails.
QString ReadCardReference(Database& db, qint64 questionId);

} // namespace wn
