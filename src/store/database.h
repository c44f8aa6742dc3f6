#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace wn {

// One open connection to one database file. Closed when it goes out of scope.
class Database
{
public:
    enum class Mode { OpenExisting, CreateNew };

    // Opens path with the given raw key ("" for an unprotected file). Fails (returns null,
    // error filled) when the file is missing, is not a database readable with that key, or
    // when the engine is not SQLCipher.
    static std::unique_ptr<Database> open(const QString& path, const QByteArray& rawKey,
                                          Mode mode = Mode::OpenExisting, QString* error = nullptr);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    bool usedPassword() const { return usedPassword_; }
    void setUsedPassword(bool used) { usedPassword_ = used; }

    // For statements without values (DDL, BEGIN, ...). Values go through Statement.
    bool exec(const QString& sql);
    QString lastError() const { return lastError_; }
    void setLastError(const QString& error) { lastError_ = error; }

    // Column names of a table in their stored spelling, in order; empty when no such table.
    QStringList columnNames(const QString& table);

private:
    friend class Statement;
    Database(sqlite3* db, QString path);
    sqlite3* db_ = nullptr;
    QString path_;
    bool usedPassword_ = false;
    // While open() tries the key, a failing statement is its answer, not a fault to log.
    bool opening_ = true;
    QString lastError_;
};

using DatabasePtr = std::unique_ptr<Database>;

// A prepared statement, used and dropped within one function.
class Statement
{
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }

    // Binding by position, counted from 1. Returns *this to allow chaining.
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, const QByteArray& blob);
    Statement& bind(int index, const QVariant& value);
    Statement& bindNull(int index);

    // Advances to the next row; false at the end or on an error (see failed()).
    bool next();
    // Runs the statement to its end; false on an error.
    bool exec();
    void reset();

    bool failed() const { return failed_; }
    QString error() const { return error_; }

    int columnCount() const;
    QString columnName(int column) const;
    // Position of the named column, ignoring case; -1 when there is none.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const;

private:
    void fail(const char* what);
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
    QString error_;
};

// Rolls back unless commit() succeeded.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool isActive() const { return active_; }
    bool commit();

private:
    Database& db_;
    bool active_ = false;
};

// The SQLCipher version of the linked engine, "" when the engine cannot encrypt.
QString CipherVersion();

// "name" quoted as an SQL identifier.
QString QuoteIdentifier(const QString& name);

} // namespace wn
