#pragma once
#include <QString>

#include <array>

namespace wn {

// Why a selection found nothing, and which controls the screen marks: boxes in red, the
// search box in yellow.
struct NoQuestionsExplanation
{
    QString text;
    std::array<bool, 4> redChecks{}; // Easy, Hard, Neutral, Flagged only
    bool redPool = false;            // both question-pool options
    bool yellowSearch = false;
    bool redDue = false; // the "Due today" filter
};

// The first filter that can explain an empty result. checks are the box values (Easy,
// Hard, Neutral, Flagged only); searchText is the search box's text as typed.
NoQuestionsExplanation ExplainNoQuestions(const std::array<int, 4>& checks, int questionPool,
                                          const QString& searchText);

// The same with the "Due today" filter: when it is on it is named first, as it empties a
// selection more often than any other.
NoQuestionsExplanation ExplainNoQuestions(const std::array<int, 4>& checks, int questionPool,
                                          const QString& searchText, bool dueOnly);
// "Due today"
QString DueFilterCaption();

// The captions the explanations name.
QString DifficultyCaption(int index); // 0 "Easy", 1 "Hard", 2 "Neutral", 3 "Flagged only"
QString PoolCaption(int index);       // 0 "Complete", 1 "Most Crucial"

} // namespace wn
