#pragma once
#include "store/database.h"

#include <QString>

#include <utility>
#include <vector>

namespace wn {

// The one saved study session, as named parameters in the session database. Multi-valued
// parameters are stored one row per value and given back joined with "|".
class SessionStore
{
public:
    explicit SessionStore(QString path = QString());
    void setPath(const QString& path);
    const QString& path() const { return path_; }

    bool OpenSessionForRead();
    // Starts a write: the newest session row is reused (or "Saved Session #1" created) and
    // its old parameters are replaced. Everything up to CloseSession() is one transaction.
    bool OpenSessionForWrite();
    // Ends a read, or commits a write. False when a write could not be stored completely;
    // the previous session is then still there, unchanged.
    bool CloseSession();
    bool SessionIsOpen() const { return readOpen_ || writeOpen_; }
    QString GetSessionParam(const QString& name, const QString& defaultValue);
    void PutSessionParam(const QString& name, const QString& values);
    void DeleteSession();

private:
    QString path_;
    DatabasePtr db_;
    bool readOpen_ = false;
    bool writeOpen_ = false;
    bool writeFailed_ = false;
    qint64 currentSessionId_ = 0;
    std::vector<std::pair<QString, QString>> rows_; // the session's parameters, in order
};

// Why the session database at path cannot be used, for the message that says so; "" when
// it can. The file is only read. When it can be used and `opened` is given, the connection
// the check made is handed over for further work on the file.
QString SessionFileProblem(const QString& path, DatabasePtr* opened = nullptr);

// Why the session that store has open for reading cannot be resumed with the group file
// groupPath: a value that is not of its form, or a test or chapters the group does not
// have ("": the values alone are checked). "" when it can.
QString SavedSessionProblem(SessionStore& store, const QString& groupPath);

// Creates the session database with its two tables when the file does not exist. An
// existing file is never replaced, even when it cannot be read.
bool EnsureUserDataFile(const QString& path, QString* error = nullptr);

} // namespace wn
