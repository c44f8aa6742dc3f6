#pragma once

namespace wn {

class Database;

// Gives an older group file the columns of the user's marks (questions.isFlagged,
// questions.Difficulty, QuestionsTests.isImportant) and the card's sources
// (questions.Reference) before anything reads them; present
// columns are left as they are. Stops at the first failure (logged) and returns false.
bool AddMissingFields(Database& db);

} // namespace wn
