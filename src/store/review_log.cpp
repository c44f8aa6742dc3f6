/*
 * Keeps a review history in a separate user database: a log of review events, a schedule per card
 * folded from that log, and an info table that holds a format version. Writers attach the user
 * file to the group database under kSchema and check or create the tables with
 * PrepareReviewTables. They then append a log row and the card's new schedule in the same
 * transaction as the change to the group file. If the history cannot be attached or written, the
 * change is made again on its own. Readers open the user file alone through ReviewHistory, and a
 * missing file or missing tables read as an empty history.
 */
#include "store/review_log.h"

#include "store/database_key.h"
#include "store/database_ops.h"
#include "store/store_log.h"

#include <QFileInfo>
#include <QTimeZone>

#include <map>

namespace wn {

namespace {

// Table names, used both to find a table's shape and to pick the steps PrepareReviewTables takes
// for it.
const QString kLog = QStringLiteral("ReviewLog");
const QString kSchedule = QStringLiteral("ReviewSchedule");
const QString kInfo = QStringLiteral("ReviewInfo");

// columns are the names an existing table must have, compared case-insensitively; extra columns
// are allowed.
struct TableShape
{
    QString name;
    QStringList columns;
    QString create;      // with %1 for the schema
    QStringList indexes; // with %1 for the schema
};

// The order matters. Info comes first, and Log comes before Schedule, so when both are missing the
// log is known to be new by the time the schedule is made, and no rebuild runs over it.
const std::vector<TableShape>& reviewTables()
{
    static const std::vector<TableShape> tables{
        {kInfo,
         {QStringLiteral("Name"), QStringLiteral("Value")},
         QStringLiteral("CREATE TABLE %1.ReviewInfo (Name TEXT PRIMARY KEY, Value TEXT)"),
         {}},
        {kLog,
         {QStringLiteral("ID"), QStringLiteral("GroupID"), QStringLiteral("QuestionID"),
          QStringLiteral("AtUtc"), QStringLiteral("Day"), QStringLiteral("Event"), QStringLiteral("Mark"),
          QStringLiteral("Flagged"), QStringLiteral("Seconds")},
         QStringLiteral(
             "CREATE TABLE %1.ReviewLog (ID INTEGER PRIMARY KEY, GroupID INTEGER, QuestionID INTEGER, "
             "AtUtc INTEGER, Day INTEGER, Event TEXT, Mark INTEGER, Flagged INTEGER, Seconds REAL)"),
         {QStringLiteral("CREATE INDEX %1.reviewlog_day ON ReviewLog (GroupID, Day, Event, QuestionID)"),
          QStringLiteral("CREATE INDEX %1.reviewlog_card ON ReviewLog (GroupID, QuestionID)")}},
        {kSchedule,
         {QStringLiteral("GroupID"), QStringLiteral("QuestionID"), QStringLiteral("Box"),
          QStringLiteral("LastDay"), QStringLiteral("DueDay"), QStringLiteral("Reviews"),
          QStringLiteral("ChoiceRight"), QStringLiteral("ChoiceWrong")},
         QStringLiteral(
             "CREATE TABLE %1.ReviewSchedule (GroupID INTEGER, QuestionID INTEGER, Box INTEGER, "
             "LastDay INTEGER, DueDay INTEGER, Reviews INTEGER, ChoiceRight INTEGER, ChoiceWrong INTEGER, "
             "PRIMARY KEY (GroupID, QuestionID)) WITHOUT ROWID"),
         {QStringLiteral("CREATE INDEX %1.reviewschedule_due ON ReviewSchedule (GroupID, DueDay)"),
          QStringLiteral(
              "CREATE INDEX %1.reviewschedule_last ON ReviewSchedule (GroupID, LastDay, DueDay)")}},
    };
    return tables;
}

// Quotes the schema name for use in "%1.Table" SQL.
QString q(const QString& schema)
{
    return QuoteIdentifier(schema);
}

QStringList columnsOf(Database& db, const QString& schema, const QString& table, bool* ok)
{
    QStringList names;
    Statement info(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(q(schema), QuoteIdentifier(table)));
    while (info.next())
        names << info.text(1);
    *ok = info.isValid() && !info.failed();
    return names;
}

QString journalMode(Database& db, const QString& schema)
{
    Statement mode(db, QStringLiteral("PRAGMA %1.journal_mode").arg(q(schema)));
    return mode.next() ? mode.text(0).toLower() : QString();
}

// OR REPLACE: the key (GroupID, QuestionID) makes a card's new schedule take the place of its old
// row.
QString scheduleInsertSql(const QString& schema)
{
    return QStringLiteral("INSERT OR REPLACE INTO %1.ReviewSchedule (GroupID, QuestionID, Box, LastDay, DueDay, "
                          "Reviews, ChoiceRight, ChoiceWrong) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(q(schema));
}

// put: a statement of scheduleInsertSql, used again for each row.
Status writeScheduleRow(Statement& put, qint64 groupId, qint64 questionId, const CardSchedule& s)
{
    // Resetting first lets one prepared statement be bound and run again for every row.
    put.reset();
    put.bind(1, groupId).bind(2, questionId).bind(3, s.box).bind(4, s.lastDay).bind(5, s.dueDay);
    put.bind(6, s.reviews).bind(7, s.choiceRight).bind(8, s.choiceWrong);
    if (!put.exec()) return Fail(put.error());
    return {};
}

// The schedule table is folded from the log: made again from it when it is missing. One pass
// over the log in its own order (reading it in card order would look each row up apart), the
// rows written in the table's key order.
Status rebuildSchedules(Database& db, const QString& schema)
{
    // ORDER BY ID feeds the events in the order they were logged, because each NextSchedule step
    // starts from the result of the one before.
    Statement read(db, QStringLiteral("SELECT GroupID, QuestionID, Day, Event FROM %1.ReviewLog ORDER BY ID")
                           .arg(q(schema)));
    // A std::map keyed by (GroupID, QuestionID), so the loop below writes in the table's primary
    // key order.
    std::map<std::pair<qint64, qint64>, CardSchedule> folded;
    while (read.next()) {
        ReviewEvent event;
        // Rows whose Event word is not recognised are skipped and leave the card's schedule
        // unchanged.
        if (!ReviewEventFromWord(read.text(3), &event)) continue;
        // A card's first event starts from a default-constructed CardSchedule.
        CardSchedule& s = folded[{read.integer(0), read.integer(1)}];
        s = NextSchedule(s, event, read.integer(2));
    }
    if (read.failed() || !read.isValid()) return Fail(read.error());
    Statement put(db, scheduleInsertSql(schema));
    for (const auto& [key, s] : folded) {
        // New schedules are not stored, as in AppendReview, so only cards with a studied schedule
        // get a row.
        if (s.isNew()) continue;
        if (Status written = writeScheduleRow(put, key.first, key.second, s); !written) return written;
    }
    return {};
}

// A savepoint: one transaction of its own outside the caller's, a nested one inside it.
class Savepoint
{
public:
    // active_ is true only when SAVEPOINT succeeded, so a failed start leaves nothing to undo.
    explicit Savepoint(Database& db) : db_(db), active_(db.exec(QStringLiteral("SAVEPOINT review_tables"))) {}
    ~Savepoint()
    {
        if (!active_) return;
        // Rolling back to the savepoint undoes the work, and releasing it then ends the savepoint;
        // as the outermost one this closes the transaction with nothing written.
        db_.exec(QStringLiteral("ROLLBACK TO review_tables"));
        db_.exec(QStringLiteral("RELEASE review_tables"));
    }
    bool isActive() const { return active_; }
    bool release()
    {
        // Cleared before RELEASE, so even a failed release is not followed by a rollback in the
        // destructor.
        active_ = false;
        return db_.exec(QStringLiteral("RELEASE review_tables"));
    }

private:
    Database& db_;
    bool active_;
};

} // namespace

// The local calendar date as a Julian day number, so neighbouring days differ by 1 and logged Day
// values compare directly with a today of the same kind.
qint64 LocalDayOf(const QDateTime& moment)
{
    return moment.toLocalTime().date().toJulianDay();
}

// ---- attaching ------------------------------------------------------------------------------

Result<std::unique_ptr<UserDataAttachment>> UserDataAttachment::attach(Database& db,
                                                                       const QString& userDataPath)
{
    const QFileInfo info(userDataPath);
    // ATTACH makes a missing file: the user database is made only where the program makes it.
    if (!info.isFile() || info.size() == 0)
        return Fail(QStringLiteral("%1 does not exist").arg(userDataPath));
    // Two attempts: the key made from the database password, then an empty key. The error of the
    // last failed attempt goes into the message.
    const QString schema = QString::fromLatin1(kSchema);
    QString why;
    for (const QByteArray& key : {RawKeyFor(DatabasePassword()), QByteArray()}) {
        Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(q(schema)));
        attach.bind(1, userDataPath).bind(2, QString::fromLatin1(key));
        if (!attach.exec()) {
            why = attach.error();
            continue;
        }
        // Made before the probe, so every later return or continue detaches the file through the
        // destructor.
        std::unique_ptr<UserDataAttachment> attached(new UserDataAttachment(db));
        // Reading the attached schema is what shows whether the key fits the file.
        Statement probe(db, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(q(schema)));
        if (!probe.next()) {
            why = probe.error();
            continue; // detached by the destructor
        }
        // One transaction over both files is atomic only with rollback journals on both.
        for (const QString& name : {QStringLiteral("main"), schema}) {
            // Returning here destroys attached, which detaches the file again.
            if (journalMode(db, name) == QLatin1String("wal"))
                return Fail(QStringLiteral("%1 keeps a write-ahead log")
                                .arg(name == schema ? userDataPath : db.path()));
        }
        return attached;
    }
    return Fail(QStringLiteral("%1 cannot be read (%2)").arg(userDataPath, why));
}

UserDataAttachment::~UserDataAttachment()
{
    // Detach failures are ignored; nothing is returned from a destructor.
    db_.exec(QStringLiteral("DETACH DATABASE %1").arg(q(QString::fromLatin1(kSchema))));
}

// ---- tables ----------------------------------------------------------------------------------

Status PrepareReviewTables(Database& db, const QString& schema, bool create, const QString& fileName)
{
    const auto damaged = [&](const QString& why) {
        return Fail(QStringLiteral("the review history in %1 is damaged (%2)").arg(fileName, why));
    };
    // Every table is checked before anything is created, so a damaged or newer history fails with
    // no write made.
    std::vector<const TableShape*> missing;
    for (const TableShape& table : reviewTables()) {
        bool ok = false;
        const QStringList columns = columnsOf(db, schema, table.name, &ok);
        if (!ok) return damaged(db.lastError());
        if (columns.isEmpty()) {
            missing.push_back(&table);
            continue;
        }
        for (const QString& column : table.columns) {
            if (!columns.contains(column, Qt::CaseInsensitive))
                return damaged(QStringLiteral("table %1 has no column %2").arg(table.name, column));
        }
        // A missing version row is accepted. A non-number counts as damage, and a number above
        // kReviewLogVersion is refused; equal or lower versions pass.
        if (table.name == kInfo) {
            Statement version(
                db, QStringLiteral("SELECT Value FROM %1.ReviewInfo WHERE Name = 'version'").arg(q(schema)));
            if (version.next()) {
                bool number = false;
                const int stored = version.text(0).toInt(&number);
                if (!number)
                    return damaged(
                        QStringLiteral("its version \"%1\" is not a number").arg(version.text(0).left(20)));
                if (stored > kReviewLogVersion)
                    return Fail(QStringLiteral("the review history in %1 was written by a newer Wingnote "
                                               "(version %2; this one reads version %3)")
                                    .arg(fileName)
                                    .arg(stored)
                                    .arg(kReviewLogVersion));
            } else if (version.failed()) {
                return damaged(version.error());
            }
        }
    }
    // With create false this only checks: missing tables stay missing, and readers treat that as
    // no history.
    if (!create || missing.empty()) return {};
    // All or nothing, and one commit for the folded schedule however many rows it has.
    Savepoint savepoint(db);
    if (!savepoint.isActive()) return Fail(db.lastError());
    // Becomes false once the log is among the missing tables; the table order puts the log before
    // the schedule, so only a schedule missing beside an existing log is rebuilt.
    bool logExisted = true;
    for (const TableShape* table : missing) {
        if (table->name == kLog) logExisted = false;
        // Any early return leaves the savepoint active, and its destructor undoes every table made
        // so far.
        if (!db.exec(table->create.arg(q(schema)))) return Fail(db.lastError());
        // A folded schedule is written before its indexes: sorting them once is much faster
        // than keeping them up to date row by row.
        if (table->name == kSchedule && logExisted) {
            if (Status rebuilt = rebuildSchedules(db, schema); !rebuilt) return rebuilt;
        }
        for (const QString& index : table->indexes) {
            if (!db.exec(index.arg(q(schema)))) return Fail(db.lastError());
        }
        // The version row is written only into a newly made info table.
        if (table->name == kInfo) {
            Statement version(db,
                              QStringLiteral("INSERT INTO %1.ReviewInfo (Name, Value) VALUES ('version', ?)")
                                  .arg(q(schema)));
            if (!version.bind(1, QString::number(kReviewLogVersion)).exec()) return Fail(version.error());
        }
    }
    if (!savepoint.release()) return Fail(db.lastError());
    return {};
}

Status RebuildMissingSchedule(const QString& userDataPath)
{
    // A missing file means no history, and none is created here.
    if (!QFileInfo::exists(userDataPath)) return {};
    QString why;
    DatabasePtr db = OpenProtected(userDataPath, &why);
    if (!db) return Fail(QStringLiteral("%1 cannot be read (%2)").arg(userDataPath, why));
    return RebuildMissingSchedule(*db, userDataPath);
}

Status RebuildMissingSchedule(Database& userData, const QString& userDataPath)
{
    // Acts only when the log exists and the schedule does not; in every other case there is
    // nothing to do.
    if (userData.columnNames(kLog).isEmpty() || !userData.columnNames(kSchedule).isEmpty()) return {};
    // "main" because here the user file is opened on its own rather than attached.
    return PrepareReviewTables(userData, QStringLiteral("main"), true, userDataPath);
}

Status AppendReview(Database& db, const QString& schema, qint64 groupId, const ReviewEntry& entry)
{
    // An invalid time means now, and the day is then taken from the local date of that moment.
    const QDateTime at = entry.at.isValid() ? entry.at : QDateTime::currentDateTimeUtc();
    const qint64 day = LocalDayOf(at);
    Statement add(
        db, QStringLiteral("INSERT INTO %1.ReviewLog (GroupID, QuestionID, AtUtc, Day, Event, Mark, Flagged, "
                           "Seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q(schema)));
    add.bind(1, groupId).bind(2, entry.questionId).bind(3, at.toSecsSinceEpoch()).bind(4, day);
    add.bind(5, ReviewEventWord(entry.event)).bind(6, entry.markAfter).bind(7, entry.flaggedAfter ? 1 : 0);
    // Negative durations are stored as 0.
    add.bind(8, std::max(0.0, entry.seconds));
    if (!add.exec()) return Fail(add.error());

    // A card with no schedule row folds from the default schedule, as in rebuildSchedules, so
    // step-by-step and rebuilt schedules go through the same NextSchedule steps.
    CardSchedule before;
    Statement read(db, QStringLiteral("SELECT Box, LastDay, DueDay, Reviews, ChoiceRight, ChoiceWrong FROM "
                                      "%1.ReviewSchedule WHERE GroupID = ? AND QuestionID = ?")
                           .arg(q(schema)));
    read.bind(1, groupId).bind(2, entry.questionId);
    if (read.next()) {
        before = {int(read.integer(0)), read.integer(1),      read.integer(2),
                  int(read.integer(3)), int(read.integer(4)), int(read.integer(5))};
    } else if (read.failed()) {
        return Fail(read.error());
    }
    const CardSchedule after = NextSchedule(before, entry.event, day);
    if (after.isNew()) return {};
    Statement put(db, scheduleInsertSql(schema));
    return writeScheduleRow(put, groupId, entry.questionId, after);
}

Status CommitWithReview(Database& groupDb, const ReviewTarget& target, ReviewEntry entry,
                        const std::function<Status(Database&, ReviewEntry&)>& change)
{
    const QString schema = QString::fromLatin1(UserDataAttachment::kSchema);
    // Makes the change alone in its own transaction on the group file. With no change there is
    // nothing to write.
    const auto alone = [&]() -> Status {
        if (!change) return {};
        Transaction transaction(groupDb);
        if (!transaction.isActive()) return Fail(groupDb.lastError());
        if (Status changed = change(groupDb, entry); !changed) return changed;
        if (!transaction.commit()) return Fail(groupDb.lastError());
        return {};
    };
    if (!target.isSet()) return alone();

    Result<std::unique_ptr<UserDataAttachment>> attached =
        UserDataAttachment::attach(groupDb, target.userDataPath);
    // The change wins over the history: a file that cannot be attached is logged, and the change
    // is made without it.
    if (!attached) {
        qCWarning(lcStore, "the review history is not written: %s", qUtf8Printable(attached.message()));
        return alone();
    }
    QString logProblem;
    {
        // One transaction spans both files. attach has refused write-ahead logs, so the commit
        // covers the group change and the history together.
        Transaction transaction(groupDb);
        if (!transaction.isActive()) return Fail(groupDb.lastError());
        if (change) {
            // A failed change returns at once, and its transaction rolls back; it is not tried
            // again alone.
            if (Status changed = change(groupDb, entry); !changed) return changed;
        }
        // Preparing the tables and appending the entry both run inside the transaction, so a
        // failure in either also undoes the change before the retry below.
        Status logged = PrepareReviewTables(groupDb, schema, true, target.userDataPath);
        if (logged) logged = AppendReview(groupDb, schema, target.groupId, entry);
        if (logged) {
            if (!transaction.commit()) return Fail(groupDb.lastError());
            return {};
        }
        logProblem = logged.message();
        // The transaction rolls back here: the change is made again without the log.
    }
    qCWarning(lcStore, "the review history is not written: %s", qUtf8Printable(logProblem));
    // Detaching before the retry means the second attempt touches only the group file.
    attached->reset();
    return alone();
}

Result<ResetCounts> ResetGroupProgress(Database& groupDb, const ReviewTarget& target)
{
    ResetCounts counts;
    const QString schema = QString::fromLatin1(UserDataAttachment::kSchema);
    std::unique_ptr<UserDataAttachment> attached;
    bool history = false;
    // If the history cannot be attached, this only warns; the marks are still reset.
    if (target.isSet()) {
        Result<std::unique_ptr<UserDataAttachment>> attaching =
            UserDataAttachment::attach(groupDb, target.userDataPath);
        if (attaching) {
            attached = std::move(attaching.value());
            // A history that cannot be read is left as it is, and so are the marks.
            if (Status usable = PrepareReviewTables(groupDb, schema, false, target.userDataPath); !usable)
                return usable.error();
            bool ok = false;
            // The history is cleared only when both the log and the schedule tables exist.
            history = !columnsOf(groupDb, schema, kLog, &ok).isEmpty() &&
                      !columnsOf(groupDb, schema, kSchedule, &ok).isEmpty();
        } else {
            qCWarning(lcStore, "progress reset without the history: %s", qUtf8Printable(attaching.message()));
        }
    }
    // One transaction covers the history rows and the marks, so both are cleared or neither is.
    Transaction transaction(groupDb);
    if (!transaction.isActive()) return Fail(groupDb.lastError());
    if (history) {
        // Rows are counted before they are deleted, for the returned counts.
        Statement count(groupDb,
                        QStringLiteral("SELECT COUNT(*) FROM %1.ReviewLog WHERE GroupID = ?").arg(q(schema)));
        if (!count.bind(1, target.groupId).next()) return Fail(count.error());
        counts.logRows = count.integer(0);
        for (const QString& table : {kLog, kSchedule}) {
            Statement clear(groupDb,
                            QStringLiteral("DELETE FROM %1.%2 WHERE GroupID = ?").arg(q(schema), table));
            if (!clear.bind(1, target.groupId).exec()) return Fail(clear.error());
        }
    }
    // Only cards that carry a difficulty or a flag are counted and updated; NULL difficulty and
    // flag 0 is the state they are set back to.
    const QString marked = QStringLiteral(" WHERE IFNULL(Difficulty, 0) <> 0 OR IFNULL(isFlagged, 0) <> 0");
    Statement count(groupDb, QStringLiteral("SELECT COUNT(*) FROM questions") + marked);
    if (!count.next()) return Fail(count.error());
    counts.markedCards = count.integer(0);
    Statement clear(groupDb,
                    QStringLiteral("UPDATE questions SET Difficulty = NULL, isFlagged = 0") + marked);
    if (!clear.exec()) return Fail(clear.error());
    if (!transaction.commit()) return Fail(groupDb.lastError());
    return counts;
}

// ---- reading ---------------------------------------------------------------------------------

Result<ReviewHistory> ReviewHistory::open(const QString& userDataPath)
{
    ReviewHistory history;
    const QFileInfo info(userDataPath);
    // No file gives an empty history with no database, and each reading method then returns empty
    // or zero.
    if (!info.exists()) return history;
    QString why;
    history.db_ = OpenProtected(userDataPath, &why);
    if (!history.db_) return Fail(QStringLiteral("%1 cannot be read (%2)").arg(userDataPath, why));
    // create is false: opening for reading never writes to the file.
    if (Status usable = PrepareReviewTables(*history.db_, QStringLiteral("main"), false, userDataPath);
        !usable)
        return usable.error();
    // With either table missing the database is dropped, so the history reads as empty rather than
    // half present.
    if (history.db_->columnNames(kLog).isEmpty() || history.db_->columnNames(kSchedule).isEmpty())
        history.db_.reset();
    return history;
}

Result<std::unordered_map<qint64, CardSchedule>> ReviewHistory::schedules(qint64 groupId) const
{
    Result<std::vector<std::pair<qint64, CardSchedule>>> list = scheduleList(groupId);
    if (!list) return list.error();
    // The primary key allows each QuestionID at most once per group, so no entry of the list is
    // lost in the map.
    return std::unordered_map<qint64, CardSchedule>(list->begin(), list->end());
}

Result<std::vector<std::pair<qint64, CardSchedule>>> ReviewHistory::scheduleList(qint64 groupId) const
{
    std::vector<std::pair<qint64, CardSchedule>> out;
    if (!db_) return out;
    // The primary key (GroupID, QuestionID) gives the rows in card order.
    Statement read(
        *db_, QStringLiteral("SELECT QuestionID, Box, LastDay, DueDay, Reviews, ChoiceRight, ChoiceWrong "
                             "FROM ReviewSchedule WHERE GroupID = ? ORDER BY QuestionID"));
    read.bind(1, groupId);
    while (read.next()) {
        out.emplace_back(read.integer(0),
                         CardSchedule{int(read.integer(1)), read.integer(2), read.integer(3),
                                      int(read.integer(4)), int(read.integer(5)), int(read.integer(6))});
    }
    if (read.failed() || !read.isValid())
        return Fail(
            QStringLiteral("the review history in %1 cannot be read (%2)").arg(db_->path(), read.error()));
    return out;
}

Result<std::vector<qint64>> ReviewHistory::dueCards(qint64 groupId, qint64 today) const
{
    std::vector<qint64> out;
    if (!db_) return out;
    // Only studied cards have a row. Both halves of IsDue read their own index, which holds
    // the key (the table has no rowid) and so answers without the table.
    Statement read(
        *db_,
        QStringLiteral("SELECT QuestionID FROM ReviewSchedule WHERE GroupID = ?1 AND DueDay <= ?2 UNION ALL "
                       "SELECT QuestionID FROM ReviewSchedule WHERE GroupID = ?1 AND LastDay > ?2 AND "
                       "DueDay > ?2"));
    read.bind(1, groupId).bind(2, today);
    while (read.next())
        out.push_back(read.integer(0));
    if (read.failed() || !read.isValid())
        return Fail(
            QStringLiteral("the review history in %1 cannot be read (%2)").arg(db_->path(), read.error()));
    return out;
}

Result<std::vector<int>> ReviewHistory::studiedPerDay(qint64 groupId, qint64 firstDay, qint64 lastDay) const
{
    // One zero per day from firstDay to lastDay, and empty when the range is reversed. With
    // firstDay 100 and lastDay 129 there are 30 entries, and Day 105 lands at index 5.
    std::vector<int> out(std::size_t(std::max<qint64>(0, lastDay - firstDay + 1)), 0);
    if (!db_ || out.empty()) return out;
    Statement read(
        *db_, QStringLiteral("SELECT Day, COUNT(DISTINCT QuestionID) FROM ReviewLog WHERE GroupID = ? AND "
                             "Day BETWEEN ? AND ? AND Event NOT IN ('flag', 'unflag') GROUP BY Day"));
    read.bind(1, groupId).bind(2, firstDay).bind(3, lastDay);
    while (read.next())
        out[std::size_t(read.integer(0) - firstDay)] = int(read.integer(1));
    if (read.failed() || !read.isValid())
        return Fail(
            QStringLiteral("the review history in %1 cannot be read (%2)").arg(db_->path(), read.error()));
    return out;
}

Result<qint64> ReviewHistory::rowCount(qint64 groupId) const
{
    // No history counts as zero rows.
    if (!db_) return qint64(0);
    Statement count(*db_, QStringLiteral("SELECT COUNT(*) FROM ReviewLog WHERE GroupID = ?"));
    count.bind(1, groupId);
    if (!count.next())
        return Fail(
            QStringLiteral("the review history in %1 cannot be read (%2)").arg(db_->path(), count.error()));
    return count.integer(0);
}

} // namespace wn
