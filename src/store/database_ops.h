#pragma once
#include "store/database.h"

#include <QString>
#include <QStringList>

namespace wn {

// Tries the file without a password first, then with password (when not empty).
// usedPassword tells which one opened it. Null when neither did.
DatabasePtr OpenDatabase(const QString& path, bool* usedPassword, const QString& password,
                         QString* error = nullptr);
// Opens a file with the fixed password (or none, when the file has none).
DatabasePtr OpenProtected(const QString& path, QString* error = nullptr);
bool CanOpenDatabase(const QString& path);
void CloseDatabase(DatabasePtr& db);

// Creates a new database file (which must not exist), protected with the fixed password
// or unprotected.
DatabasePtr CreateDatabaseFile(const QString& path, bool protect, QString* error = nullptr);

enum class CompactResult { Compacted, CannotOpen, Failed };
// Rewrites target compactly, protected or not; the target is replaced by an atomic rename
// only when the new file is complete, so a failure leaves it exactly as it was.
CompactResult CompactDB(const QString& target, bool protectResult, QString* error = nullptr);

// Removes what an interrupted update, install or compaction leaves behind: the downloaded
// update database ("Updates.mdb") in userFolder, and compaction copies ("Temp_XXXXXX.mdb") and
// partial installs (".<name>.download") in dataFolder, each with its journals. Only names of
// exactly those forms are touched; the caller makes sure no other running copy can be using
// them. Returns the paths removed.
QStringList RemoveLeftoverFiles(const QString& userFolder, const QString& dataFolder);

bool TableExists(Database& db, const QString& table);
bool IndexExists(Database& db, const QString& table, const QString& index);

// The declared SQLite type for a type text of the design ("bit", "byte", "LONG",
// "TEXT(255)", "MEMO", ...) or of another SQLite file; "" when it is not a plain type name.
QString SqlTypeFor(const QString& type);
// True for a name usable as a table or column name after brackets are removed.
bool IsPlainIdentifier(const QString& name);

// Adds column (brackets allowed) unless the table has it already in any letter case;
// with makePrimaryKey the table's primary index is rebuilt on that column.
bool AddField(Database& db, const QString& table, const QString& column, const QString& type,
              bool makePrimaryKey);
// Creates the table unless it exists. Missing types default to "TEXT(50)".
bool CreateTable(Database& db, const QString& table, const QStringList& names, const QStringList& types,
                 const QString& key);

// The saved-session database is usable: it exists, opens, and has both tables.
bool SessionTablesExist(const QString& userDataPath);

} // namespace wn
