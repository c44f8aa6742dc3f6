#pragma once
#include <QString>

namespace wn {

class Database;
struct DifficultyFilter;

// The selection statement: the cards of one test (bound as the only parameter) whose answer
// is not empty, in subject order. Columns: ChapterName, ChapterID, QuestionID, QuestionText,
// AnswerText, isImportant, then (withMarks) the difficulty class and the flag, so that the
// difficulty filter can be applied later in memory instead of by the engine.
// mostCrucialOnly keeps the "Most Crucial" cards; filter is applied unless withMarks.
QString SelectionSql(bool mostCrucialOnly, const DifficultyFilter& filter, bool withMarks);

// The statement that counts the rows the selection may return for one test (bound): an
// upper bound read from an index only, used to show progress as a fraction.
QString SelectionCountSql();

} // namespace wn
