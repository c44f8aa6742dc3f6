#pragma once
#include "store/database.h"
#include "store/review_schedule.h"
#include "util/result.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wn {

// The review history lives in the user's own database (UserData.dat), never in a group file:
// group files are replaced by updates, and the history is the user's. Three tables, made
// when missing:
//   ReviewLog      one row per mark, flag, shown answer and multiple-choice answer
//   ReviewSchedule each studied card's place in the schedule, folded from its log rows in
//                  the same transaction, so that the due set needs no pass over the log
//   ReviewInfo     the layout version of the two
constexpr int kReviewLogVersion = 1;

// Which group's cards a run logs, into which file. Unset (no file, no group): nothing is
// logged and marks are written alone, as before.
struct ReviewTarget
{
    QString userDataPath;
    qint64 groupId = 0;
    bool isSet() const { return !userDataPath.isEmpty() && groupId != 0; }
};

struct ReviewEntry
{
    qint64 questionId = 0;
    ReviewEvent event = ReviewEvent::AnswerShown;
    qint64 markAfter = 0;      // the card's Difficulty after the event
    bool flaggedAfter = false; // its flag after the event
    double seconds = 0;        // from showing the card to the event
    QDateTime at;              // when; invalid: now
};

// The user database attached to another connection under the schema name "wn_user", for
// the writes that must commit together with the group file: SQLite commits a transaction
// over attached rollback-journal databases atomically (through a super-journal). Detached
// when it goes.
class UserDataAttachment
{
public:
    static constexpr const char* kSchema = "wn_user";
    // Fails when the file is missing, cannot be read with the fixed password or without one,
    // or either file keeps a write-ahead log (the atomic commit needs rollback journals).
    static Result<std::unique_ptr<UserDataAttachment>> attach(Database& db, const QString& userDataPath);
    ~UserDataAttachment();
    UserDataAttachment(const UserDataAttachment&) = delete;
    UserDataAttachment& operator=(const UserDataAttachment&) = delete;

private:
    explicit UserDataAttachment(Database& db) : db_(db) {}
    Database& db_;
};

// Checks the review tables in schema ("main" or an attached name); with create, the missing
// ones are made. Fails, touching nothing, when they come from a newer Wingnote or are
// damaged; the message names file and reason.
Status PrepareReviewTables(Database& db, const QString& schema, bool create, const QString& fileName);

// Folds the schedule table from the log when a file has the log but not the table (it was
// lost, or the file was put together by hand), so that the first mark of a run does not pay
// for the whole log. Files without a history, or with both tables, are left untouched.
Status RebuildMissingSchedule(const QString& userDataPath);
// The same on a connection to it that is open already.
Status RebuildMissingSchedule(Database& userData, const QString& userDataPath);

// Appends entry to the log and moves the card's schedule, within the caller's transaction.
Status AppendReview(Database& db, const QString& schema, qint64 groupId, const ReviewEntry& entry);

// Runs change on the group file and logs entry, in one transaction across both files. change
// may fill in the entry's mark and flag (null: only the log row is written). When the log
// cannot be written (no user database, tables from a newer Wingnote or damaged) change is
// still made and committed alone, and the reason logged; when change fails nothing is written.
Status CommitWithReview(Database& groupDb, const ReviewTarget& target, ReviewEntry entry,
                        const std::function<Status(Database&, ReviewEntry&)>& change);

// Forgets the group's history and its marks together: its log and schedule rows in the user
// database, Difficulty and isFlagged of every card in the group file.
struct ResetCounts
{
    qint64 logRows = 0;
    qint64 markedCards = 0;
};
Result<ResetCounts> ResetGroupProgress(Database& groupDb, const ReviewTarget& target);

// Local calendar day (Julian day number) of a moment.
qint64 LocalDayOf(const QDateTime& moment);

// ---- reading ------------------------------------------------------------------------------

// The user database opened for reading the history. A file without the tables reads as an
// empty history; tables from a newer Wingnote or damaged ones are an error.
class ReviewHistory
{
public:
    static Result<ReviewHistory> open(const QString& userDataPath);
    ReviewHistory(ReviewHistory&&) = default;
    ReviewHistory& operator=(ReviewHistory&&) = default;

    bool empty() const { return !db_; }
    // The schedules of the group's studied cards, by QuestionID.
    Result<std::unordered_map<qint64, CardSchedule>> schedules(qint64 groupId) const;
    // The same in ascending QuestionID, for a binary search (no hashing of every row).
    Result<std::vector<std::pair<qint64, CardSchedule>>> scheduleList(qint64 groupId) const;
    // The cards of the group due on today (see IsDue).
    Result<std::vector<qint64>> dueCards(qint64 groupId, qint64 today) const;
    // Cards studied (any event but a flag) per day, for the days firstDay..lastDay; index 0
    // is firstDay.
    Result<std::vector<int>> studiedPerDay(qint64 groupId, qint64 firstDay, qint64 lastDay) const;
    // Log rows of the group.
    Result<qint64> rowCount(qint64 groupId) const;

private:
    ReviewHistory() = default;
    std::unique_ptr<Database> db_;
};

} // namespace wn
