/*
 * Tests the saved-session store on a protected user data file. It covers defaults when there is no
 * file or no session, saving and reading parameters back, replacing and deleting a session, and a
 * failed save that keeps the earlier session. It also covers the checks that say why a session
 * file or a saved session cannot be used, and that an unusable file is never written. A
 * SessionStore is built on a file path. Values are gathered with PutSessionParam and saved by
 * CloseSession, and GetSessionParam falls back to its default when a name is missing or empty. The
 * helpers make a fresh user data file, count rows with a separate connection, and build a group
 * file with two tests and their chapters.
 */
#include "store/database_ops.h"
#include "store/schema.h"
#include "store/session_store.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

namespace {

// The User subfolder does not exist yet. EnsureUserDataFile creates it and a file with the session
// tables, or the run stops.
QString newUserData()
{
    const QString path = wn::test::NewScratchFolder("user") + "/User/UserData.dat";
    QString error;
    if (!wn::EnsureUserDataFile(path, &error))
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(error));
    return path;
}

// Opens its own connection on each call, so it sees only what is on disk. It gives -1 when the
// query returns no row.
int count(const QString& path, const QString& sql)
{
    wn::DatabasePtr db = wn::OpenProtected(path);
    wn::Statement s(*db, sql);
    return s.next() ? int(s.integer(0)) : -1;
}

// A failing QVERIFY here returns from save only, so the calling test carries on after a failed
// save.
void save(wn::SessionStore& store, const QList<QPair<QString, QString>>& params)
{
    for (const auto& [name, value] : params)
        store.PutSessionParam(name, value);
    QVERIFY(store.CloseSession());
}

// A group file with tests 1 and 2; chapters 3 and 8 in test 1, chapter 12 in test 2.
QString groupFile()
{
    const QString path = wn::test::NewScratchFolder("group") + "/Group.dat";
    wn::DatabasePtr db = wn::CreateDatabaseFile(path, true);
    // Each questionstests row ties a card to a test through TestID and to a chapter through
    // LinkChapter, which is where the session checks find the chapters of each test.
    if (!db || !wn::CreateGroupSchema(*db) ||
        !db->exec("INSERT INTO tests VALUES (1, 'Oral'), (2, 'Checkride'); "
                  "INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) VALUES "
                  "(1, 1, 3, 1, 0), (2, 1, 8, 1, 0), (3, 2, 12, 1, 0)"))
        qFatal("cannot make the group file");
    return path;
}

} // namespace

class SessionStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void noFileOrNoSessionGivesDefaults()
    {
        wn::SessionStore missing(wn::test::NewScratchFolder("none") + "/UserData.dat");
        QVERIFY(!missing.OpenSessionForRead());
        QCOMPARE(missing.GetSessionParam("QASetting", "NORMAL"), QString("NORMAL"));
        missing.PutSessionParam("GroupID", "3"); // does nothing, never creates the file
        QVERIFY(!QFile::exists(wn::test::ScratchRoot() + "/none-1/UserData.dat"));

        wn::SessionStore empty(newUserData());
        // A newly made file has the tables but no session, so the open for read fails and every
        // read gives its default, here an empty string.
        QVERIFY(!empty.OpenSessionForRead());
        QCOMPARE(empty.GetSessionParam("GroupID", ""), QString());
    }

    void saveAndReadBack()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        // Chapters is stored as one SessionDetails row per item split on |, so 3|8|12 gives three
        // rows. chkWhich stays a single row because commas are not split.
        save(store, {{"GroupID", "101"}, {"Chapters", "3|8|12"}, {"chkWhich", "1,1,1,0"}, {"txtSearch", ""}});
        QCOMPARE(count(path, "SELECT count(*) FROM SessionSummary"), 1);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails WHERE ParamName='Chapters'"), 3);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails WHERE ParamName='chkWhich'"), 1);

        QVERIFY(store.OpenSessionForRead());
        QVERIFY(store.SessionIsOpen());
        QCOMPARE(store.GetSessionParam("GroupID", ""), QString("101"));
        QCOMPARE(store.GetSessionParam("Chapters", ""), QString("3|8|12"));
        QCOMPARE(store.GetSessionParam("chkWhich", ""), QString("1,1,1,0"));
        QCOMPARE(store.GetSessionParam("txtSearch", "none"), QString("none")); // empty counts as missing
        QCOMPARE(store.GetSessionParam("QASetting", "NORMAL"), QString("NORMAL"));
        // CloseSession also ends a session that was opened only for read.
        store.CloseSession();
        QVERIFY(!store.SessionIsOpen());
    }

    void secondSaveReplacesTheFirst()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        // The second save replaces every row of the first, so QuestionID from the first save is
        // gone and only the GroupID row remains.
        save(store, {{"GroupID", "101"}, {"QuestionID", "5"}});
        save(store, {{"GroupID", "102"}});
        QCOMPARE(count(path, "SELECT count(*) FROM SessionSummary"), 1);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails"), 1);
        QCOMPARE(store.GetSessionParam("GroupID", ""), QString("102"));
        QCOMPARE(store.GetSessionParam("QuestionID", "-"), QString("-"));
        wn::DatabasePtr db = wn::OpenProtected(path);
        wn::Statement name(*db, "SELECT SessionName FROM SessionSummary");
        QVERIFY(name.next());
        // The one summary row gets this name, as the count of 1 and the text show.
        QCOMPARE(name.text(0), QString("Saved Session #1"));
    }

    void deleteRemovesTheSession()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        save(store, {{"GroupID", "101"}});
        QVERIFY(store.OpenSessionForRead());
        // Deleting empties both tables and closes the open session, so a later open for read
        // fails.
        store.DeleteSession();
        QVERIFY(!store.SessionIsOpen());
        QVERIFY(!store.OpenSessionForRead());
        QCOMPARE(count(path, "SELECT count(*) FROM SessionSummary"), 0);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails"), 0);
    }

    void failedSaveKeepsThePreviousSession()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        save(store, {{"GroupID", "101"}, {"QuestionID", "7"}});
        {
            // Any write into SessionDetails now fails halfway through the next save.
            wn::DatabasePtr db = wn::OpenProtected(path);
            // The trigger aborts only the QuestionID insert, after GroupID has already gone in
            // during the same save, so the store must undo that partial write.
            QVERIFY(db->exec("CREATE TRIGGER no_more BEFORE INSERT ON SessionDetails "
                             "WHEN NEW.ParamName = 'QuestionID' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        store.PutSessionParam("GroupID", "102");
        store.PutSessionParam("QuestionID", "9");
        // The save reports failure, and both values read back are still the first save's.
        QVERIFY(!store.CloseSession());
        QCOMPARE(store.GetSessionParam("GroupID", ""), QString("101"));
        QCOMPARE(store.GetSessionParam("QuestionID", ""), QString("7"));
    }

    void ensureUserDataNeverReplacesAFile()
    {
        const QString path = wn::test::NewScratchFolder("keep") + "/UserData.dat";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("unreadable but the user's");
        f.close();
        // The file is no database, yet EnsureUserDataFile reports success and leaves its bytes
        // alone. SessionTablesExist then shows it was not turned into a session file.
        QVERIFY(wn::EnsureUserDataFile(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("unreadable but the user's"));
        QVERIFY(!wn::SessionTablesExist(path));

        const QString fresh = wn::test::NewScratchFolder("fresh") + "/User/UserData.dat";
        QVERIFY(wn::EnsureUserDataFile(fresh));
        QVERIFY(wn::SessionTablesExist(fresh));
        QCOMPARE(wn::SessionFileProblem(fresh), QString());
        // a usable file hands over the connection the check made
        wn::DatabasePtr opened;
        // Given a DatabasePtr, SessionFileProblem hands back the connection it opened. An empty
        // string means the file has no problem.
        QCOMPARE(wn::SessionFileProblem(fresh, &opened), QString());
        QVERIFY(opened && wn::TableExists(*opened, "SessionSummary"));
    }

    // A session file that cannot be used says why, and is never written to.
    void damagedSessionFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // Each reason is matched as the start of the problem text, so the random row fixes only
        // the part before the parenthesis.
        QTest::newRow("S01 random bytes") << "random" << "it is damaged or is not a session file (";
        QTest::newRow("S02 zero bytes") << "empty" << "the file is empty";
        QTest::newRow("S03 a folder") << "folder" << "it is a folder, not a file";
        QTest::newRow("S04 no SessionDetails") << "DROP TABLE SessionDetails" << "it has no SessionDetails table";
        QTest::newRow("S05 no tables") << "DROP TABLE SessionDetails; DROP TABLE SessionSummary"
                                       << "it has no SessionSummary or SessionDetails table";
        // Another program's plain database gets the same answer as a session file with both tables
        // dropped.
        QTest::newRow("another program's database") << "plain" << "it has no SessionSummary or SessionDetails table";
    }
    void damagedSessionFile()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString path = wn::test::NewScratchFolder("damaged") + "/User/UserData.dat";
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (damage == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (damage == "random" || damage == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (damage == "random") {
                QByteArray bytes(8192, '\0');
                for (int i = 0; i < bytes.size(); ++i)
                    bytes[i] = char((i * 7919 + 13) % 251);
                f.write(bytes);
            }
        } else if (damage == "plain") {
            wn::DatabasePtr db = wn::CreateDatabaseFile(path, false);
            QVERIFY(db && db->exec("CREATE TABLE notes (a)"));
        } else {
            // Any other damage string is SQL run on a proper session file, dropping one or both of
            // its tables.
            QVERIFY(wn::EnsureUserDataFile(path));
            wn::DatabasePtr db = wn::OpenProtected(path);
            QVERIFY(db && db->exec(damage));
        }
        // A file that cannot be read, such as the folder, reads as <no file>, so that case also
        // compares equal before and after.
        const auto bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
        };
        const QByteArray before = bytes();

        wn::DatabasePtr opened;
        const QString problem = wn::SessionFileProblem(path, &opened);
        QVERIFY2(problem.startsWith(reason), qPrintable(problem));
        QVERIFY(!opened); // an unusable file is no file to go on with
        QVERIFY(!wn::SessionTablesExist(path));
        // Nothing that start-up or a save does changes the file.
        QVERIFY(wn::EnsureUserDataFile(path));
        wn::SessionStore store(path);
        QVERIFY(!store.OpenSessionForRead());
        store.PutSessionParam("GroupID", "7");
        store.CloseSession();
        QCOMPARE(bytes(), before);
        QCOMPARE(QFileInfo(path).isDir(), damage == "folder");
    }

    // Values of a saved session that no save writes, or that the group does not have, keep
    // it from being resumed, with the reason.
    void savedSessionValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value"); // replaces the good session's value ("-" removes it)
        QTest::addColumn<QString>("reason"); // "" when the session can be resumed
        QTest::newRow("good session") << "" << "" << "";
        // A missing TestID is allowed: without it the good session can still be resumed.
        QTest::newRow("no test named") << "TestID" << "-" << "";
        QTest::newRow("S06 GroupID of letters") << "GroupID" << "abc" << "its value \"abc\" for GroupID";
        QTest::newRow("S06 chapters of letters") << "Chapters" << "x|y" << "its value \"x|y\" for Chapters";
        QTest::newRow("S06 no chapters") << "Chapters" << "-" << "it has no value for Chapters";
        // The S07 rows hold values of the right shape but outside what each setting accepts, so
        // each one fails on its own name.
        QTest::newRow("S07 difficulty checks out of range") << "chkWhich" << "2,7,1,1" << "for chkWhich";
        QTest::newRow("S07 order that is no option") << "optOrder" << "-3" << "for optOrder";
        QTest::newRow("S07 card side") << "QASetting" << "SIDEWAYS" << "for QASetting";
        QTest::newRow("S07 huge font") << "FontSize" << "99999" << "for FontSize";
        QTest::newRow("S07 random order with junk") << "RandomNumber" << "2|1|x" << "for RandomNumber";
        // These values are well formed but not in the group file. Chapter 12 exists but belongs to
        // test 2, so it does not count for test 1.
        QTest::newRow("test the group lacks") << "TestID" << "99" << "its test (TestID 99) is not in the aircraft file";
        QTest::newRow("chapters the group lacks") << "Chapters" << "998|999" << "none of its chapters (998, 999)";
        QTest::newRow("chapters of another test") << "Chapters" << "12" << "none of its chapters (12)";
    }
    void savedSessionValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        // The good session. Every value passes the checks, and the group file has test 1 with
        // chapters 3 and 8.
        QList<QPair<QString, QString>> params{
            {"GroupID", "7"},    {"AirID", "0"},     {"AirType", "0"},      {"AirName", "N123"},
            {"TestID", "1"},     {"Chapters", "3|8"}, {"chkWhich", "1,1,1,0"}, {"optAsk", "0"},
            {"optOrder", "0"},   {"optA", "2"},      {"cboDuration", "5"},  {"optImportant", "0"},
            {"txtSearch", ""},   {"QuestionID", "2"}, {"QASetting", "REVERSED"}, {"FontSize", "-2"},
            {"RandomNumber", "2|1"}};
        // Only the row under test is replaced. A value of "-" marks it for removal on the next
        // line, so a row can test a missing value.
        for (auto& param : params) {
            if (param.first == name)
                param.second = value;
        }
        params.removeIf([](const QPair<QString, QString>& p) { return p.second == "-"; });
        wn::SessionStore store(newUserData());
        save(store, params);
        QVERIFY(store.OpenSessionForRead());
        // The session read from the store is checked against a freshly built group file. An empty
        // string means it can be resumed; otherwise the expected reason must appear somewhere in
        // the text.
        const QString problem = wn::SavedSessionProblem(store, groupFile());
        if (reason.isEmpty())
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.contains(reason), qPrintable(problem));
    }
};

// The generated moc file is included right after, because SessionStoreTest declares Q_OBJECT
// inside this .cpp file.
WN_TEST_MAIN(SessionStoreTest)
#include "test_session_store.moc"
