#pragma once
// What each of the nineteen E6B panels shows: titles, input captions, unit choices, button
// captions and how the result boxes sit in their sentences. The screen builds itself from
// this table; the texts are the ones the user sees.
#include <QList>
#include <QString>
#include <QStringList>

namespace wn {

inline constexpr int kE6BCalculatorCount = 19;

// One row of input boxes with its caption; most rows hold a single box, the position
// panels hold degrees, minutes and seconds in one row.
struct E6BInputRow
{
    QList<int> boxes;
    QString caption;
    int unitGroup = -1; // 0: unit choices 0 and 1, 1: unit choices 2 and 3
};

// A piece of a result sentence: a caption, or the result box with that index.
struct E6BResultPiece
{
    QString caption;
    int box = -1;
};

struct E6BPanelPlan
{
    QString title;
    int inputCount = 0;
    QList<E6BInputRow> inputRows;
    QStringList unitCaptions; // 0, 2 or 4 members; members 0 and 2 are the defaults
    QString unitName;         // "unitOption7" or "unitOption<n>"
    QString calculateCaption;
    QString clearCaption;
    int resultCount = 0;
    QList<QList<E6BResultPiece>> resultLines;
    QStringList resultDefaults; // what Clear puts into the result boxes
};

const E6BPanelPlan& E6BPanel(int n);
QStringList E6BCalculatorTitles();

} // namespace wn
