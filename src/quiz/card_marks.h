#pragma once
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

// The card's sources as stored (questions.Reference); "" when it has none, when the file
// predates the column, or when the read fails.
QString ReadCardReference(Database& db, qint64 questionId);

} // namespace wn
