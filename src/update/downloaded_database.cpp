/*
 * Validates a downloaded database file before any merge or install statement of ours runs on it.
 * checkDatabase opens the file, runs the engine's quick check, refuses any schema object other
 * than tables and indexes, and refuses oddly named columns in tables of our schema. When a group
 * id is given, it then compares tblSettings' GroupID, and finally checks that each tblDeleted row
 * names a keyed table of the schema with a whole-number id. The first failed step ends the check;
 * CheckDownloadedDatabase logs its reason and returns it.
 */
#include "update/downloaded_database.h"

#include "store/database_key.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "update/update_log.h"

#include <QRegularExpression>

namespace wn {

namespace {

// Stores reason when the caller asked for one and returns false, so each check can end with a
// single return.
bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

bool isWholeNumber(const QString& text)
{
    // Accepts an optional minus sign and one to eighteen digits with whitespace around them, so
    // the value fits a 64-bit integer: " -42 " passes, while "4.2" and a nineteen-digit number do
    // not.
    static const QRegularExpression digits(QStringLiteral("^\\s*-?\\d{1,18}\\s*$"));
    return digits.match(text).hasMatch();
}

bool checkDatabase(const QString& path, bool isProtected, qint64 groupId, QString* why)
{
    QString error;
    // The key is derived from the fixed password only for protected files; otherwise an empty key
    // is passed.
    DatabasePtr db = Database::open(path, isProtected ? RawKeyFor(DatabasePassword()) : QByteArray(),
                                    Database::Mode::OpenExisting, &error);
    if (!db)
        return fail(why, QStringLiteral("The file does not open: %1").arg(error));
    {
        Statement check(*db, QStringLiteral("PRAGMA quick_check"));
        // quick_check yields a single row "ok" when it finds nothing. Otherwise its first row
        // describes the damage, or the statement itself failed and its error is reported instead.
        if (!check.next() || check.text(0) != QLatin1String("ok"))
            return fail(why, QStringLiteral("The file is damaged: %1").arg(check.failed() ? check.error() : check.text(0)));
    }
    {
        Statement objects(*db, QStringLiteral("SELECT type, name FROM sqlite_master WHERE type NOT IN ('table','index')"));
        // Any row here is a view or trigger, so the first one found is enough to refuse the file.
        // The failed() test that follows separates an empty result from a query error.
        if (objects.next())
            return fail(why, QStringLiteral("The file holds a %1 (%2).").arg(objects.text(0), objects.text(1)));
        if (objects.failed())
            return fail(why, objects.error());
    }
    // Column names are used in our statements (quoted); anything but a plain name is refused.
    {
        Statement tables(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QStringList names;
        while (tables.next())
            names << tables.text(0);
        for (const QString& table : names) {
            // Tables outside our schema are not inspected, since no statement of ours names their
            // columns.
            if (!FindSchemaTable(table))
                continue;
            for (const QString& column : db->columnNames(table)) {
                if (!IsPlainIdentifier(column))
                    return fail(why, QStringLiteral("The table %1 has a column named \"%2\".").arg(table, column));
            }
        }
    }
    // A groupId of zero or less skips the ownership check.
    if (groupId > 0) {
        if (!TableExists(*db, QStringLiteral("tblSettings")))
            return fail(why, QStringLiteral("The file has no tblSettings table."));
        Statement settings(*db, QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'GroupID'"));
        if (!settings.next())
            return fail(why, QStringLiteral("The file names no GroupID."));
        // Compares the trimmed stored text with the decimal form of groupId, so " 12 " matches 12
        // but "012" does not.
        if (settings.text(0).trimmed() != QString::number(groupId))
            return fail(why, QStringLiteral("The file belongs to group %1, not %2.").arg(settings.text(0)).arg(groupId));
    }
    if (TableExists(*db, DeletedTable().name)) {
        Statement rows(*db, QStringLiteral("SELECT TableName, DelID FROM tblDeleted"));
        while (rows.next()) {
            const QString table = rows.text(0);
            const TableDef* def = FindSchemaTable(table);
            // A table without a key column cannot have rows deleted by id, so it is refused like
            // an unknown one.
            if (!def || def->key.isEmpty())
                return fail(why, QStringLiteral("tblDeleted names the table \"%1\", which is not ours.").arg(table));
            // Null or blank ids are skipped here, just as DeleteFromTable's id query leaves them
            // out.
            if (rows.isNull(1) || rows.text(1).trimmed().isEmpty())
                continue; // deletes nothing
            if (!isWholeNumber(rows.text(1)))
                return fail(why, QStringLiteral("tblDeleted holds the id \"%1\" for %2.").arg(rows.text(1), table));
        }
        // Checked after the loop, because next() returns false both when the rows are finished and
        // when reading failed.
        if (rows.failed())
            return fail(why, rows.error());
    }
    return true;
}

} // namespace

// Returns an empty Status on success. On refusal, the reason also goes to the update log as a
// warning.
Status CheckDownloadedDatabase(const QString& path, bool isProtected, qint64 groupId)
{
    QString reason;
    if (checkDatabase(path, isProtected, groupId, &reason))
        return {};
    qCWarning(lcUpdate, "the downloaded %s is refused: %s", qUtf8Printable(path), qUtf8Printable(reason));
    return Fail(reason);
}

} // namespace wn
