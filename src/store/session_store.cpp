#include "store/session_store.h"

#include "store/database_ops.h"
#include "store/schema.h"
#include "util/files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace wn {

namespace {
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

SessionStore::SessionStore(QString path) : path_(std::move(path)) {}

void SessionStore::setPath(const QString& path)
{
    CloseSession();
    path_ = path;
}

bool SessionStore::OpenSessionForRead()
{
    if (readOpen_)
        return true;
    CloseSession();
    db_ = OpenProtected(path_);
    if (!db_)
        return false;
    rows_.clear();
    Statement read(*db_, QStringLiteral(
                             "SELECT SessionDetails.SessionID, SessionDetails.ParamName, SessionDetails.ParamValue "
                             "FROM SessionSummary INNER JOIN SessionDetails ON SessionSummary.ID=SessionDetails.SessionID "
                             "WHERE SessionSummary.ID IN (SELECT MAX(ID) FROM SessionSummary) "
                             "ORDER BY SessionDetails.ID"));
    while (read.next()) {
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
    if (!db_->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        db_.reset();
        return false;
    }
    auto fail = [this] {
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
    const auto pieces = values.split(QLatin1Char('|'));
    for (const QString& piece : pieces) {
        if (!add.bind(1, currentSessionId_).bind(2, name).bind(3, piece).exec())
            writeFailed_ = true;
        add.reset();
    }
}

void SessionStore::DeleteSession()
{
    if (!readOpen_)
        return;
    Transaction transaction(*db_);
    Statement summary(*db_, QStringLiteral("DELETE FROM SessionSummary WHERE ID = ?"));
    Statement details(*db_, QStringLiteral("DELETE FROM SessionDetails WHERE SessionID = ?"));
    if (summary.bind(1, currentSessionId_).exec() && details.bind(1, currentSessionId_).exec())
        transaction.commit();
    CloseSession();
}

bool SessionStore::CloseSession()
{
    bool ok = true;
    if (writeOpen_ && db_) {
        ok = !writeFailed_ && db_->exec(QStringLiteral("COMMIT"));
        if (!ok)
            db_->exec(QStringLiteral("ROLLBACK"));
    }
    readOpen_ = writeOpen_ = false;
    writeFailed_ = false;
    rows_.clear();
    db_.reset();
    return ok;
}

SessionStore& sessionStore()
{
    static SessionStore store;
    return store;
}

bool EnsureUserDataFile(const QString& path, QString* error)
{
    if (QFileInfo::exists(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    QString tempPath;
    {
        QTemporaryFile temp(folder + QStringLiteral("/.UserData-XXXXXX"));
        if (!temp.open()) {
            if (error)
                *error = temp.errorString();
            return false;
        }
        tempPath = temp.fileName();
    }
    bool ok = false;
    {
        DatabasePtr db = CreateDatabaseFile(tempPath, true, error);
        ok = db && CreateSessionSchema(*db);
        if (db && !ok && error)
            *error = db->lastError();
    }
    // link() instead of rename(): never replaces a file that appeared in the meantime.
    ok = ok && ::link(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) == 0;
    DeleteFileQuiet(tempPath);
    return ok || QFileInfo::exists(path);
}

} // namespace wn
