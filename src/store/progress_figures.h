#pragma once
#include "store/catalog_cache.h"
#include "store/database.h"
#include "store/review_log.h"
#include "util/result.h"

#include <QString>

#include <optional>
#include <vector>

namespace wn {

// How far the user is with one chapter of a test. Every card is in exactly one of fresh,
// hard, neutral and easy: fresh when it was never studied (no history), otherwise by its mark.
struct ChapterProgress
{
    qint64 chapterId = 0;
    QString name;
    int cards = 0;
    int fresh = 0;
    int hard = 0;
    int neutral = 0;
    int easy = 0;
    int flagged = 0;
    int due = 0;
    int choiceRight = 0;
    int choiceWrong = 0;

    void add(const ChapterProgress& other);
};

// The figures of the progress screen for one test of one group.
struct ProgressFigures
{
    QString testName;
    std::vector<ChapterProgress> chapters; // in subject order
    ChapterProgress total;
    // Studied cards not due again yet, Easy counting fully and Neutral half, over all cards.
    double readiness = 0;
    qint64 firstDay = 0;            // of studiedPerDay, a Julian day
    std::vector<int> studiedPerDay; // the 30 days up to today
    // Why the history could not be read ("" when it could): the marks are shown without it.
    QString historyProblem;
};

constexpr int kProgressDays = 30;

// The cards of test testId in the group file (as the selection lists them: with an answer,
// in subject order) and the group's history in the user database.
Result<ProgressFigures> ComputeProgress(Database& groupDb, qint64 testId, const ReviewTarget& history,
                                        qint64 today);

// The main menu's line: due and never-studied cards among all cards of the group file.
struct DueSummary
{
    int due = 0;
    int fresh = 0;
};
Result<DueSummary> ComputeDueSummary(Database& groupDb, const ReviewTarget& history, qint64 today);

// The main menu's line for the current group, counted again only when the group file, the
// user database (a mark, a log row, a reset or an update writes one of them), the group or
// the day changed since the last count: the menu asks on every activation.
class DueSummaryCache
{
public:
    Result<DueSummary> summary(const QString& groupFile, const ReviewTarget& history, qint64 today);
    // Counts made so far (not answers from the cache).
    int counts() const { return counts_; }

private:
    struct Key
    {
        QString groupFile;
        FileStamp group;
        FileStamp userData;
        qint64 groupId = 0;
        qint64 today = 0;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key_;
    DueSummary summary_;
    int counts_ = 0;
};

// "12 cards due today · 340 new"
QString DueSummaryText(const DueSummary& summary);

// The per-chapter table as CSV (comma separated, names quoted, a total row last).
QString ProgressCsv(const ProgressFigures& figures);
// Written with QSaveFile: the file is complete or as it was.
Status ExportProgressCsv(const ProgressFigures& figures, const QString& path);

} // namespace wn
