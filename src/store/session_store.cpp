/*
 * Keeps the saved session as name/value rows under the newest SessionSummary row, and checks
 * session and user-data files before use. SessionStore holds at most one connection, in one of two
 * modes: reading loads all rows of the newest session into memory, and writing opens an immediate
 * transaction that replaces that session's rows and is committed by CloseSession. Switching modes
 * or the path closes the current connection first, so a pending write is committed or rolled back
 * before anything else opens. SavedSessionProblem checks the saved values against fixed forms and
 * the chosen group file, and EnsureUserDataFile makes a new session database without overwriting
 * an existing file.
 */
#include "store/session_store.h"

#include "store/database_ops.h"
#include "store/schema.h"
#include "store/store_log.h"
#include "util/files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <unistd.h>

namespace wn {

namespace {
QString now()
{
    // Local time in a fixed, sortable form, written into LastMod.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

SessionStore::SessionStore(QString path) : path_(std::move(path)) {}

void SessionStore::setPath(const QString& path)
{
    // Closing first commits or rolls back a write under the old path before the new path is used.
    CloseSession();
    path_ = path;
}

bool SessionStore::OpenSessionForRead()
{
    // Once read, later calls reuse the cached rows; an open write is closed, and so committed,
    // before reading.
    if (readOpen_)
        return true;
    CloseSession();
    db_ = OpenProtected(path_);
    if (!db_)
        return false;
    rows_.clear();
    // Only the session with the largest ID is read, its details in insertion order, so a value
    // with several pieces comes back in the order it was put.
    Statement read(*db_, QStringLiteral(
                             "SELECT SessionDetails.SessionID, SessionDetails.ParamName, SessionDetails.ParamValue "
                             "FROM SessionSummary INNER JOIN SessionDetails ON SessionSummary.ID=SessionDetails.SessionID "
                             "WHERE SessionSummary.ID IN (SELECT MAX(ID) FROM SessionSummary) "
                             "ORDER BY SessionDetails.ID"));
    while (read.next()) {
        // The id comes from the first row; with no rows currentSessionId_ is left as it was and
        // false is returned, so a session without details reads as none.
        if (rows_.empty())
            currentSessionId_ = read.integer(0);
        rows_.emplace_back(read.text(1), read.isNull(2) ? QString() : read.text(2));
    }
    if (rows_.empty())
        return false;
    readOpen_ = true;
    return true;
}

QString SessionStore::GetSessionParam(const QString& name, const QString& defaultValue)
{
    QString result;
    if (OpenSessionForRead()) {
        bool first = true;
        for (const auto& [param, value] : rows_) {
            if (param.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Rows of the same name (any case) are joined with "|": rows "1" and "3" give "1|3".
            // An empty result yields defaultValue, so a single stored empty value reads as the
            // default.
            result += (first ? QString() : QStringLiteral("|")) + value;
            first = false;
        }
    }
    return result.isEmpty() ? defaultValue : result;
}

bool SessionStore::OpenSessionForWrite()
{
    if (writeOpen_)
        return true;
    CloseSession();
    db_ = OpenProtected(path_);
    if (!db_)
        return false;
    writeFailed_ = false;
    // BEGIN IMMEDIATE takes the write lock now, so a second writer fails here instead of at
    // commit.
    if (!db_->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        db_.reset();
        return false;
    }
    auto fail = [this] {
        qCWarning(lcStore, "%s: the session cannot be saved: %s", qUtf8Printable(path_),
                  qUtf8Printable(db_->lastError()));
        db_->exec(QStringLiteral("ROLLBACK"));
        db_.reset();
        return false;
    };
    currentSessionId_ = 0;
    {
        Statement newest(*db_, QStringLiteral("SELECT ID FROM SessionSummary ORDER BY ID DESC LIMIT 1"));
        if (newest.next())
            currentSessionId_ = newest.integer(0);
        if (newest.failed())
            return fail();
    }
    // With no session row, one named "Saved Session #1" is added and its id read back; otherwise
    // the newest session is reused, its LastMod touched and its details deleted, so each save
    // replaces the session's whole content.
    if (currentSessionId_ <= 0) {
        Statement add(*db_, QStringLiteral("INSERT INTO SessionSummary (SessionName, LastMod) VALUES (?, ?)"));
        if (!add.bind(1, QStringLiteral("Saved Session #1")).bind(2, now()).exec())
            return fail();
        Statement id(*db_, QStringLiteral("SELECT last_insert_rowid()"));
        if (!id.next())
            return fail();
        currentSessionId_ = id.integer(0);
    } else {
        Statement touch(*db_, QStringLiteral("UPDATE SessionSummary SET LastMod = ? WHERE ID = ?"));
        Statement clear(*db_, QStringLiteral("DELETE FROM SessionDetails WHERE SessionID = ?"));
        if (!touch.bind(1, now()).bind(2, currentSessionId_).exec() || !clear.bind(1, currentSessionId_).exec())
            return fail();
    }
    writeOpen_ = true;
    return true;
}

void SessionStore::PutSessionParam(const QString& name, const QString& values)
{
    if (!OpenSessionForWrite())
        return;
    Statement add(*db_, QStringLiteral("INSERT INTO SessionDetails (SessionID, ParamName, ParamValue) VALUES (?, ?, ?)"));
    // One row per "|"-separated piece, the inverse of GetSessionParam's join: "1|3" writes two
    // rows. A failed insert is only noted here; CloseSession then rolls the whole save back.
    const auto pieces = values.split(QLatin1Char('|'));
    for (const QString& piece : pieces) {
        if (!add.bind(1, currentSessionId_).bind(2, name).bind(3, piece).exec())
            writeFailed_ = true;
        // reset lets the same prepared statement be bound and run again for the next piece.
        add.reset();
    }
}

void SessionStore::DeleteSession()
{
    // Only a session opened for reading knows which id to delete; in any other state nothing
    // happens.
    if (!readOpen_)
        return;
    Transaction transaction(*db_);
    Statement summary(*db_, QStringLiteral("DELETE FROM SessionSummary WHERE ID = ?"));
    Statement details(*db_, QStringLiteral("DELETE FROM SessionDetails WHERE SessionID = ?"));
    // commit is called only when both deletes succeeded.
    if (summary.bind(1, currentSessionId_).exec() && details.bind(1, currentSessionId_).exec())
        transaction.commit();
    CloseSession();
}

bool SessionStore::CloseSession()
{
    bool ok = true;
    if (writeOpen_ && db_) {
        // Any failed PutSessionParam turns the commit into a rollback, so a partial save is never
        // kept.
        ok = !writeFailed_ && db_->exec(QStringLiteral("COMMIT"));
        if (!ok) {
            qCWarning(lcStore, "%s: the saved session is rolled back: %s", qUtf8Printable(path_),
                      qUtf8Printable(db_->lastError()));
            db_->exec(QStringLiteral("ROLLBACK"));
        }
    }
    // Returns true also when nothing was open for writing.
    readOpen_ = writeOpen_ = false;
    writeFailed_ = false;
    rows_.clear();
    db_.reset();
    return ok;
}

QString SessionFileProblem(const QString& path, DatabasePtr* opened)
{
    const QFileInfo info(path);
    // The checks run from the plainest cause to the subtlest: a folder, a missing file, an empty
    // file, one that does not open, missing tables, unreadable tables.
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.exists())
        return QStringLiteral("it does not exist and could not be created");
    if (info.size() == 0)
        return QStringLiteral("the file is empty");
    QString why;
    DatabasePtr db = OpenProtected(path, &why);
    if (!db)
        return QStringLiteral("it is damaged or is not a session file (%1)").arg(why);
    QStringList missing;
    for (const TableDef& table : SessionTables()) {
        if (!TableExists(*db, table.name))
            missing << table.name;
    }
    if (!missing.isEmpty())
        return QStringLiteral("it has no %1 table").arg(missing.join(QStringLiteral(" or ")));
    {
        // WHERE 0 yields one count row without reading data, but the statement must still prepare
        // against both tables, so a damaged schema fails here.
        Statement check(*db, QStringLiteral("SELECT count(*) FROM SessionSummary, SessionDetails WHERE 0"));
        if (!check.next())
            return QStringLiteral("it is damaged (%1)").arg(check.error());
    }
    // The open connection is handed over only when the file passed every check.
    if (opened)
        *opened = std::move(db);
    return {};
}

namespace {

// The form of each value a save writes; a value that does not match was not written by us.
struct SessionValueForm
{
    const char* name;
    const char* pattern; // for each "|"-separated piece
    bool required;
};

// Every "|"-separated piece must match its pattern whole; GroupID and Chapters must be present,
// the rest may be missing.
constexpr SessionValueForm kSessionValueForms[] = {
    {"GroupID", "\\d{1,18}", true},
    {"AirID", "-?\\d{1,9}", false},
    {"AirType", "-?\\d{1,9}", false},
    {"TestID", "\\d{1,18}", false},
    {"Chapters", "\\d{1,18}", true},
    {"chkWhich", "[01](,[01]){0,3}", false},
    {"optAsk", "\\d", false},
    {"optOrder", "\\d", false},
    {"optA", "\\d", false},
    {"optRotorDirection", "\\d", false},
    {"cboDuration", "\\d{1,3}", false},
    {"QuestionID", "\\d{1,18}", false},
    {"QASetting", "NORMAL|REVERSED", false},
    {"FontSize", "-[1-5]|\\d{1,2}", false},
    {"RandomNumber", "\\d{1,9}", false},
};

// Example: placeholders(3) gives "?,?,?".
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

QString SavedSessionProblem(SessionStore& store, const QString& groupPath)
{
    for (const SessionValueForm& form : kSessionValueForms) {
        const QString name = QString::fromLatin1(form.name);
        const QString value = store.GetSessionParam(name, QString());
        if (value.isEmpty()) {
            if (form.required)
                return QStringLiteral("it has no value for %1").arg(name);
            continue;
        }
        // Wrapping the pattern in ^(...)$ anchors alternatives such as NORMAL|REVERSED as a whole,
        // not just their first and last branch.
        const QRegularExpression piece(QStringLiteral("^(%1)$").arg(QString::fromLatin1(form.pattern)));
        for (const QString& part : value.split(QLatin1Char('|'))) {
            if (!piece.match(part).hasMatch())
                return QStringLiteral("its value \"%1\" for %2 is not one Wingnote saves")
                    .arg(value.left(60), name);
        }
    }

    // Values of the right form that the group does not have leave nothing to select.
    if (groupPath.isEmpty())
        return {};
    QString why;
    DatabasePtr group = OpenProtected(groupPath, &why);
    if (!group)
        return QStringLiteral("the aircraft file %1 does not open (%2)").arg(groupPath, why);
    const QString testId = store.GetSessionParam(QStringLiteral("TestID"), QString());
    if (!testId.isEmpty()) {
        Statement test(*group, QStringLiteral("SELECT 1 FROM tests WHERE TestID = ?"));
        test.bind(1, testId.toLongLong());
        if (!test.next())
            return QStringLiteral("its test (TestID %1) is not in the aircraft file").arg(testId);
    }
    const QStringList chapters =
        store.GetSessionParam(QStringLiteral("Chapters"), QString()).split(QLatin1Char('|'));
    // Example: Chapters "4|7" with TestID 2 builds "... LinkChapter IN (?,?) AND TestID = ? LIMIT
    // 1" and binds 4, 7 and 2 in that order.
    Statement linked(*group,
                     QStringLiteral("SELECT 1 FROM questionstests WHERE LinkChapter IN (%1)%2 LIMIT 1")
                         .arg(placeholders(int(chapters.size())),
                              testId.isEmpty() ? QString() : QStringLiteral(" AND TestID = ?")));
    int index = 1;
    for (const QString& chapter : chapters)
        linked.bind(index++, chapter.toLongLong());
    if (!testId.isEmpty())
        linked.bind(index, testId.toLongLong());
    // One linked row is enough; no row and no error means none of the chapters belongs to the
    // test.
    if (linked.next())
        return {};
    if (linked.failed())
        return QStringLiteral("the aircraft file could not be read (%1)").arg(linked.error());
    return QStringLiteral("none of its chapters (%1) is in the chosen test of the aircraft")
        .arg(chapters.join(QStringLiteral(", ")).left(60));
}

bool EnsureUserDataFile(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcStore, "%s cannot be created: no folder %s", qUtf8Printable(path), qUtf8Printable(folder));
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    QString tempPath;
    {
        // Made in the target folder so that the later hard link stays on one file system; the
        // QTemporaryFile removes its file when the block ends, and only the name is kept.
        QTemporaryFile temp(folder + QStringLiteral("/.UserData-XXXXXX"));
        if (!temp.open()) {
            qCWarning(lcStore, "%s cannot be created: %s", qUtf8Printable(path), qUtf8Printable(temp.errorString()));
            if (error)
                *error = temp.errorString();
            return false;
        }
        tempPath = temp.fileName();
    }
    bool ok = false;
    {
        // The connection is closed at the end of the block, before the file is linked.
        DatabasePtr db = CreateDatabaseFile(tempPath, true, error);
        ok = db && CreateSessionSchema(*db);
        if (db && !ok && error)
            *error = db->lastError();
    }
    // link() instead of rename(): never replaces a file that appeared in the meantime.
    ok = ok && ::link(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) == 0;
    // The temporary name is removed in every case; after a successful link the file lives on under
    // path.
    DeleteFileQuiet(tempPath);
    if (ok)
        qCInfo(lcStore, "%s created", qUtf8Printable(path));
    else if (!QFileInfo::exists(path))
        qCWarning(lcStore, "%s cannot be created", qUtf8Printable(path));
    // Also true when the link failed because another process created path meanwhile; error may
    // still hold a message then.
    return ok || QFileInfo::exists(path);
}

} // namespace wn
