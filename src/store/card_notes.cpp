/*
 * Keeps one free-text note per card, keyed by group and question id, in a CardNotes table of the
 * protected user data file. Each call opens that file itself through openUserData. Reading treats
 * a missing table or row as an empty note; writing creates the table and its unique index when
 * needed, deletes the card's old note and inserts the new one, all in one transaction.
 */
#include "store/card_notes.h"

#include "store/database_ops.h"
#include "store/store_log.h"

#include <QDateTime>
#include <QDir>

namespace wn {

namespace {

const QString kTable = QStringLiteral("CardNotes");

Result<DatabasePtr> openUserData(const QString& path)
{
    QString why;
    DatabasePtr db = OpenProtected(path, &why);
    if (!db) {
        qCWarning(lcStore, "%s cannot hold notes: %s", qUtf8Printable(path), qUtf8Printable(why));
        return Fail(QStringLiteral("The notes file %1 cannot be opened (%2).")
                        .arg(QDir::toNativeSeparators(path), why));
    }
    return db;
}

} // namespace

Result<QString> ReadCardNote(const QString& userDataPath, qint64 groupId, qint64 cardId)
{
    Result<DatabasePtr> db = openUserData(userDataPath);
    if (!db)
        return db.error();
    // A file that never held a note has no table yet; that is an empty note, not an error.
    if (!TableExists(**db, kTable))
        return QStringLiteral("");
    Statement s(**db, QStringLiteral("SELECT Note FROM CardNotes WHERE GroupID = ? AND QuestionID = ?"));
    s.bind(1, groupId).bind(2, cardId);
    if (s.next())
        return s.text(0);
    // next() is false both when no row matches and when the read fails; failed() tells them apart.
    if (s.failed())
        return Fail(QStringLiteral("The note could not be read (%1).").arg(s.error()));
    return QStringLiteral("");
}

Status WriteCardNote(const QString& userDataPath, qint64 groupId, qint64 cardId, const QString& note)
{
    Result<DatabasePtr> opened = openUserData(userDataPath);
    if (!opened)
        return opened.error();
    Database& db = **opened;
    Transaction transaction(db);
    if (!transaction.isActive() ||
        !db.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS CardNotes (ID INTEGER PRIMARY KEY, GroupID INTEGER, "
                           "QuestionID INTEGER, Note TEXT, LastMod TEXT)")) ||
        !db.exec(QStringLiteral(
            "CREATE UNIQUE INDEX IF NOT EXISTS cardnotes_card ON CardNotes (GroupID, QuestionID)")))
        return Fail(QStringLiteral("The note could not be stored (%1).").arg(db.lastError()));
    // The unique index on (GroupID, QuestionID) allows one row per card, so replacing a note is a
    // delete followed by an insert.
    Statement remove(db, QStringLiteral("DELETE FROM CardNotes WHERE GroupID = ? AND QuestionID = ?"));
    if (!remove.bind(1, groupId).bind(2, cardId).exec())
        return Fail(QStringLiteral("The note could not be stored (%1).").arg(remove.error()));
    // A blank or whitespace-only note only deletes, so clearing the text removes the row; a note
    // that is kept is stored untrimmed.
    if (!note.trimmed().isEmpty()) {
        Statement insert(
            db,
            QStringLiteral("INSERT INTO CardNotes (GroupID, QuestionID, Note, LastMod) VALUES (?, ?, ?, ?)"));
        insert.bind(1, groupId).bind(2, cardId).bind(3, note);
        if (!insert.bind(4, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                 .exec())
            return Fail(QStringLiteral("The note could not be stored (%1).").arg(insert.error()));
    }
    if (!transaction.commit())
        return Fail(QStringLiteral("The note could not be stored (%1).").arg(db.lastError()));
    return {};
}

} // namespace wn
