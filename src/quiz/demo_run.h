#pragma once
#include "selection/selection_types.h"
#include "store/group_files.h"

#include <vector>

namespace wn {

// Every card of one test of a group file, as a subject-order run: what the preview and the
// benchmark study without the settings screen. The rows are those the selection query gives
// (chapter order, then the card's place in its chapter).
struct WholeTestRun
{
    std::vector<SelectionRow> rows;
    QuizHandOver handOver;
};

// Opens groupFile as the connection of groups and reads the run; fails when the file does
// not open or the test has no cards.
Status LoadWholeTestRun(GroupFiles& groups, const QString& groupFile, qint64 testId, WholeTestRun& run);

} // namespace wn
