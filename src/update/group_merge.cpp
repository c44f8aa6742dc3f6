/*
 * Merges an attached update database into a group database inside one transaction. Merge attaches
 * the file as "upd" and runs CheckUpdate, which refuses an unusable update before any change. It
 * then merges each kPlan table through MergeTable: columns the update introduces are added,
 * matched rows are updated and unmatched ones inserted. After that it rebuilds the link rows of
 * changed cards, applies tblDeleted and replaces tblSettings. Each step sets procedure_ and line_
 * so fail() can record in error_ where a failure happened; exec() can also log every statement.
 */
#include "update/group_merge.h"

#include "store/database.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "update/update_log.h"
#include "util/release_date.h"

#include <utility>
#include <vector>

namespace wn {

namespace {

QString q(const QString& name)
{
    return QuoteIdentifier(name);
}

// Names match without regard to case, like SQLite identifiers: "questionid" is found in a list
// holding "QuestionID".
bool containsName(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// Quotes each name and joins them with commas. A prefix such as "s." qualifies every quoted name
// with the update's alias.
QString join(const QStringList& names, const QString& prefix = {})
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << prefix + q(name);
    return quoted.join(QLatin1Char(','));
}

// Detaches the update file whatever way the merge ends.
struct Attachment
{
    Database& db;
    bool attached = false;
    // By the time this runs, the lambda in Merge has returned, so the Transaction object it
    // created has already been destroyed.
    ~Attachment()
    {
        if (attached)
            db.exec(QStringLiteral("DETACH DATABASE upd"));
    }
};

// The tables merged row by row, in this order: key in the update, key here, kept columns.
struct PlanStep
{
    const char* table;
    const char* key;
    const char* keep;
};

// Merge walks these entries in array order and passes an empty local key, so each table is matched
// on the same column name in both files. The keep text is split at commas before the call.
constexpr PlanStep kPlan[] = {
    {"textconst", "ID", ""},
    {"Groups", "GroupID", ""},
    {"chapters", "ChapterID", ""},
    {"images", "ID", ""},
    {"tests", "TestID", ""},
    {"questions", "QuestionID", "isFlagged,Difficulty"},
    // Glossary definitions are numbered per file; the term they explain is the key.
    {"Definitions", "TermID", ""},
};

// Key columns of the tables that are copied row for row without a key of their own.
constexpr std::pair<const char*, const char*> kLinkKeys[] = {
    {"questionstests", "QuestionID"},
    {"questionstests", "TestID"},
    {"QuestionsTerms", "QuestionID"},
};

} // namespace

// Records where the merge stopped. refused stays false here; only CheckUpdate's refusals set it.
bool GroupMerge::fail(const QString& procedure, int line, const QString& description)
{
    error_ = {procedure, line, description};
    return false;
}

// Binds values to the statement's ? placeholders in order, starting at 1, so the list needs one
// entry per placeholder.
bool GroupMerge::exec(const QString& sql, const QStringList& values)
{
    Statement statement(db_, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    if (log_) {
        // For the log only, each ? is replaced left to right by its value in single quotes, with
        // inner quotes doubled: O'Neil appears as 'O''Neil'.
        QString logged = sql;
        for (const QString& value : values)
            logged.replace(logged.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
        log_->append(logged);
    }
    if (!statement.exec())
        return fail(procedure_, line_, statement.error().isEmpty() ? db_.lastError() : statement.error());
    return true;
}

bool GroupMerge::tableIn(const QString& schema, const QString& table)
{
    // Callers pass only "main" or "upd" as schema, and that name is built into the statement text.
    // The table name is bound and compared without regard to case.
    Statement find(db_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
                            .arg(schema));
    find.bind(1, table);
    return find.next();
}

QStringList GroupMerge::GetFieldsList(const QString& schema, const QString& table, QString* identityName)
{
    QStringList fields;
    QString identity;
    int keyColumns = 0;
    QString keyName, keyType;
    Statement info(db_, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, q(table)));
    while (info.next()) {
        const QString name = info.text(1);
        // Column 5 of table_info is the column's position in the primary key (zero for columns
        // outside it), and column 2 is the declared type.
        if (info.integer(5) > 0) {
            ++keyColumns;
            keyName = name;
            keyType = info.text(2);
        }
        fields << name;
    }
    // Only a single INTEGER PRIMARY KEY column numbers the rows by itself.
    if (keyColumns == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
        identity = keyName;
        fields.removeAll(keyName);
    }
    if (identityName)
        *identityName = identity;
    return fields;
}

QString GroupMerge::declaredType(const QString& schema, const QString& table, const QString& column)
{
    // Returns the declared type of column, matched without regard to case, or an empty string when
    // the table has no such column.
    Statement info(db_, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, q(table)));
    while (info.next()) {
        if (info.text(1).compare(column, Qt::CaseInsensitive) == 0)
            return info.text(2);
    }
    return {};
}

bool GroupMerge::AddNewFields(const QString& table, const QStringList& names)
{
    procedure_ = QStringLiteral("AddNewFields");
    for (const QString& name : names) {
        // The line_ values 10, 20 and so on mark the step within a procedure for the error report.
        line_ = 10;
        const QString declared = declaredType(QStringLiteral("upd"), table, name);
        // Untyped columns hold anything in SQLite; a type that is not a plain type name is
        // refused, as it becomes part of the statement.
        const QString type = declared.trimmed().isEmpty() ? QString() : SqlTypeFor(declared);
        if (!IsPlainIdentifier(name) || (!declared.trimmed().isEmpty() && type.isEmpty()))
            return fail(procedure_, line_, QStringLiteral("The update's column %1.%2 (%3) cannot be added.")
                                               .arg(table, name, declared));
        line_ = 20;
        // The column is added with the update's type, or with no type for an untyped column;
        // existing rows get NULL in it.
        if (!exec(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2 %3").arg(q(table), q(name), type)))
            return false;
    }
    return true;
}

bool GroupMerge::MergeTable(const QString& table, const QString& updateKey, const QString& localKey,
                            const QStringList& keep)
{
    procedure_ = QStringLiteral("MergeTable");
    line_ = 10;
    // key2 is the local key. When no localKey is given, the update's key name is used on both
    // sides.
    const QString key2 = localKey.isEmpty() ? updateKey : localKey;
    // A table missing from the update is left as it is, while a table missing from the group file
    // stops the merge.
    if (!tableIn(QStringLiteral("upd"), table))
        return true; // the update brings nothing for this table
    if (!tableIn(QStringLiteral("main"), table))
        return fail(procedure_, line_, QStringLiteral("The group file has no table %1.").arg(table));

    line_ = 20;
    QString localIdentity, updateIdentity;
    QStringList local = GetFieldsList(QStringLiteral("main"), table, &localIdentity);
    QStringList update = GetFieldsList(QStringLiteral("upd"), table, &updateIdentity);
    // GetFieldsList leaves the identity column out, so it is put back at the front; there it can
    // serve as the key or be compared across files.
    if (!localIdentity.isEmpty())
        local.prepend(localIdentity);
    if (!updateIdentity.isEmpty())
        update.prepend(updateIdentity);
    // Both keys must exist; for example, questions needs QuestionID both in upd and here.
    if (!containsName(update, updateKey) || !containsName(local, key2))
        return fail(procedure_, line_, QStringLiteral("The table %1 has no column %2.").arg(table, updateKey));

    line_ = 30;
    QStringList newFields;
    // A column that only the update has is added to the local table first, so the update's values
    // can then be copied into it.
    for (const QString& column : update) {
        if (!containsName(local, column))
            newFields << column;
    }
    if (!newFields.isEmpty()) {
        if (!AddNewFields(table, newFields))
            return false;
        // AddNewFields set procedure_ to its own name, so it is restored here and later failures
        // are reported under MergeTable.
        procedure_ = QStringLiteral("MergeTable");
        local << newFields;
    }

    // Only columns both files have take part: a column the update lacks keeps its value.
    line_ = 40;
    QStringList setColumns, insertLocal, insertSource;
    // Builds three parallel lists: the columns to overwrite in matched rows (never the key), and
    // the local and update names for the insert, kept at the same positions.
    for (const QString& column : local) {
        if (containsName(keep, column))
            continue;
        const bool isKey = column.compare(key2, Qt::CaseInsensitive) == 0;
        const QString source = isKey ? updateKey : column;
        if (!containsName(update, source))
            continue;
        // The numbering of a table matched on another key stays this file's own.
        if (!isKey && column.compare(localIdentity, Qt::CaseInsensitive) == 0)
            continue;
        if (!isKey)
            setColumns << column;
        insertLocal << column;
        insertSource << source;
    }

    // The correlation between an update row s and the main row being set, comparing updateKey with
    // key2.
    const QString match = QStringLiteral("s.%1 = %2.%3").arg(q(updateKey), q(table), q(key2));
    line_ = 50;
    if (!setColumns.isEmpty()) {
        // One column is set as col = (SELECT ...), while several use the row-value form (a,b) =
        // (SELECT ...) and are filled from one subquery per row.
        const QString target = setColumns.size() == 1 ? q(setColumns.front()) : QLatin1Char('(') + join(setColumns) + QLatin1Char(')');
        // Only local rows whose key appears in upd are touched, so the subquery has a row to read.
        // Kept columns such as a question's Difficulty are not in the SET list.
        const QString sql = QStringLiteral("UPDATE main.%1 SET %2 = (SELECT %3 FROM upd.%1 AS s WHERE %4) "
                                           "WHERE %5 IN (SELECT %6 FROM upd.%1)")
                                .arg(q(table), target, join(setColumns, QStringLiteral("s.")), match, q(key2),
                                     q(updateKey));
        if (!exec(sql))
            return false;
    }
    line_ = 60;
    // Inserts the update rows whose key has no local match. Kept columns are left out of
    // insertLocal, so a new row gets their default.
    const QString insert = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM upd.%1 AS s "
                                          "WHERE NOT EXISTS (SELECT 1 FROM main.%1 AS l WHERE l.%4 = s.%5)")
                               .arg(q(table), join(insertLocal), join(insertSource, QStringLiteral("s.")), q(key2),
                                    q(updateKey));
    // The INSERT runs after the UPDATE, so rows it inserts are not updated a second time.
    return exec(insert);
}

bool GroupMerge::MergeSubTables()
{
    procedure_ = QStringLiteral("MergeSubTables");
    // Without upd.questions there are no changed cards, so link rows are left alone even when the
    // update carries some.
    if (!tableIn(QStringLiteral("upd"), QStringLiteral("questions")))
        return true;
    // A changed card brings all of its links to tests and glossary terms.
    for (const QString& table : {QStringLiteral("questionstests"), QStringLiteral("QuestionsTerms")}) {
        line_ = 10;
        if (!tableIn(QStringLiteral("main"), table) || !tableIn(QStringLiteral("upd"), table))
            continue;
        line_ = 20;
        // All links of each card in the update are removed before the update's link rows are
        // copied in. A link the update no longer has therefore disappears too.
        if (!exec(QStringLiteral("DELETE FROM main.%1 WHERE QuestionID IN (SELECT QuestionID FROM upd.questions)")
                      .arg(q(table))))
            return false;
        // Link tables are copied through the columns both files share. An auto-numbered column is
        // left out of both lists, so new rows get new numbers here.
        const QStringList local = GetFieldsList(QStringLiteral("main"), table, nullptr);
        const QStringList update = GetFieldsList(QStringLiteral("upd"), table, nullptr);
        QStringList both;
        for (const QString& column : local) {
            if (containsName(update, column))
                both << column;
        }
        line_ = 30;
        if (!both.isEmpty() &&
            !exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM upd.%1").arg(q(table), join(both))))
            return false;
    }
    return true;
}

bool GroupMerge::DeleteFromTable(const QString& storedName)
{
    procedure_ = QStringLiteral("DeleteFromTable");
    line_ = 10;
    // The canonical schema name is used in statements from here on, while the bound parameter
    // still matches storedName as tblDeleted spells it.
    const TableDef* def = FindSchemaTable(storedName);
    if (!def)
        return fail(procedure_, line_, QStringLiteral("tblDeleted names the table \"%1\", which is not ours.").arg(storedName));
    const QString table = def->name;
    QString identity;
    // Only the identity is needed here, because rows are deleted by the table's single INTEGER
    // PRIMARY KEY.
    GetFieldsList(QStringLiteral("main"), table, &identity);
    if (identity.isEmpty())
        return fail(procedure_, line_, QStringLiteral("The table %1 has no id column.").arg(table));

    // The ids come straight from the attached file, as bound values of one statement per
    // table; empty ids delete nothing.
    const QString ids = QStringLiteral("SELECT CAST(DelID AS INTEGER) FROM upd.tblDeleted WHERE TableName = ? "
                                       "AND DelID IS NOT NULL AND trim(DelID) <> ''");
    const QString lower = table.toLower();
    line_ = 20;
    // For a chapter, its cards' links go first, while the cards can still be found by ChapterID;
    // then the cards go, and then the chapter rows below. Each statement holds the ids query once,
    // with its one ? bound to storedName.
    if (lower == QLatin1String("chapters")) {
        // The cards of a deleted chapter go with it, and their links with them.
        for (const QString& sub : {QStringLiteral("questionstests"), QStringLiteral("QuestionsTerms")}) {
            if (tableIn(QStringLiteral("main"), sub) &&
                !exec(QStringLiteral("DELETE FROM main.%1 WHERE QuestionID IN "
                                     "(SELECT QuestionID FROM main.questions WHERE ChapterID IN (%2))")
                          .arg(q(sub), ids),
                      {storedName}))
                return false;
        }
        line_ = 30;
        if (!exec(QStringLiteral("DELETE FROM main.questions WHERE ChapterID IN (%1)").arg(ids), {storedName}))
            return false;
    }
    line_ = 40;
    if (!exec(QStringLiteral("DELETE FROM main.%1 WHERE %2 IN (%3)").arg(q(table), q(identity), ids), {storedName}))
        return false;
    // The link rows of deleted cards are found by the ids from tblDeleted, not through the deleted
    // rows, so deleting them after the cards works.
    if (lower == QLatin1String("questions")) {
        line_ = 50;
        for (const QString& sub : {QStringLiteral("questionstests"), QStringLiteral("QuestionsTerms")}) {
            if (tableIn(QStringLiteral("main"), sub) &&
                !exec(QStringLiteral("DELETE FROM main.%1 WHERE QuestionID IN (%2)").arg(q(sub), ids), {storedName}))
                return false;
        }
    }
    return true;
}

bool GroupMerge::ApplyDeletions()
{
    procedure_ = QStringLiteral("ApplyDeletions");
    line_ = 10;
    // Without tblDeleted in the update there is nothing to delete.
    if (!tableIn(QStringLiteral("upd"), DeletedTable().name))
        return true;
    QStringList tables;
    {
        // Exact names, in binary order: "chapters" comes before "questions".
        Statement names(db_, QStringLiteral("SELECT DISTINCT TableName FROM upd.tblDeleted ORDER BY TableName"));
        while (names.next())
            tables << names.text(0);
        if (names.failed())
            return fail(procedure_, line_, names.error());
    }
    // A name that is not in our schema stops the whole merge here, before later tables are
    // processed.
    for (const QString& table : tables) {
        if (!DeleteFromTable(table))
            return false;
    }
    return true;
}

bool GroupMerge::ReplaceSettings()
{
    // Reported under GetUpdates, step 120, as part of Merge's own sequence.
    procedure_ = QStringLiteral("GetUpdates");
    line_ = 120;
    if (!tableIn(QStringLiteral("upd"), QStringLiteral("tblSettings")))
        return true;
    // The group's settings are replaced wholesale by the update's rows, which carry the
    // DateOfRelease that CheckUpdate compared.
    return exec(QStringLiteral("DELETE FROM main.tblSettings")) &&
           exec(QStringLiteral("INSERT INTO main.tblSettings (SName, SValue) SELECT SName, SValue FROM upd.tblSettings"));
}

QString GroupMerge::releaseText(const QString& schema)
{
    if (!tableIn(schema, QStringLiteral("tblSettings")))
        return {};
    // The first row of the name counts, as in the catalog.
    Statement date(db_, QStringLiteral("SELECT SValue FROM %1.tblSettings WHERE SName = 'DateOfRelease' "
                                       "ORDER BY rowid LIMIT 1")
                            .arg(schema));
    // A NULL value, or no matching row, yields an empty string, which CheckUpdate treats as no
    // date.
    return date.next() && !date.isNull(0) ? date.text(0).trimmed() : QString();
}

bool GroupMerge::CheckUpdate()
{
    procedure_ = QStringLiteral("CheckUpdate");
    // Refusals set refused, so Merge logs them apart from failures, and the caller reports an
    // unusable update rather than a program error.
    const auto refuse = [this](const QString& reason) {
        error_ = {procedure_, line_, reason, true};
        return false;
    };
    // The group's release date is what the next update request sends: an update that
    // would take it away or set it back is never merged.
    line_ = 10;
    const QString updateDate = releaseText(QStringLiteral("upd"));
    if (updateDate.isEmpty())
        return refuse(QStringLiteral("the update carries no release date (DateOfRelease)"));
    const QDateTime updateRelease = ParseReleaseDate(updateDate);
    if (!IsReleaseDate(updateRelease))
        return refuse(QStringLiteral("the update's release date \"%1\" is not a date").arg(updateDate));
    line_ = 20;
    const QString groupDate = releaseText(QStringLiteral("main"));
    const QDateTime groupRelease = ParseReleaseDate(groupDate);
    // A group without a valid date of its own accepts any dated update. Otherwise the update must
    // be strictly newer, so an equal date is refused too.
    if (IsReleaseDate(groupRelease) && updateRelease <= groupRelease)
        return refuse(QStringLiteral("the update's release date %1 is not newer than the group's (%2)")
                          .arg(updateDate, groupDate));

    // A row without its key would be inserted as a new row under a number of its own.
    line_ = 30;
    // The keys of kPlan and of kLinkKeys are all checked, so questionstests is tested on both
    // QuestionID and TestID.
    std::vector<std::pair<QString, QString>> keys;
    for (const PlanStep& step : kPlan)
        keys.emplace_back(QString::fromLatin1(step.table), QString::fromLatin1(step.key));
    for (const auto& [table, key] : kLinkKeys)
        keys.emplace_back(QString::fromLatin1(table), QString::fromLatin1(key));
    for (const auto& [table, key] : keys) {
        if (!tableIn(QStringLiteral("upd"), table))
            continue;
        // A table without the column at all is MergeTable's to report.
        QString identity;
        QStringList columns = GetFieldsList(QStringLiteral("upd"), table, &identity);
        // The identity column is added back, because it may be the key itself. An empty identity
        // adds an empty name, which matches no key.
        columns << identity;
        if (!containsName(columns, key))
            continue;
        // trim() also catches keys made only of spaces.
        Statement missing(db_, QStringLiteral("SELECT count(*) FROM upd.%1 WHERE %2 IS NULL OR trim(%2) = ''")
                                   .arg(q(table), q(key)));
        // count(*) yields a row whenever the statement succeeds, so no row here means a failure,
        // reported as an error rather than a refusal.
        if (!missing.next())
            return fail(procedure_, line_, missing.error());
        if (const qint64 n = missing.integer(0); n > 0)
            return refuse(QStringLiteral("%1 of the update's %2 rows %3 no %4")
                              .arg(n)
                              .arg(table, QLatin1String(n == 1 ? "has" : "have"), key));
    }
    return true;
}

bool GroupMerge::Merge(const QString& updatePath, MergeError* error)
{
    // Clears the error of any earlier merge, so one GroupMerge can run several merges in turn.
    error_ = {};
    procedure_ = QStringLiteral("GetUpdates");
    line_ = 100;
    Attachment attachment{db_};
    bool ok = [&] {
        // The path is bound rather than built into the text. KEY '' attaches the file with an
        // empty key on the group's own connection.
        Statement attach(db_, QStringLiteral("ATTACH DATABASE ? AS upd KEY ''"));
        attach.bind(1, updatePath);
        if (!attach.exec())
            return fail(procedure_, line_, attach.error());
        attachment.attached = true;
        // CheckUpdate runs before the transaction starts, so a refused update leaves the group
        // file untouched.
        if (!CheckUpdate())
            return false;

        Transaction transaction(db_);
        if (!transaction.isActive())
            return fail(procedure_, line_, db_.lastError());
        for (const PlanStep& step : kPlan) {
            const QString keep = QString::fromLatin1(step.keep);
            if (!MergeTable(QString::fromLatin1(step.table), QString::fromLatin1(step.key), QString(),
                            keep.isEmpty() ? QStringList() : keep.split(QLatin1Char(','))))
                return false;
        }
        // Short-circuit order: link rows come after the cards, deletions after both, and settings
        // last.
        if (!MergeSubTables() || !ApplyDeletions() || !ReplaceSettings())
            return false;
        // The sub-steps overwrote procedure_ and line_, so they are reset and a commit failure is
        // reported as GetUpdates, step 130.
        procedure_ = QStringLiteral("GetUpdates");
        line_ = 130;
        if (!transaction.commit())
            return fail(procedure_, line_, db_.lastError());
        return true;
    }();
    // Three outcomes are logged: merged, refused before any change, or failed, naming the
    // procedure where it stopped.
    if (ok)
        qCInfo(lcUpdate, "%s merged into %s", qUtf8Printable(updatePath), qUtf8Printable(db_.path()));
    else if (error_.refused)
        qCWarning(lcUpdate, "%s is refused for %s: %s", qUtf8Printable(updatePath), qUtf8Printable(db_.path()),
                  qUtf8Printable(error_.description));
    else
        qCWarning(lcUpdate, "%s is not merged into %s, which is left as it was: %s (%s)", qUtf8Printable(updatePath),
                  qUtf8Printable(db_.path()), qUtf8Printable(error_.description), qUtf8Printable(error_.procedure));
    // error is filled only on failure; after a success, the caller's MergeError keeps what it
    // held.
    if (!ok && error)
        *error = error_;
    return ok;
}

} // namespace wn
