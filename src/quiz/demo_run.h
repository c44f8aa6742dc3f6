#pragma once
#include "selection/selection_types.h"
#include "store/database.h"

#include <vector>

namespace wn {

// Every card of one test of an open group file, as a subject-order run: what the preview
// and the benchmark study without the settings screen. The rows are those the selection
// query gives (chapter order, then the card's place in its chapter).
struct WholeTestRun
{
    DatabasePtr db;
    std::vector<SelectionRow> rows;
    QuizHandOver handOver;
};

// False when the file does not open or the test has no cards.
bool LoadWholeTestRun(const QString& groupFile, qint64 testId, WholeTestRun& run, QString* error = nullptr);

} // namespace wn
