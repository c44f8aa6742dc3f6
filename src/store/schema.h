#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace wn {

class Database;

struct ColumnDef
{
    QString name;
    QString type; // declared SQLite type
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;
    QString key;                // identity / key column, "" when the table has none
    QStringList indexes;        // CREATE INDEX statements run after the table
};

// The tables of every test-group file, in creation order.
const std::vector<TableDef>& GroupFileTables();
// The update database has the group tables plus tblDeleted.
const TableDef& DeletedTable();
// The saved-session database.
const std::vector<TableDef>& SessionTables();

// The table definition with that name (any letter case), or nullptr: names read from
// downloaded files are only used when they name a table of ours.
const TableDef* FindSchemaTable(const QString& name);

// Creates the tables in a new, empty database; false (with db.lastError()) on failure.
bool CreateGroupSchema(Database& db);
bool CreateUpdateSchema(Database& db);
bool CreateSessionSchema(Database& db);

} // namespace wn
