/*
 * Describes the tables of the group file, the update database and the saved-session database as
 * TableDef lists, and turns them into CREATE TABLE and CREATE INDEX statements. The definitions
 * are built once in function-local statics and handed out by reference, so pointers from
 * FindSchemaTable stay valid for the whole run. createTables runs the statements in list order and
 * stops at the first one that fails; tables made before that stay, so wrapping the calls in a
 * transaction is left to the caller.
 */
#include "store/schema.h"

#include "store/database.h"

namespace wn {

namespace {

const QString kInt = QStringLiteral("INTEGER");
const QString kText = QStringLiteral("TEXT");

std::vector<TableDef> makeGroupTables()
{
    // Each entry is name, columns, key column and index statements, and the list order is the
    // creation order; an empty key, as for tblSettings, gives no PRIMARY KEY.
    return {
        {QStringLiteral("Groups"),
         {{"GroupID", kInt}, {"GroupName", kText}, {"GroupAbbr", kText}},
         QStringLiteral("GroupID"),
         {}},
        {QStringLiteral("tblSettings"), {{"SName", kText}, {"SValue", kText}}, {}, {}},
        {QStringLiteral("chapters"),
         {{"ChapterID", kInt}, {"ChapterName", kText}, {"SortBy", kInt}},
         QStringLiteral("ChapterID"),
         {}},
        {QStringLiteral("tests"), {{"TestID", kInt}, {"TestName", kText}}, QStringLiteral("TestID"), {}},
        {QStringLiteral("questions"),
         {{"QuestionID", kInt},
          {"ChapterID", kInt},
          {"QuestionText", kText},
          {"AnswerText", kText},
          {"Difficulty", kInt},
          {"isFlagged", kInt},
          {"Reference", kText}},
         QStringLiteral("QuestionID"),
         {QStringLiteral("CREATE INDEX questions_chapter ON questions (ChapterID)")}},
        {QStringLiteral("questionstests"),
         {{"ID", kInt},
          {"QuestionID", kInt},
          {"TestID", kInt},
          {"LinkChapter", kInt},
          {"SortBy", kInt},
          {"isImportant", kInt}},
         QStringLiteral("ID"),
         {QStringLiteral("CREATE INDEX questionstests_test ON questionstests (TestID, LinkChapter)"),
          QStringLiteral("CREATE INDEX questionstests_question ON questionstests (QuestionID)")}},
        {QStringLiteral("textconst"),
         {{"ID", kInt}, {"ConstName", kText}, {"ConstValue", kText}, {"GroupID", kInt}},
         QStringLiteral("ID"),
         {}},
        {QStringLiteral("images"),
         {{"ID", kInt},
          {"BinImage", QStringLiteral("BLOB")},
          {"FileName", kText},
          {"PicType", kInt},
          {"Desc", kText},
          {"GroupID", kInt},
          {"LastMod", kText}},
         QStringLiteral("ID"),
         {}},
        {QStringLiteral("QuestionsTerms"),
         {{"ID", kInt}, {"QuestionID", kInt}, {"TermID", kInt}, {"Term", kText}},
         QStringLiteral("ID"),
         {QStringLiteral("CREATE INDEX questionsterms_question ON QuestionsTerms (QuestionID)")}},
        {QStringLiteral("Definitions"),
         {{"ID", kInt}, {"TermID", kInt}, {"Definition", kText}},
         QStringLiteral("ID"),
         {}},
    };
}

bool createTables(Database& db, const std::vector<const TableDef*>& tables)
{
    for (const TableDef* table : tables) {
        QStringList columns;
        for (const ColumnDef& column : table->columns) {
            QString definition = QuoteIdentifier(column.name) + QLatin1Char(' ') + column.type;
            // The key is matched by exact name; an INTEGER column declared PRIMARY KEY becomes
            // SQLite's rowid alias, so inserts that leave it out get the next id.
            if (column.name == table->key)
                definition += QStringLiteral(" PRIMARY KEY");
            columns << definition;
        }
        // Table and column names go through QuoteIdentifier, but column types and index statements
        // are inserted as written.
        if (!db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdentifier(table->name), columns.join(", "))))
            return false;
        for (const QString& index : table->indexes) {
            if (!db.exec(index))
                return false;
        }
    }
    return true;
}

} // namespace

const std::vector<TableDef>& GroupFileTables()
{
    // Built on the first call and kept for the run; C++ guarantees that a static local is
    // initialized only once.
    static const std::vector<TableDef> tables = makeGroupTables();
    return tables;
}

const TableDef& DeletedTable()
{
    static const TableDef table{QStringLiteral("tblDeleted"), {{"TableName", kText}, {"DelID", kInt}}, {}, {}};
    return table;
}

const std::vector<TableDef>& SessionTables()
{
    // The ID columns are INTEGER PRIMARY KEY, which the session store relies on when it reads
    // last_insert_rowid after adding a summary row.
    static const std::vector<TableDef> tables{
        {QStringLiteral("SessionSummary"),
         {{"ID", QStringLiteral("INTEGER")}, {"SessionName", kText}, {"LastMod", kText}},
         QStringLiteral("ID"),
         {}},
        {QStringLiteral("SessionDetails"),
         {{"ID", QStringLiteral("INTEGER")}, {"SessionID", kInt}, {"ParamName", kText}, {"ParamValue", kText}},
         QStringLiteral("ID"),
         {QStringLiteral("CREATE INDEX sessiondetails_session ON SessionDetails (SessionID)")}},
    };
    return tables;
}

const TableDef* FindSchemaTable(const QString& name)
{
    for (const TableDef& table : GroupFileTables()) {
        // Case-insensitive, so "QUESTIONS" finds questions. Only the group file tables are
        // searched, not tblDeleted or the session tables.
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

bool CreateGroupSchema(Database& db)
{
    std::vector<const TableDef*> tables;
    for (const TableDef& table : GroupFileTables())
        tables.push_back(&table);
    return createTables(db, tables);
}

bool CreateUpdateSchema(Database& db)
{
    // The && stops after a failed group schema, so tblDeleted is made only when all group tables
    // were.
    return CreateGroupSchema(db) && createTables(db, {&DeletedTable()});
}

bool CreateSessionSchema(Database& db)
{
    std::vector<const TableDef*> tables;
    for (const TableDef& table : SessionTables())
        tables.push_back(&table);
    return createTables(db, tables);
}

} // namespace wn
