/*
 * Wraps the SQLite C API in three RAII types. Database owns a connection, Statement owns one
 * prepared statement on it, and Transaction brackets changes with BEGIN IMMEDIATE and rolls back
 * unless committed. Database::open refuses an engine without encryption and checks the key with a
 * first read. A failing Statement records its message as the Database's last error; during open it
 * does not log, since open returns the message itself. A statement that failed stays inert until
 * reset.
 */
#include "store/database.h"

#include "store/store_log.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace wn {

namespace {

QString engineError(sqlite3* db)
{
    // A null handle has no connection to ask for a message.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

} // namespace

QString CipherVersion()
{
    sqlite3* raw = nullptr;
    QString version;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, "PRAGMA cipher_version", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    // sqlite3_close_v2 accepts the null handle left by a failed open.
    sqlite3_close_v2(raw);
    return version;
}

QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Embedded quotes are doubled, so a"b becomes "a""b" and the name cannot end the identifier
    // early.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Database::Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

Database::~Database()
{
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::open(const QString& path, const QByteArray& rawKey, Mode mode,
                                         QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<Database> {
        if (error)
            *error = why;
        return nullptr;
    };
    const QFileInfo info(path);
    // OpenExisting needs an existing, non-empty path that is not a folder; any other mode needs
    // the path to be free.
    if (mode == Mode::OpenExisting) {
        if (!info.exists() || info.isDir())
            return fail(QStringLiteral("The file %1 does not exist.").arg(path));
        // An empty file would open as a fresh, empty database; it is no database of ours.
        if (info.size() == 0)
            return fail(QStringLiteral("The file %1 is empty.").arg(path));
    } else if (info.exists()) {
        return fail(QStringLiteral("The file %1 exists already.").arg(path));
    }

    // Without SQLITE_OPEN_CREATE, opening an existing file cannot create one that vanished after
    // the checks above.
    const int flags = SQLITE_OPEN_READWRITE | (mode == Mode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    sqlite3* raw = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    if (sqlite3_open_v2(nativePath.constData(), &raw, flags, nullptr) != SQLITE_OK) {
        // SQLite can return a handle even on failure, so its message is read before the handle is
        // closed.
        const QString why = engineError(raw);
        sqlite3_close_v2(raw);
        return fail(why);
    }
    // From here the Database owns the handle, so every later failure path closes it through the
    // destructor.
    std::unique_ptr<Database> db(new Database(raw, path));
    // Waits up to 3000 ms on a locked file before reporting it busy.
    sqlite3_busy_timeout(raw, 3000);
    sqlite3_extended_result_codes(raw, 1);

    // An empty rawKey opens the file without any key.
    if (!rawKey.isEmpty() && sqlite3_key(raw, rawKey.constData(), static_cast<int>(rawKey.size())) != SQLITE_OK)
        return fail(engineError(raw));

    // Linked against plain SQLite by mistake, the key above would be ignored and every file
    // written in clear text: refuse to work at all.
    {
        Statement version(*db, QStringLiteral("PRAGMA cipher_version"));
        if (!version.next() || version.text(0).isEmpty())
            return fail(QStringLiteral("The database engine has no encryption support (SQLCipher missing)."));
    }
    // The key is only tried on the first read: this is where a wrong key or a foreign
    // file shows up.
    Statement probe(*db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The engine's error is passed on when there is one; otherwise a generic message is used.
    if (!probe.next())
        return fail(probe.error().isEmpty() ? QStringLiteral("The file is not a database.") : probe.error());
    db->usedPassword_ = !rawKey.isEmpty();
    // Until this point Statement::fail logs nothing; failures reach the caller through error
    // instead.
    db->opening_ = false;
    return db;
}

bool Database::exec(const QString& sql)
{
    char* message = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // sqlite3_exec's own message is preferred and must be released with sqlite3_free.
        lastError_ = message ? QString::fromUtf8(message) : engineError(db_);
        sqlite3_free(message);
        // Only the statement's first word: the rest may carry values.
        qCWarning(lcStore, "%s: %s failed: %s", qUtf8Printable(path_), qUtf8Printable(sql.section(QLatin1Char(' '), 0, 0)),
                  qUtf8Printable(lastError_));
        return false;
    }
    return true;
}

QStringList Database::columnNames(const QString& table)
{
    QStringList names;
    Statement info(*this, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)));
    while (info.next())
        names << info.text(1);
    return names;
}

Statement::Statement(Database& db, const QString& sql) : db_(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        // With stmt_ null, later binds do nothing and next and exec return false.
        fail("prepare");
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::fail(const char* what)
{
    failed_ = true;
    error_ = engineError(db_.handle());
    db_.setLastError(error_);
    if (!db_.opening_)
        qCWarning(lcStore, "%s: statement %s failed: %s", qUtf8Printable(db_.path()), what,
                  qUtf8Printable(error_));
}

Statement& Statement::bind(int index, const QString& value)
{
    if (stmt_) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // on return.
        if (sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail("bind");
    }
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        fail("bind");
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (stmt_ && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        fail("bind");
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob)
{
    if (stmt_ && sqlite3_bind_blob(stmt_, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT) !=
                     SQLITE_OK)
        fail("bind");
    return *this;
}

Statement& Statement::bind(int index, const QVariant& value)
{
    if (value.isNull())
        return bindNull(index);
    // Integer kinds and Bool are bound as 64-bit integers, true as 1. Any type not listed, such as
    // a date, is bound as its string form.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    default:
        return bind(index, value.toString());
    }
}

Statement& Statement::bindNull(int index)
{
    if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        fail("bind");
    return *this;
}

bool Statement::next()
{
    if (!stmt_ || failed_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows without error. Any other code marks the statement failed, after
    // which next returns false at once.
    if (rc != SQLITE_DONE)
        fail("step");
    return false;
}

bool Statement::exec()
{
    if (!stmt_ || failed_)
        return false;
    // Steps through and discards every row, so a query used as a command still runs to the end.
    while (next()) {
    }
    return !failed_;
}

void Statement::reset()
{
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // Clears an earlier failure so the statement can be reused, unless it never prepared.
    failed_ = stmt_ == nullptr;
}

int Statement::columnCount() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int Statement::columnIndex(const QString& name) const
{
    // A linear search ignoring case; -1 when no column has that name.
    for (int i = 0; i < columnCount(); ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column gives a null QString. The byte count keeps any embedded NUL characters.
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column)) : QString();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

QByteArray Statement::blob(int column) const
{
    const void* data = sqlite3_column_blob(stmt_, column);
    return data ? QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, column)) : QByteArray();
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_BLOB:
        return blob(column);
    case SQLITE_NULL:
        return QVariant();
    default:
        // Any other type, including TEXT, comes back as a string.
        return text(column);
    }
}

Transaction::Transaction(Database& db) : db_(db)
{
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here, after the busy
    // timeout. When BEGIN fails, active_ is false and commit returns false.
    active_ = db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (active_) {
        // Reached whenever an active transaction was never committed.
        qCWarning(lcStore, "%s: changes rolled back", qUtf8Printable(db_.path()));
        db_.exec(QStringLiteral("ROLLBACK"));
    }
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    if (!db_.exec(QStringLiteral("COMMIT"))) {
        // The COMMIT error is saved because the ROLLBACK below may replace the last error.
        const QString why = db_.lastError();
        db_.exec(QStringLiteral("ROLLBACK"));
        db_.setLastError(why);
        active_ = false;
        return false;
    }
    active_ = false;
    return true;
}

} // namespace wn
