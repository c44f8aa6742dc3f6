/*
 * Exercises the database layer on real files in scratch folders. It covers creating protected and
 * plain files and opening them with and without the program's password, the fixed raw key,
 * refusing broken, truncated and missing files, bound parameters and transactions. It also covers
 * compaction, with its results and kept file modes, removal of crash leftovers, and the
 * session-table check. The helpers in the anonymous namespace build a group file with a known
 * number of question rows, read and write whole files, and count rows. The count is -1 when the
 * query gives no row, so a failed read stays apart from an empty table. Each data-driven slot runs
 * once per row of its _data slot, and each case takes its own folder from NewScratchFolder.
 */
#include "store/database_key.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Creates the file with or without protection, lays down the group schema and inserts rows
// numbered 1 to rows. Any failure stops the whole run with qFatal, because no later check means
// anything without the file. Each question carries 200 extra characters, so files with many rows
// grow large, as the compaction and damage tests expect.
QString makeFile(const QString& name, bool protect, int rows = 3)
{
    const QString path = wn::test::NewScratchFolder("db") + "/" + name;
    QString error;
    wn::DatabasePtr db = wn::CreateDatabaseFile(path, protect, &error);
    if (!db)
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(error));
    if (!wn::CreateGroupSchema(*db))
        qFatal("schema: %s", qPrintable(db->lastError()));
    // One prepared statement serves every row. bind returns the statement so the calls chain, and
    // reset after each exec readies it for the next row's values.
    wn::Statement insert(*db, "INSERT INTO questions (QuestionID, QuestionText, AnswerText) VALUES (?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        insert.bind(1, i).bind(2, QString("Question %1 with some padding text %2").arg(i).arg(QString(200, 'x')));
        insert.bind(3, QString("Answer %1").arg(i));
        if (!insert.exec())
            qFatal("insert: %s", qPrintable(insert.error()));
        insert.reset();
    }
    return path;
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file read
// the same here.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure QVERIFY returns from writeAll only, not from the calling test, so the caller goes on
// with whatever was or was not written.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A real count is never negative. -1 therefore marks a query that gave no row, which the
// truncated-file test treats as a failed read.
int countQuestions(wn::Database& db)
{
    wn::Statement count(db, "SELECT count(*) FROM questions");
    return count.next() ? int(count.integer(0)) : -1;
}

} // namespace

// Each private slot is one test. QtTest runs a slot once per row when a slot of the same name with
// _data exists, and its QFETCH and QTEST read that row's columns.
class DatabaseTest : public QObject
{
    Q_OBJECT
private slots:
    // usedPassword says whether opening needed the password. An unprotected file opens whatever
    // password is passed and reports it unused, while a protected file opens only with the
    // program's own password.
    void openWithAndWithoutPassword_data()
    {
        QTest::addColumn<bool>("protectedFile");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("usedPassword");
        QTest::newRow("unprotected, password given") << false << wn::DatabasePassword() << true << false;
        QTest::newRow("unprotected, no password") << false << "" << true << false;
        QTest::newRow("protected, password given") << true << wn::DatabasePassword() << true << true;
        QTest::newRow("protected, empty password") << true << "" << false << false;
        QTest::newRow("protected, wrong password") << true << "m72948206" << false << false;
    }
    void openWithAndWithoutPassword()
    {
        QFETCH(bool, protectedFile);
        QFETCH(QString, password);
        const QString path = makeFile("group.dat", protectedFile);
        // For the rows that open, the seed is the opposite of the expected result. An unprotected
        // file starts at true and must end false, so a call that leaves the flag alone fails the
        // check.
        bool used = !protectedFile; // must be overwritten
        wn::DatabasePtr db = wn::OpenDatabase(path, &used, password);
        QTEST(db != nullptr, "opens");
        QTEST(used, "usedPassword");
        if (db)
            QCOMPARE(countQuestions(*db), 3);
    }

    // Every installed group file and every saved session is encrypted with this key: a change
    // of the derivation would make all of them unreadable.
    void theKeyNeverChanges()
    {
        // The expected key is text in blob-literal form, and both RawKeyFor and DeriveRawKey must
        // return exactly this text for the program's password.
        const QByteArray key("x'96D05D91A1CC2FC4BBC2054A621FD6B2AB3B306BBF2609C2273BECD4E59CB552'");
        QCOMPARE(wn::RawKeyFor(wn::DatabasePassword()), key);
        // the key the program carries is the one the password gives
        QCOMPARE(wn::DeriveRawKey(wn::DatabasePassword()), key);
        // any other password is derived, not given the files' key
        QCOMPARE(wn::RawKeyFor(QStringLiteral("another")), wn::DeriveRawKey(QStringLiteral("another")));
        QVERIFY(wn::RawKeyFor(QStringLiteral("another")) != key);
    }

    void protectedFileHasNoPlainHeader()
    {
        const QString path = makeFile("secret.dat", true);
        // An unencrypted SQLite file starts with this header text. A protected file must not,
        // which shows that its first page is stored encrypted. The plain file on the next line
        // shows the check can tell the two apart.
        QVERIFY(!readAll(path).startsWith("SQLite format 3"));
        QVERIFY(readAll(makeFile("plain.mdb", false)).startsWith("SQLite format 3"));
    }

    void badFilesDoNotOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Three kinds of non-database: zero bytes, a short text, and 4096 copies of one byte.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text file") << QByteArray("GroupID=7\nthis is no database\n");
        QTest::newRow("random bytes") << QByteArray(4096, '\x5a');
    }
    void badFilesDoNotOpen()
    {
        QFETCH(QByteArray, content);
        const QString path = wn::test::NewScratchFolder("bad") + "/broken.dat";
        writeAll(path, content);
        QString error;
        // used starts true, so the check below proves that a failed open clears it.
        bool used = true;
        QVERIFY(!wn::OpenDatabase(path, &used, wn::DatabasePassword(), &error));
        QVERIFY(!used);
        QVERIFY(!error.isEmpty());
        // CanOpenDatabase must reach the same answer as OpenDatabase for each of these files.
        QVERIFY(!wn::CanOpenDatabase(path));
        QCOMPARE(readAll(path), content); // never altered, never deleted
    }

    void truncatedProtectedFileDoesNotOpenOrChange()
    {
        const QString path = makeFile("cut.dat", true, 50);
        // Fifty padded rows make the file far longer than 700 bytes, so keeping only the first 700
        // throws away nearly all of it.
        const QByteArray cut = readAll(path).left(700);
        writeAll(path, cut);
        wn::DatabasePtr db = wn::OpenProtected(path);
        // Either it refuses to open, or a read fails: a short file never passes for a group.
        if (db)
            QCOMPARE(countQuestions(*db), -1);
        // The connection is closed before the bytes are compared, so anything written while it
        // closes would show in the comparison.
        db.reset();
        QCOMPARE(readAll(path), cut);
    }

    void missingFileIsNotCreated()
    {
        const QString path = wn::test::NewScratchFolder("missing") + "/none.dat";
        // A probe of a path that does not exist must not leave an empty file behind.
        QVERIFY(!wn::CanOpenDatabase(path));
        QVERIFY(!QFile::exists(path));
    }

    void foreignDatabaseOpensButIsNotAGroup()
    {
        // Another program's unprotected SQLite file: it opens, and callers see no group tables.
        const QString path = wn::test::NewScratchFolder("foreign") + "/other.dat";
        {
            // The inner scope closes the creating connection before the file is opened again
            // below.
            wn::DatabasePtr db = wn::CreateDatabaseFile(path, false);
            QVERIFY(db && db->exec("CREATE TABLE contacts (name TEXT)"));
        }
        // OpenProtected opens this unprotected file as well, so a caller must check the tables to
        // know it is no group.
        wn::DatabasePtr db = wn::OpenProtected(path);
        QVERIFY(db);
        QVERIFY(!wn::TableExists(*db, "tblSettings"));
        // The table was made as contacts, so this lookup succeeds only if TableExists matches
        // names without regard to case.
        QVERIFY(wn::TableExists(*db, "CONTACTS"));
    }

    void boundValuesAreNeverSql()
    {
        const QString path = makeFile("bind.dat", true, 1);
        wn::DatabasePtr db = wn::OpenProtected(path);
        // The value holds a quote, a statement separator and a comment marker. Bound through a
        // placeholder, it must be stored as it is, and the table must survive, which the count of
        // 1 confirms.
        const QString nasty = "x'); DROP TABLE questions; --";
        wn::Statement update(*db, "UPDATE questions SET AnswerText = ? WHERE QuestionID = ?");
        QVERIFY(update.bind(1, nasty).bind(2, 1).exec());
        wn::Statement read(*db, "SELECT AnswerText FROM questions WHERE QuestionID = 1");
        QVERIFY(read.next());
        QCOMPARE(read.text(0), nasty);
        QCOMPARE(countQuestions(*db), 1);
    }

    void transactionRollsBackUnlessCommitted()
    {
        const QString path = makeFile("tx.dat", true, 2);
        wn::DatabasePtr db = wn::OpenProtected(path);
        {
            // The transaction ends its scope without commit, so the DELETE must roll back and both
            // rows remain.
            wn::Transaction tx(*db);
            QVERIFY(tx.isActive());
            QVERIFY(db->exec("DELETE FROM questions"));
        }
        QCOMPARE(countQuestions(*db), 2);
        {
            wn::Transaction tx(*db);
            QVERIFY(db->exec("DELETE FROM questions WHERE QuestionID = 1"));
            // After commit, the end of the scope must undo nothing, so one row stays.
            QVERIFY(tx.commit());
        }
        QCOMPARE(countQuestions(*db), 1);
    }

    void compact_data()
    {
        QTest::addColumn<bool>("sourceProtected");
        QTest::addColumn<bool>("protectResult");
        QTest::addColumn<int>("mode"); // the file's access, which compaction keeps
        // The rows cover keeping protection and changing it both ways, each with its own mode, so
        // the mode checked at the end comes from that row.
        QTest::newRow("protected to protected, 0644") << true << true << 0644;
        QTest::newRow("protected to plain, 0600") << true << false << 0600;
        QTest::newRow("plain to protected, 0640") << false << true << 0640;
    }
    void compact()
    {
        QFETCH(bool, sourceProtected);
        QFETCH(bool, protectResult);
        QFETCH(int, mode);
        // 200 padded rows with all but the first 20 deleted leave free space in the file, which
        // compaction must drop, hence the strict size check below.
        const QString path = makeFile("compact.dat", sourceProtected, 200);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        {
            wn::DatabasePtr db = wn::OpenProtected(path);
            QVERIFY(db->exec("DELETE FROM questions WHERE QuestionID > 20"));
        }
        const qint64 before = QFileInfo(path).size();
        QString error;
        // CompactDB gets only the path. The result must be found again under the same name,
        // protected or plain as asked, and the error must stay empty.
        QCOMPARE(wn::CompactDB(path, protectResult, &error), wn::CompactResult::Compacted);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QFileInfo(path).size() < before);
        bool used = false;
        // Whether the password was used must match protectResult, so the protection of the result
        // follows the argument, not the source file.
        wn::DatabasePtr db = wn::OpenDatabase(path, &used, wn::DatabasePassword());
        QVERIFY(db);
        QCOMPARE(used, protectResult);
        QCOMPARE(countQuestions(*db), 20);
        QVERIFY(wn::TableExists(*db, "questionstests")); // indexes and tables all carried over
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1); // no leftovers
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // Only the permission bits, set-id and sticky bits included, are compared. The file-type
        // bits of st_mode are masked off.
        QCOMPARE(int(after.st_mode & 07777), mode);
    }

    // What a crash leaves in the user's folders goes; files of any other name stay.
    void leftoversOfACrash_data()
    {
        QTest::addColumn<QString>("where"); // "user" or "data"
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // The rows pin down the names that go. In the user folder only Updates.mdb and its
        // -journal go. In the data folder, Temp_ followed by exactly six ASCII letters or digits
        // and .mdb goes, with an optional -journal or -wal, as does a hidden name ending in
        // .download with something before it. Each kept row breaks one of these in one way:
        // folder, case, extra suffix, length, extension, character or a doubled suffix.
        QTest::newRow("downloaded update") << "user" << "Updates.mdb" << true;
        QTest::newRow("its journal") << "user" << "Updates.mdb-journal" << true;
        QTest::newRow("compaction copy") << "data" << "Temp_a1B2c3.mdb" << true;
        QTest::newRow("compaction journal") << "data" << "Temp_a1B2c3.mdb-journal" << true;
        QTest::newRow("compaction wal") << "data" << "Temp_Zz09Aa.mdb-wal" << true;
        QTest::newRow("partial install") << "data" << ".Demo Twin MEP.download" << true;
        QTest::newRow("a group file") << "data" << "Demo Trainer SEP.dat" << false;
        QTest::newRow("group journal") << "data" << "Demo Trainer SEP.dat-journal" << false;
        QTest::newRow("update name in the data folder") << "data" << "Updates.mdb" << false;
        QTest::newRow("compaction name in the user folder") << "user" << "Temp_a1B2c3.mdb" << false;
        QTest::newRow("longer update name") << "user" << "Updates.mdb.bak" << false;
        QTest::newRow("other case") << "user" << "updates.mdb" << false;
        QTest::newRow("short temporary name") << "data" << "Temp_abc.mdb" << false;
        QTest::newRow("temporary name, other type") << "data" << "Temp_a1B2c3.dat" << false;
        QTest::newRow("download that is not hidden") << "data" << "Twin.download" << false;
        QTest::newRow("download without a name") << "data" << ".download" << false;
        QTest::newRow("temporary name, a letter outside ASCII") << "data" << QString::fromUtf8("Temp_a1B2c\u00e9.mdb") << false;
        QTest::newRow("temporary name, a punctuation mark") << "data" << "Temp_a1B-c3.mdb" << false;
        QTest::newRow("journal of a journal") << "user" << "Updates.mdb-journal-wal" << false;
        QTest::newRow("user's own file") << "user" << "notes.txt" << false;
    }
    void leftoversOfACrash()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString user = wn::test::NewScratchFolder("user");
        const QString data = user + "/WingnoteData";
        QVERIFY(QDir().mkpath(data));
        // The data folder is nested in the user folder, yet Updates.mdb in the data folder stays,
        // so each folder's names are matched only in that folder.
        const QString path = (where == "user" ? user : data) + "/" + name;
        writeAll(path, "left over");
        // A folder of a leftover's name is never a leftover.
        QVERIFY(QDir().mkpath(data + "/Temp_q1w2e3.mdb"));
        const QStringList gone = wn::RemoveLeftoverFiles(user, data);
        QCOMPARE(!QFile::exists(path), removed);
        // The returned list names exactly the removed paths. It is empty when the file stays, and
        // the folder made above never appears in it.
        QCOMPARE(gone, removed ? QStringList{path} : QStringList{});
        QVERIFY(QFileInfo(data + "/Temp_q1w2e3.mdb").isDir());
    }

    void twoCompactionsInOneSecond()
    {
        const QString path = makeFile("twice.dat", true, 10);
        // The two compactions run back to back, as the slot's name says within one second. Both
        // must report Compacted, and the ten rows must survive both.
        QCOMPARE(wn::CompactDB(path, true), wn::CompactResult::Compacted);
        QCOMPARE(wn::CompactDB(path, true), wn::CompactResult::Compacted);
        wn::DatabasePtr db = wn::OpenProtected(path);
        QVERIFY(db);
        QCOMPARE(countQuestions(*db), 10);
    }

    void failedCompactionLeavesTargetUntouched()
    {
        const QString path = makeFile("damaged.dat", true, 400);
        // Damage a page in the middle: the file still opens, but copying it fails.
        QByteArray bytes = readAll(path);
        // A file over 20 KiB puts the damaged range well past the start of the file.
        QVERIFY(bytes.size() > 20 * 1024);
        // The offset is three quarters of the size, rounded down to a multiple of 1024. A
        // 100000-byte file gives 75000, rounded to 74752. Bytes 100 to 599 past it are then XORed
        // with 0x55.
        const int at = int(bytes.size() * 3 / 4) / 1024 * 1024; // a page of card rows
        for (int i = at + 100; i < at + 600; ++i)
            bytes[i] = char(bytes[i] ^ 0x55);
        writeAll(path, bytes);
        QString error;
        const wn::CompactResult result = wn::CompactDB(path, true, &error);
        // The result must be Failed, not CannotOpen: the damaged file still opens, and only the
        // copy goes wrong.
        QVERIFY2(result == wn::CompactResult::Failed, qPrintable(QString("result %1: %2").arg(int(result)).arg(error)));
        QVERIFY(!error.isEmpty());
        // A failed compaction must leave the source unchanged byte for byte and leave no temporary
        // copy, so the folder still holds one file.
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
    }

    void compactMissingFileCannotOpen()
    {
        const QString path = wn::test::NewScratchFolder("nofile") + "/gone.dat";
        // A missing source gives CannotOpen, and compaction must not create the file.
        QCOMPARE(wn::CompactDB(path, true), wn::CompactResult::CannotOpen);
        QVERIFY(!QFile::exists(path));
    }

    void sessionTablesExist()
    {
        const QString folder = wn::test::NewScratchFolder("session");
        const QString path = folder + "/UserData.dat";
        QVERIFY(!wn::SessionTablesExist(path));
        {
            wn::DatabasePtr db = wn::CreateDatabaseFile(path, true);
            QVERIFY(db);
            QVERIFY(db->exec("CREATE TABLE SessionSummary (ID INTEGER PRIMARY KEY)"));
        }
        QVERIFY(!wn::SessionTablesExist(path)); // one table missing
        {
            wn::DatabasePtr db = wn::OpenProtected(path);
            // The second table is created in lower case, and the check below then passes, so
            // SessionTablesExist needs both tables and ignores case.
            QVERIFY(db->exec("CREATE TABLE sessiondetails (ID INTEGER PRIMARY KEY)"));
        }
        QVERIFY(wn::SessionTablesExist(path));
        // Text in place of the database gives false, the same as a missing table.
        writeAll(path, "garbage");
        QVERIFY(!wn::SessionTablesExist(path));
    }
};

// The generated moc file is included right after, because DatabaseTest declares Q_OBJECT inside
// this .cpp file.
WN_TEST_MAIN(DatabaseTest)
#include "test_database.moc"
