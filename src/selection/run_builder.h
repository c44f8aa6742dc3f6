#pragma once
#include "selection/selection_engine.h"
#include "selection/selection_types.h"

#include <QString>

#include <vector>

namespace wn {

// Everything GO needs besides the selection itself.
struct RunRequest
{
    QuizSettings Settings;
    bool Resuming = false;
    QString SessionRandomNumbers; // saved session: the stored order joined with "|"
    QString ShownExplanation;     // the empty-result explanation currently shown
};

struct RunPreparation
{
    bool Ready = false;
    QString Refusal; // when not Ready: the warning for the user
    QuizHandOver HandOver;
};

// Builds CardList from the checked chapters, the start position and, for a random run, the
// order; refuses when no chapter is checked. Conn and Rows are left for the caller to set.
RunPreparation PrepareRun(const std::vector<ChapterEntry>& chapters, const std::vector<MatchEntry>& matchList,
                          int resumeMatchIndex, const RunRequest& request);

// The order of "Due for review first" (OrderMode 2) over the run's cards: positions 1..n sorted
// by their ReviewKey, ties kept in subject order; element 0 is unused.
std::vector<int> ReviewOrder(const std::vector<qint64>& reviewKeys);

// A uniformly drawn order of 1..n; element 0 is unused.
std::vector<int> NewRandomOrder(int n);

// The order of a resumed random run. Each stored value 1..n is kept at its first
// occurrence (values out of range or repeated are dropped); the values missing then are
// appended in ascending order, so the result is always an order of 1..n. *randomStart is
// set to the position holding startPosition (1 when none does).
std::vector<int> ResumedRandomOrder(const QString& stored, int n, int startPosition, int* randomStart);

} // namespace wn
