#pragma once
#include "selection/difficulty_filter.h"
#include "selection/selection_types.h"
#include "store/database.h"
#include "store/review_log.h"
#include "util/result.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace wn {

struct AppContext;

// One entry of the chapter list: a run of consecutive matching cards of one chapter.
struct ChapterEntry
{
    QString ChapterName;
    qint64 ChapterID = 0;
    int Count = 0;
    bool Checked = true;

    // "Electrical (1 card)", "Engine (2 cards)".
    QString text() const;
};

// One card that passed the filters and the search: its row in rows() and its chapter.
struct MatchEntry
{
    int Row = 0;
    qint64 ChapterID = 0;
    qint64 ReviewKey = 0; // the card's place in "Due for review first" (see ReviewOrderKey)
};

// What one selection run asks for.
struct SelectionRequest
{
    qint64 TestID = 0;
    int QuestionPool = 0;                       // 1: "Most Crucial" cards only
    std::array<int, 4> DifficultyChecks{1, 1, 1, 0};
    QString Search;                             // the search box's text, as typed
    bool Resuming = false;
    QString SessionChapters;                    // saved session: checked ChapterIDs joined with "|"
    QString SessionQuestionId;                  // saved session: the card it stood at
    // The review schedule: with Review set the scan reads the group's history (on its own
    // connection), counts the cards due on Today and, with DueOnly, keeps only those.
    ReviewTarget Review;
    qint64 Today = 0; // a Julian day
    bool DueOnly = false;
};

enum class SelectionStatus {
    Done,           // the lists were rebuilt (possibly empty)
    NoDifficulty,   // no difficulty class checked: nothing was run, the lists are unchanged
    InvalidPattern, // the search phrase is not a valid pattern: the lists are unchanged
    Failed,         // the database could not be read: the lists are unchanged
    Cancelled       // the progress callback or the cancel flag stopped it: the lists are unchanged
};

struct SelectionResult
{
    SelectionStatus status = SelectionStatus::Done;
    QString message;            // InvalidPattern, Failed: for the user
    bool empty = false;         // Done: no chapter matched; always so for InvalidPattern
    bool offerSearchAll = false; // Done: empty, a phrase was given and a filter narrowed the cards
    int dueCount = 0;            // Done: cards due today among those read, before the other filters
    QString historyProblem;      // Done: why the review history could not be read ("" when it could)
};

// The order of "Due for review first": due cards, the longest overdue first; then cards never
// studied; then the others by the day they are due.
qint64 ReviewOrderKey(const CardSchedule* schedule, qint64 today);

// The selection run of the quiz settings screen, without the screen: it queries the group
// file, applies the difficulty/flag filters and the search phrase, and builds the chapter
// list and MatchList. With KeepBetweenRuns the rows of a test and their searchable texts
// stay in memory, so later runs with other filters or phrases need no query at all; call
// marksChanged() when card marks may have been written, close() when the screen goes.
//
// A run is two halves: scan() reads and filters (the slow part, fit for a worker thread) and
// adopt() makes its result the lists the screen shows. While a scan runs on another thread,
// the engine's owner may only read the lists and adopt() an earlier scan: open(), close(),
// marksChanged() and any use of connection() must wait until the scan has finished.
class SelectionEngine
{
public:
    enum class Caching { KeepBetweenRuns, None };
    // Called with the fraction done (0..1) at most every ~15 ms; returning false stops the run.
    using Progress = std::function<bool(double fraction)>;
    struct Snapshot;
    // What one scan found, not yet shown.
    struct Scan
    {
        SelectionResult result;
        std::shared_ptr<Snapshot> snapshot;
        std::vector<MatchEntry> matches{MatchEntry{}};
        std::vector<ChapterEntry> chapters;
        int resumeIndex = -1; // -1: the saved session's card is not among the matches
        QString search;
        bool checksFromSettings = false; // the chapters' Checked is still to be read
    };

    // The connection is the group files' (context.groups); chapter marks come from its settings.
    explicit SelectionEngine(AppContext& context, Caching caching = Caching::KeepBetweenRuns);
    ~SelectionEngine();
    SelectionEngine(const SelectionEngine&) = delete;
    SelectionEngine& operator=(const SelectionEngine&) = delete;

    // Opens the group file with the fixed password as the group files' connection; the
    // message says why it failed.
    Status open(const QString& path);
    Database* connection() const { return conn_; }
    // Closes the connection, drops the rows and everything kept between runs.
    void close();
    // Card marks may have changed: the kept rows are read again by the next run.
    void marksChanged();

    // scan() and adopt() in one go.
    SelectionResult GenChapters(const SelectionRequest& request, const Progress& progress = {});
    // The slow half; stops as soon as it sees *cancel set (checked every few rows).
    Scan scan(const SelectionRequest& request, const Progress& progress = {},
              const std::atomic<bool>* cancel = nullptr);
    // The lists become those of the scan (or stay, as its status says); the scan's status.
    SelectionResult adopt(Scan&& scan);

    // SelectionRows: every row MatchList refers to; stays valid until the next run that
    // rebuilds the lists, or close().
    const std::vector<SelectionRow>& rows() const;
    // Numbered from 1; element 0 is unused.
    const std::vector<MatchEntry>& matchList() const { return matchList_; }
    int matchCount() const { return int(matchList_.size()) - 1; }
    std::vector<ChapterEntry>& chapters() { return chapters_; }
    const std::vector<ChapterEntry>& chapters() const { return chapters_; }
    int resumeMatchIndex() const { return resumeMatchIndex_; }
    // The phrase the last completed run used.
    const QString& strSearch() const { return strSearch_; }

private:
    std::shared_ptr<Snapshot> readSnapshot(const SelectionRequest& request, const DifficultyFilter& filter,
                                           const std::function<bool(int)>& tick, int expected, QString* error,
                                           bool* cancelled);

    AppContext& context_;
    Caching caching_;
    Database* conn_ = nullptr; // the group files' connection, while open
    std::map<qint64, std::shared_ptr<Snapshot>> kept_; // by TestID
    std::shared_ptr<Snapshot> current_;
    std::vector<MatchEntry> matchList_{MatchEntry{}};
    std::vector<ChapterEntry> chapters_;
    int resumeMatchIndex_ = 0;
    QString strSearch_;
};

} // namespace wn
