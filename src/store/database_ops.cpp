/*
 * Opens, creates, compacts and inspects the store's SQLite files through Database and Statement.
 * Opening tries the raw key derived from a password, then no key, and reports the reason through
 * an optional error string. Compaction exports an opened file into a temporary copy beside it,
 * keyed or not, checks that copy and renames it over the original. The schema helpers map type
 * texts to SQLite's declared types and refuse any name that is not a plain identifier before
 * building SQL. Index names carry their table's name, so they stay distinct within one database.
 */
#include "store/database_ops.h"

#include "store/database_key.h"
#include "store/store_log.h"
#include "util/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

namespace wn {

namespace {

// QTemporaryFile fills the X's with six letters or digits.
const QString kCompactTemplate = QStringLiteral("Temp_XXXXXX.mdb");

// A definition the engine is never given: kept as the connection's last error like an
// engine failure, so that callers report both the same way.
bool refuse(Database& db, const QString& why)
{
    // This replaces whatever the connection held before, so db.lastError() after a false return
    // describes this refusal.
    db.setLastError(why);
    qCWarning(lcStore, "%s: %s", qUtf8Printable(db.path()), qUtf8Printable(why));
    return false;
}

} // namespace

DatabasePtr OpenDatabase(const QString& path, bool* usedPassword, const QString& password, QString* error)
{
    // Cleared first, so it reads false on every failure path; only a keyed success sets it.
    if (usedPassword)
        *usedPassword = false;
    // A file opens with the key or without it, never both ways, so the order of the two
    // tries does not change the result. Nearly every file is protected: try the key first
    // and save an open per file.
    QString why;
    // An empty password skips the keyed try, so the file is opened only without a key.
    if (!password.isEmpty()) {
        if (DatabasePtr db = Database::open(path, RawKeyFor(password), Database::Mode::OpenExisting, &why)) {
            if (usedPassword)
                *usedPassword = true;
            return db;
        }
    }
    // On failure, the reason kept in why is the one this unkeyed try wrote, which replaces the
    // keyed try's.
    if (DatabasePtr db = Database::open(path, {}, Database::Mode::OpenExisting, &why))
        return db;
    qCWarning(lcStore, "%s cannot be opened: %s", qUtf8Printable(path), qUtf8Printable(why));
    if (error)
        *error = why;
    return nullptr;
}

DatabasePtr OpenProtected(const QString& path, QString* error)
{
    // Tries the key from the fixed password, then no key; which of the two worked is not reported.
    return OpenDatabase(path, nullptr, DatabasePassword(), error);
}

bool CanOpenDatabase(const QString& path)
{
    // Opens a connection only to test it; it closes when the temporary pointer is dropped.
    return OpenProtected(path) != nullptr;
}

void CloseDatabase(DatabasePtr& db)
{
    // Resetting the owner closes the connection in Database's destructor and leaves the caller's
    // pointer null.
    db.reset();
}

DatabasePtr CreateDatabaseFile(const QString& path, bool protect, QString* error)
{
    QString why;
    // The unprotected case passes an empty key.
    DatabasePtr db =
        Database::open(path, protect ? RawKeyFor(DatabasePassword()) : QByteArray(), Database::Mode::CreateNew, &why);
    if (!db)
        qCWarning(lcStore, "%s cannot be created: %s", qUtf8Printable(path), qUtf8Printable(why));
    // error is assigned on success too, with whatever open left in why.
    if (error)
        *error = why;
    return db;
}

// The source may open keyed or unkeyed, and only protectResult decides the copy's protection, so
// compacting can also add or remove protection.
CompactResult CompactDB(const QString& target, bool protectResult, QString* error)
{
    QString why;
    DatabasePtr source = OpenProtected(target, &why);
    if (!source) {
        if (error)
            *error = why;
        return CompactResult::CannotOpen;
    }
    // Each failure after the open returns Failed through here; once the temporary file exists, the
    // leftover guard below removes it as the function returns.
    auto failed = [&](const QString& message) {
        qCWarning(lcStore, "%s is left as it was, compacting failed: %s", qUtf8Printable(target),
                  qUtf8Printable(message));
        if (error)
            *error = message;
        return CompactResult::Failed;
    };

    // A unique name beside the target: the rename below is then atomic, and two
    // compactions never share a temporary file.
    QString tempPath;
    {
        // For example, this gives "<folder>/Temp_a1B2c3.mdb", the form RemoveLeftoverFiles treats
        // as an abandoned copy.
        QTemporaryFile temp(QFileInfo(target).absolutePath() + QLatin1Char('/') + kCompactTemplate);
        // The file must outlive this object so the engine can write it; the guard below deletes
        // it. Closing the scope closes Qt's handle before ATTACH opens the path.
        temp.setAutoRemove(false);
        if (!temp.open())
            return failed(temp.errorString());
        tempPath = temp.fileName();
    }
    // Deletes the temporary copy on every return unless path is cleared after the successful
    // rename.
    struct RemoveLeftover
    {
        QString path;
        ~RemoveLeftover()
        {
            if (!path.isEmpty())
                DeleteFileQuiet(path);
        }
    } leftover{tempPath};

    // An empty key attaches the copy without encryption, which gives an unprotected result.
    const QByteArray key = protectResult ? RawKeyFor(DatabasePassword()) : QByteArray();
    {
        // The path and the raw key text go in as bound values, not spliced into the SQL.
        Statement attach(*source, QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"));
        attach.bind(1, tempPath).bind(2, QString::fromLatin1(key));
        if (!attach.exec())
            return failed(attach.error());
    }
    bool exported = false;
    {
        // sqlcipher_export copies the main database's schema and rows into the attached one,
        // writing them with the attached database's key.
        Statement exportAll(*source, QStringLiteral("SELECT sqlcipher_export('compacted')"));
        exported = exportAll.exec();
        if (!exported)
            why = exportAll.error();
    }
    // Detaching and closing the source before the rename means no connection here still holds the
    // original when it is replaced.
    source->exec(QStringLiteral("DETACH DATABASE compacted"));
    source.reset();
    if (!exported)
        return failed(why);

    // Only a file that opens and checks out replaces the original.
    {
        // Reopening with the same key the copy was attached with proves it reads back as the
        // requested protected or unprotected file.
        DatabasePtr check = Database::open(tempPath, key, Database::Mode::OpenExisting, &why);
        if (!check)
            return failed(why);
        Statement quick(*check, QStringLiteral("PRAGMA quick_check"));
        // quick_check yields a single row "ok" when it finds nothing wrong; any other first row,
        // or no row, rejects the copy.
        if (!quick.next() || quick.text(0) != QLatin1String("ok"))
            return failed(QStringLiteral("The compacted copy failed its integrity check."));
    }
    // The copy was made private; the file keeps the access the user gave it.
    const QByteArray targetName = QFile::encodeName(target);
    // Only the permission bits are copied: for example, st_mode 0100644 gives 0644. If stat fails,
    // the copy keeps its own mode.
    struct stat original {};
    if (::stat(targetName.constData(), &original) == 0)
        ::chmod(QFile::encodeName(tempPath).constData(), original.st_mode & 07777);
    // The copy sits in the target's folder, so rename replaces the target in one step.
    if (std::rename(QFile::encodeName(tempPath).constData(), targetName.constData()) != 0)
        return failed(QStringLiteral("Could not replace %1 with its compacted copy.").arg(target));
    // Disarms the guard, since the copy is now the target.
    leftover.path.clear();
    qCInfo(lcStore, "%s compacted", qUtf8Printable(target));
    return CompactResult::Compacted;
}

// The base lambda strips one journal suffix, so "Temp_ab12CD.mdb-wal" is judged as
// "Temp_ab12CD.mdb".
QStringList RemoveLeftoverFiles(const QString& userFolder, const QString& dataFolder)
{
    // The names, with or without a journal's suffix: "Updates.mdb" in the user's folder;
    // "Temp_XXXXXX.mdb" (six letters or digits, a compaction's copy) and ".<name>.download"
    // (an install's partial file) in the data folder.
    const auto base = [](const QString& name) {
        for (const QLatin1String suffix : {QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm")})
            if (name.endsWith(suffix))
                return name.chopped(suffix.size());
        return name;
    };
    const auto isUpdates = [](const QString& name) { return name == QLatin1String("Updates.mdb"); };
    const auto isCompactCopy = [](const QString& name) {
        // 15 = "Temp_" (5) + six characters + ".mdb" (4); positions 5 to 10 are the six that are
        // checked.
        if (name.size() != 15 || !name.startsWith(QLatin1String("Temp_")) || !name.endsWith(QLatin1String(".mdb")))
            return false;
        return std::all_of(name.begin() + 5, name.begin() + 11, [](QChar c) {
            // The < 128 test limits the six characters to ASCII letters and digits, which
            // isLetterOrNumber alone would not.
            return c.unicode() < 128 && (c.isLetterOrNumber());
        });
    };
    const auto isPartialInstall = [](const QString& name) {
        // "." plus ".download" is 10 characters, so more than 10 means a name of at least one
        // character between them.
        return name.size() > 10 && name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".download"));
    };
    QStringList removed;
    // An empty folder argument skips that folder entirely, rather than being read as the current
    // directory.
    const auto sweep = [&](const QString& folder, const std::initializer_list<bool (*)(const QString&)> forms) {
        if (folder.isEmpty())
            return;
        const QDir dir(folder);
        // Hidden is needed to list the dot-prefixed ".<name>.download" entries.
        const auto names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            const QString stem = base(name);
            if (std::none_of(forms.begin(), forms.end(), [&stem](auto form) { return form(stem); }))
                continue;
            const QString path = dir.filePath(name);
            // A link is never followed out of the folder: only the entry itself goes.
            if (QFile::remove(path))
                removed << path;
        }
    };
    // The unary + turns each captureless lambda into a plain function pointer, the initializer
    // list's element type.
    sweep(userFolder, {+isUpdates});
    sweep(dataFolder, {+isCompactCopy, +isPartialInstall});
    return removed;
}

// Views count too, and the match ignores case, so "Questions" finds "questions".
bool TableExists(Database& db, const QString& table)
{
    Statement query(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                       "AND name = ? COLLATE NOCASE"));
    query.bind(1, table);
    return query.next();
}

namespace {

// Callers name indexes per table (as the group files' schema does), but SQLite names them
// per database: the physical name carries the table's name.
QString physicalIndexName(const QString& table, const QString& index)
{
    // Example: table "Questions" and index "PrimaryKey" give "PrimaryKey_questions".
    return index + QLatin1Char('_') + table.toLower();
}

} // namespace

// Matches the name as given or its per-table form, so an index named either way is found.
bool IndexExists(Database& db, const QString& table, const QString& index)
{
    Statement query(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' "
                                       "AND tbl_name = ? COLLATE NOCASE "
                                       "AND (name = ? COLLATE NOCASE OR name = ? COLLATE NOCASE)"));
    query.bind(1, table).bind(2, index).bind(3, physicalIndexName(table, index));
    return query.next();
}

QString SqlTypeFor(const QString& type)
{
    const QString t = type.trimmed().toUpper();
    // Accepts an upper-case name with an optional (n) or (n, m) size: "TEXT(255)" passes, while
    // "TEXT;X" fails and yields "".
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_ ]*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?$"));
    if (!plain.match(t).hasMatch())
        return {};
    static const QStringList integers{"BIT",     "BYTE",    "LONG",    "INTEGER", "INT",      "SHORT",
                                      "SMALLINT", "TINYINT", "BIGINT",  "COUNTER", "YESNO",    "BOOLEAN"};
    // The lists hold bare names only, so a sized "INT(10)" misses them and is returned as written
    // at the end. Only the text prefixes below accept sizes.
    if (integers.contains(t) || t == QLatin1String("LONG IDENTITY") || t == QLatin1String("AUTOINCREMENT"))
        return QStringLiteral("INTEGER");
    if (t.startsWith(QLatin1String("TEXT")) || t.startsWith(QLatin1String("MEMO")) ||
        t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) ||
        t.startsWith(QLatin1String("LONGTEXT")))
        return QStringLiteral("TEXT");
    static const QStringList reals{"DOUBLE", "SINGLE", "REAL", "FLOAT", "CURRENCY"};
    if (reals.contains(t))
        return QStringLiteral("REAL");
    static const QStringList blobs{"BLOB", "LONGBINARY", "IMAGE", "OLEOBJECT", "BINARY", "VARBINARY"};
    if (blobs.contains(t))
        return QStringLiteral("BLOB");
    // Anything else that passes the pattern keeps its original spelling and case; for example,
    // "numeric" stays "numeric".
    return type.trimmed();
}

bool IsPlainIdentifier(const QString& name)
{
    // Only ASCII letters, digits and underscores, not starting with a digit: "Ref_2" passes, while
    // "2Ref" and "Ref-2" fail.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

bool AddField(Database& db, const QString& table, const QString& column, const QString& type, bool makePrimaryKey)
{
    QString name = column;
    // Every bracket is removed, not only the outer pair: "[isFlagged]" becomes "isFlagged".
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString sqlType = SqlTypeFor(type);
    if (!IsPlainIdentifier(name) || !IsPlainIdentifier(table) || sqlType.isEmpty())
        return refuse(db, QStringLiteral("Invalid column definition %1 %2 on %3.").arg(column, type, table));
    // An empty list is taken to mean there is no such table.
    const QStringList existing = db.columnNames(table);
    if (existing.isEmpty())
        return refuse(db, QStringLiteral("No such table: %1").arg(table));
    // The check ignores case, so an existing "ISFLAGGED" counts and no column is added.
    if (!existing.contains(name, Qt::CaseInsensitive)) {
        if (!db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(QuoteIdentifier(table), QuoteIdentifier(name), sqlType)))
            return false;
    }
    // This runs even when the column already existed, so each call with makePrimaryKey rebuilds
    // the index.
    if (makePrimaryKey) {
        // Collected first: an index cannot be dropped while sqlite_master is being read.
        QStringList oldIndexes;
        {
            // The five values are the table plus four candidate names: "PrimaryKey", "PrimaryKeys"
            // and their per-table forms.
            Statement find(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                              "AND tbl_name = ? COLLATE NOCASE AND name COLLATE NOCASE IN (?, ?, ?, ?)"));
            find.bind(1, table).bind(2, QStringLiteral("PrimaryKey")).bind(3, QStringLiteral("PrimaryKeys"));
            find.bind(4, physicalIndexName(table, QStringLiteral("PrimaryKey")));
            find.bind(5, physicalIndexName(table, QStringLiteral("PrimaryKeys")));
            while (find.next())
                oldIndexes << find.text(0);
        }
        for (const QString& old : oldIndexes) {
            if (!db.exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(old))))
                return false;
        }
        // The new index always takes the per-table name, for example "PrimaryKey_questions".
        // UNIQUE makes the create fail if existing rows repeat a non-null value of the column.
        if (!db.exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                         .arg(QuoteIdentifier(physicalIndexName(table, QStringLiteral("PrimaryKey"))),
                              QuoteIdentifier(table), QuoteIdentifier(name))))
            return false;
    }
    return true;
}

bool CreateTable(Database& db, const QString& table, const QStringList& names, const QStringList& types,
                 const QString& key)
{
    // An existing table, in any letter case, returns true without its columns being checked, so a
    // repeated call changes nothing.
    if (TableExists(db, table))
        return true;
    if (!IsPlainIdentifier(table))
        return refuse(db, QStringLiteral("Invalid table name: %1").arg(table));
    QStringList definitions;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        // Names beyond the end of types get "TEXT(50)", which maps to TEXT.
        const QString declared = i < types.size() ? types.at(i) : QStringLiteral("TEXT(50)");
        const QString sqlType = SqlTypeFor(declared);
        if (!IsPlainIdentifier(name) || sqlType.isEmpty())
            return refuse(db, QStringLiteral("Invalid column definition: %1 %2").arg(name, declared));
        QString definition = QuoteIdentifier(name) + QLatin1Char(' ') + sqlType;
        // The key match ignores case. An empty key matches no column, because valid names are
        // never empty.
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            definition += QStringLiteral(" PRIMARY KEY");
            // "LONG IDENTITY" maps to INTEGER, and SQLite allows AUTOINCREMENT only on an INTEGER
            // PRIMARY KEY.
            if (declared.trimmed().compare(QLatin1String("LONG IDENTITY"), Qt::CaseInsensitive) == 0)
                definition += QStringLiteral(" AUTOINCREMENT");
        }
        definitions << definition;
    }
    // With no names, the column list is empty and the engine rejects the statement.
    return db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdentifier(table), definitions.join(", ")));
}

bool SessionTablesExist(const QString& userDataPath)
{
    // Checked first, so a missing file gives false without the two open attempts and their
    // warning.
    if (!FileExists(userDataPath))
        return false;
    DatabasePtr db = OpenProtected(userDataPath);
    return db && TableExists(*db, QStringLiteral("SessionDetails")) && TableExists(*db, QStringLiteral("SessionSummary"));
}

} // namespace wn
