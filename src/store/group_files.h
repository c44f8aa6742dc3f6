#pragma once
#include "store/card_marks.h"
#include "store/catalog.h"
#include "store/database.h"
#include "util/result.h"

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace wn {

class SettingsStore;

// The aircraft the user studies for. Travels with a saved session and gives the quiz pages'
// report links their aircraft number; 0, 0, "" unless a session or the settings say more.
struct AircraftIdentity
{
    qint64 AirID = 0;
    qint64 AirType = 0;
    QString AirName;
};

// The identity stored for catalog row groupIndex (section "User", keys "AirID" + index and
// so on); absent keys give 0, 0, "". Nothing in the program writes these keys.
AircraftIdentity ReadAircraftFromSettings(const SettingsStore& settings, int groupIndex);

struct TestEntry
{
    qint64 TestID = 0;
    QString TestName;
};

// A connection to the current group's file for a few reads: either the one GroupFiles shares
// while a SharedReads is held, or one of its own that closes with this handle.
class GroupReadConnection
{
public:
    GroupReadConnection() = default;
    explicit GroupReadConnection(Database* shared) : db_(shared) {}
    explicit GroupReadConnection(DatabasePtr own) : own_(std::move(own)), db_(own_.get()) {}

    explicit operator bool() const { return db_ != nullptr; }
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_; }
    Database* get() const { return db_; }

private:
    DatabasePtr own_;
    Database* db_ = nullptr;
};

// The group files of the run: the catalog of every known group, the current group with its
// aircraft, and the one open connection to the current group's file that the quiz settings
// and the quiz work on. Everything that asks the current group file something goes through
// here, so there is one owner of the connection and one way of choosing the current group.
class GroupFiles
{
public:
    explicit GroupFiles(SettingsStore& settings);
    ~GroupFiles();
    GroupFiles(const GroupFiles&) = delete;
    GroupFiles& operator=(const GroupFiles&) = delete;

    TestGroupTable catalog;
    AircraftIdentity aircraft;

    // Rebuilds the catalog from the ".dat" files of dataFolder (see TestGroupTable).
    void readCatalog(const QString& dataFolder, bool isStartup, bool keepUpToDate);

    const TestGroupEntry& current() const { return catalog.current(); }
    // The GroupID of the current row as a number (0 when no group is current).
    int currentGroupId() const;
    // Makes catalog row index the current group: its code, the stored "CurrentGroup", the
    // aircraft stored for it; an older file gets the columns of the user's marks. An index
    // outside the catalog keeps the current row. Fails with the database's reason when the
    // columns cannot be added (code 3001).
    Status selectCurrentGroup(int index);

    // Opens path (the current group's file, or a preview's or a test's own) as the one
    // connection, closing the one before; the message names the file and the reason.
    Result<Database*> openFile(const QString& path);
    Database* connection() const { return conn_.get(); }
    void close();

    // The marks of a card on the open connection; fails when the card is missing, the read
    // fails or no file is open.
    Result<StoredMarks> readMarks(qint64 questionId);
    // Each write is one committed transaction: when it succeeds the mark is on disk, with its
    // review log row when review is set (see card_marks.h). A card that is no longer in the
    // file counts as a failure.
    Status writeDifficulty(qint64 questionId, int difficultyIndex, const ReviewTarget& review = {},
                           double seconds = 0);
    Status writeFlag(qint64 questionId, bool flagged, const ReviewTarget& review = {}, double seconds = 0);
    // A shown answer or a multiple-choice answer: only the review log row.
    Status logCardEvent(qint64 questionId, ReviewEvent event, const ReviewTarget& review, double seconds);
    // The card's sources as stored (questions.Reference); "" when it has none, when the file
    // predates the column, when the read fails or no file is open.
    QString readReference(qint64 questionId);

    // The rows of table "tests" of the open file in stored order: the first column is the
    // item number, the second the text. Empty when the table is empty; fails when it cannot
    // be read or no file is open.
    Result<std::vector<TestEntry>> readTests();
    // True when any card of the open file, in any test, is a multiple-choice card.
    bool hasMultipleChoiceCards();

    // A connection of its own to the current group's file, or null (quietly) when there is no
    // current file or it does not open: callers then fall back to their empty result.
    DatabasePtr openOwnConnection() const;

    // While one is alive, the reads of the current group's file on the thread that made it
    // (text constants, pictures, the check of the mark columns) share one connection: the
    // start-up asks the file a dozen questions, and every open sets up the cipher anew. The
    // connection closes with the last one, so it never outlives the step that asked for it
    // (an update or a compaction may replace the file afterwards).
    class SharedReads
    {
    public:
        explicit SharedReads(GroupFiles& groups);
        ~SharedReads();
        SharedReads(const SharedReads&) = delete;
        SharedReads& operator=(const SharedReads&) = delete;

    private:
        GroupFiles& groups_;
    };
    // The shared connection while SharedReads is held on this thread, else one of its own
    // (see openOwnConnection); null when the current file does not open.
    GroupReadConnection readConnection() const;

private:
    SettingsStore& settings_;
    DatabasePtr conn_;
    std::atomic<int> sharedHolds_ = 0;
    std::thread::id sharedThread_;
    mutable DatabasePtr shared_;
    mutable QString sharedPath_;
};

// The rows of table "tests" of db (see GroupFiles::readTests).
Result<std::vector<TestEntry>> ReadTests(Database& db);

// Gives an older group file the columns of the user's marks (questions.isFlagged,
// questions.Difficulty, QuestionsTests.isImportant) and the card's sources
// (questions.Reference) before anything reads them; present columns are left as they are.
// Stops at the first failure (logged) with the database's reason. Then makes the indexes
// of AddCardMarkIndexes; a file that cannot take them is logged and left without.
Status AddMissingFields(Database& db);

// Makes the indexes the progress figures read the marks from when they are missing (see
// HasCardMarkIndexes); false (logged) when the file cannot take them.
bool AddCardMarkIndexes(Database& db);

// Whether db has the indexes questions_marks (QuestionID, Difficulty, isFlagged) and
// questions_unanswered (the cards without an answer), so that the marks of every card can be
// read without reading the cards' texts.
bool HasCardMarkIndexes(Database& db);

} // namespace wn
