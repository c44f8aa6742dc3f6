/*
 * Lets the screens read and write a test group's marks through one connection, conn_, which
 * openFile sets and close drops. While conn_ is null, each method fails with kNotOpen or returns
 * an empty result. Selecting a group closes that connection, saves the choice in settings, reloads
 * the aircraft details and adds any missing mark columns through a read connection. A read
 * connection is opened privately per call, except while SharedReads holds exist on the thread that
 * took the first one; then one shared connection serves the current group's path until the last
 * hold ends.
 */
#include "store/group_files.h"

#include "store/database_ops.h"
#include "store/store_log.h"
#include "util/files.h"
#include "util/settings_store.h"
#include "util/text.h"

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");

struct MarkColumn
{
    const char* table;
    const char* column;
    const char* type;
};

// AddMissingFields adds these in this order when a group file lacks them and stops at the first
// failure.
constexpr MarkColumn kMarkColumns[] = {
    {"questions", "isFlagged", "bit"},
    {"questions", "Difficulty", "byte"},
    {"QuestionsTests", "isImportant", "bit"},
    // Not a mark, but read beside the card the same way: the card's sources, newer than
    // the first group files.
    {"questions", "Reference", "text"},
};

const QString kNotOpen = QStringLiteral("the test group's file is not open");

// Counting a large group's marks must not read the cards' rows, whose texts fill most of the
// file's pages: the marks index holds what the counts need, and the few cards without an
// answer are found through a partial index of their own.
const QString kMarksIndex = QStringLiteral("questions_marks");
const QString kUnansweredIndex = QStringLiteral("questions_unanswered");

} // namespace

Result<StoredMarks> GroupFiles::readMarks(qint64 questionId)
{
    if (!conn_)
        return Fail(kNotOpen);
    QString error;
    // An empty optional means failure, and the message is then in error.
    if (const std::optional<StoredMarks> marks = ReadCardMarks(*conn_, questionId, &error))
        return *marks;
    return Fail(error);
}

Status GroupFiles::writeDifficulty(qint64 questionId, int difficultyIndex, const ReviewTarget& review, double seconds)
{
    if (!conn_)
        return Fail(kNotOpen);
    return WriteDifficulty(*conn_, questionId, difficultyIndex, review, seconds);
}

Status GroupFiles::writeFlag(qint64 questionId, bool flagged, const ReviewTarget& review, double seconds)
{
    if (!conn_)
        return Fail(kNotOpen);
    return WriteFlag(*conn_, questionId, flagged, review, seconds);
}

Status GroupFiles::logCardEvent(qint64 questionId, ReviewEvent event, const ReviewTarget& review, double seconds)
{
    if (!conn_)
        return Fail(kNotOpen);
    return LogCardEvent(*conn_, questionId, event, review, seconds);
}

// With no open file, the result is an empty text rather than an error.
QString GroupFiles::readReference(qint64 questionId)
{
    return conn_ ? ReadCardReference(*conn_, questionId) : QString();
}

Result<std::vector<TestEntry>> GroupFiles::readTests()
{
    if (!conn_)
        return Fail(kNotOpen);
    return ReadTests(*conn_);
}

Result<std::vector<TestEntry>> ReadTests(Database& db)
{
    std::vector<TestEntry> tests;
    // Column order is relied on: the first column is read as the id and the second as the name.
    Statement read(db, QStringLiteral("SELECT * FROM tests"));
    while (read.next()) {
        // A table with fewer than two columns ends the loop at its first row, giving an empty
        // list.
        if (read.columnCount() < 2)
            break;
        tests.push_back({read.integer(0), read.text(1)});
    }
    // isValid covers a statement that could not be prepared, such as one on a file without a tests
    // table.
    if (read.failed() || !read.isValid())
        return Fail(read.error());
    return tests;
}

bool GroupFiles::hasMultipleChoiceCards()
{
    if (!conn_)
        return false;
    // instr finds the marker anywhere in the text, and LIMIT 1 stops at the first card that has
    // it.
    Statement find(*conn_, QStringLiteral("SELECT 1 FROM questions WHERE instr(QuestionText, ?) > 0 LIMIT 1"));
    find.bind(1, QStringLiteral("<!--MULTIPLECHOICE-->"));
    return find.next();
}

Status AddMissingFields(Database& db)
{
    // AddField skips columns that already exist in any letter case, so running this on every
    // selection only adds what is missing.
    for (const MarkColumn& mark : kMarkColumns) {
        if (!AddField(db, QString::fromLatin1(mark.table), QString::fromLatin1(mark.column),
                      QString::fromLatin1(mark.type), false)) {
            qCWarning(lcStore, "AddMissingFields: %s.%s in %s: %s", mark.table, mark.column,
                      qUtf8Printable(db.path()), qUtf8Printable(db.lastError()));
            return Fail(db.lastError(), 3001);
        }
    }
    static_cast<void>(AddCardMarkIndexes(db)); // logged; the figures are read without them
    return {};
}

// IF NOT EXISTS makes repeat calls cheap. The first failure stops the loop, so if the first index
// fails, neither index is made.
bool AddCardMarkIndexes(Database& db)
{
    // Only speed depends on them: a file that cannot take them (read-only) is read without.
    const QString indexes[] = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON questions (QuestionID, Difficulty, isFlagged)")
            .arg(kMarksIndex),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS %1 ON questions (QuestionID) WHERE IFNULL(AnswerText, '') = ''")
            .arg(kUnansweredIndex)};
    for (const QString& index : indexes) {
        if (!db.exec(index)) {
            qCWarning(lcStore, "no marks index in %s: %s", qUtf8Printable(db.path()),
                      qUtf8Printable(db.lastError()));
            return false;
        }
    }
    return true;
}

bool HasCardMarkIndexes(Database& db)
{
    Statement find(
        db,
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'questions' "
                       "AND name IN (?, ?)"));
    // Both exact names must be present on the table named "questions" for true; one alone counts
    // 1.
    find.bind(1, kMarksIndex).bind(2, kUnansweredIndex);
    return find.next() && find.integer(0) == 2;
}

AircraftIdentity ReadAircraftFromSettings(const SettingsStore& settings, int groupIndex)
{
    const QString section = QStringLiteral("User");
    const QString index = QString::number(groupIndex);
    AircraftIdentity identity;
    // The keys carry the group index: group 2 reads AirID2, AirType2 and AirName2 from the User
    // section.
    identity.AirID = LeadingInt(settings.get(kApp, section, QStringLiteral("AirID") + index));
    identity.AirType = LeadingInt(settings.get(kApp, section, QStringLiteral("AirType") + index));
    identity.AirName = settings.get(kApp, section, QStringLiteral("AirName") + index);
    return identity;
}

GroupFiles::GroupFiles(SettingsStore& settings) : settings_(settings) {}

GroupFiles::~GroupFiles() = default;

void GroupFiles::readCatalog(const QString& dataFolder, bool isStartup, bool keepUpToDate)
{
    catalog.GetTestGroups(settings_, dataFolder, isStartup, keepUpToDate);
}

int GroupFiles::currentGroupId() const
{
    return LeadingInt(catalog.current().GroupID);
}

Status GroupFiles::selectCurrentGroup(int index)
{
    // Closed first, so conn_ never stays on the previous group's file.
    close();
    // An index out of range keeps the previous CurrentGroupIndex, but the code, the saved setting
    // and the aircraft are still refreshed from it.
    if (index >= 0 && index < int(catalog.rows.size()))
        catalog.CurrentGroupIndex = index;
    catalog.CurrentGroupCode = catalog.GroupCode(currentGroupId());
    settings_.put(kApp, QStringLiteral("User"), QStringLiteral("CurrentGroup"),
                  QString::number(catalog.CurrentGroupIndex));
    aircraft = ReadAircraftFromSettings(settings_, catalog.CurrentGroupIndex);
    // A missing or unreadable file skips the column update, and the selection still succeeds.
    if (const GroupReadConnection db = readConnection())
        return AddMissingFields(*db);
    return {};
}

Result<Database*> GroupFiles::openFile(const QString& path)
{
    // Any earlier connection is dropped even when the new open then fails, which leaves conn_
    // null.
    close();
    QString why;
    conn_ = OpenProtected(path, &why);
    if (!conn_)
        return Fail(QStringLiteral("The test group file \"%1\" could not be opened (%2).").arg(path, why));
    return conn_.get();
}

void GroupFiles::close()
{
    conn_.reset();
}

GroupFiles::SharedReads::SharedReads(GroupFiles& groups) : groups_(groups)
{
    // Holds are taken on the screens' thread only: the thread is set before the count shows it.
    if (groups_.sharedHolds_ == 0)
        groups_.sharedThread_ = std::this_thread::get_id();
    ++groups_.sharedHolds_;
}

GroupFiles::SharedReads::~SharedReads()
{
    // The last hold closes the shared connection, so a later hold opens one again for whichever
    // group is then current.
    if (--groups_.sharedHolds_ == 0) {
        groups_.shared_.reset();
        groups_.sharedPath_.clear();
    }
}

GroupReadConnection GroupFiles::readConnection() const
{
    // With no hold, or on any other thread, the caller gets a newly opened connection of its own.
    if (sharedHolds_ == 0 || std::this_thread::get_id() != sharedThread_)
        return GroupReadConnection(openOwnConnection());
    const QString path = catalog.current().DatabasePath;
    // The shared connection follows the current group: a changed path replaces it, and a failed
    // open leaves both empty so the next call tries again.
    if (!shared_ || sharedPath_ != path) {
        shared_.reset();
        sharedPath_.clear();
        shared_ = openOwnConnection();
        if (shared_)
            sharedPath_ = path;
    }
    return GroupReadConnection(shared_.get());
}

DatabasePtr GroupFiles::openOwnConnection() const
{
    const QString path = catalog.current().DatabasePath;
    // An empty path means no group file is set; it and a missing file both give null before any
    // open is tried.
    if (path.isEmpty())
        return nullptr;
    if (!FileExists(path)) {
        qCWarning(lcStore, "the current group file %s is missing", qUtf8Printable(path));
        return nullptr;
    }
    return OpenProtected(path);
}

} // namespace wn
