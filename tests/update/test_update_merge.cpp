// Merging an update database into a group file, and the checks a downloaded database
// passes before it is merged.
#include "store/group_files.h"
#include "update/downloaded_database.h"
#include "update/group_merge.h"
#include "update_fixture.h"

#include <csignal>

#include <sys/resource.h>

using namespace wn;
using namespace wn::test;

// Each test slot builds a fresh group file and, where it needs one, an update file in the same
// scratch folder. It writes the update inside its own braces so that handle's lifetime ends before
// the merge. It then reads the group back with plain SQL, or with RowDump snapshots taken before
// and after.
class UpdateMergeTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

    // Scratch folder made anew by init for every test, so files from one test never reach the
    // next.
    QString folder_;
    // Path of the group file that every merge writes into.
    QString group_;
    // Path of the update file, fixed per test. A test that writes a second update removes the
    // first one beforehand.
    QString update_;

    // Opens the group protected and merges the update into it. If the group cannot be opened it
    // returns false and leaves error untouched. When the caller passes no error, a local
    // MergeError is handed over instead, so GroupMerge always gets somewhere to report.
    bool merge(MergeError* error = nullptr)
    {
        DatabasePtr db = OpenProtected(group_);
        if (!db)
            return false;
        MergeError ignored;
        return GroupMerge(*db).Merge(update_, error ? error : &ignored);
    }

private slots:
    void init()
    {
        folder_ = NewScratchFolder(QStringLiteral("merge"));
        group_ = folder_ + QStringLiteral("/Group.dat");
        update_ = folder_ + QStringLiteral("/Updates.mdb");
        // Group 7 released 1/1/2026. Most updates below are group 7 dated 2/1/2026 or 3/1/2026, so
        // they count as newer.
        QVERIFY(MakeGroupFile(group_, true, 7, QStringLiteral("1/1/2026")));
        // As the program leaves a group file once it was chosen: with the marks indexes, which
        // every merge must keep up to date.
        DatabasePtr db = OpenProtected(group_);
        QVERIFY(db && AddCardMarkIndexes(*db));
    }

    // The update carries card 2 with new text and zeroed marks, plus a new card 50 with marks set.
    // The text must win, the group's own marks must stay, and the new card must arrive with no
    // marks at all.
    void changedCardKeepsMarksAndNewCardArrives()
    {
        {
            DatabasePtr db = OpenProtected(group_);
            // Marks as a user would set them in the group, which the update's 0, 0 must not
            // overwrite.
            QVERIFY(Exec(*db, QStringLiteral("UPDATE questions SET Difficulty = 2, isFlagged = 1 WHERE QuestionID = 2")));
        }
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(upd);
            // The publisher's copy of a card never carries marks; a stray value must not win.
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions VALUES (2, 1, 'Q2 new', 'A2 new', 0, 0), "
                                              "(50, 2, 'Q50', 'A50', 1, 1)")));
            // Card 2 gets a single link to test 2, replacing whatever links it had in the group.
            // Card 50 gets its first link.
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, "
                                              "isImportant) VALUES (2, 2, 1, 20, 1), (50, 1, 2, 30, 0)")));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO chapters VALUES (2, 'Two renamed', 20)")));
        }
        // A merge that fails here would leave every check below comparing against the unchanged
        // group.
        QVERIFY(merge());

        DatabasePtr db = OpenProtected(group_);
        QCOMPARE(Scalar(*db, "SELECT QuestionText || '/' || AnswerText FROM questions WHERE QuestionID = 2").toString(),
                 QStringLiteral("Q2 new/A2 new"));
        // Still 2,1, not the update's 0,0, so marks are kept on a card the update changed.
        QCOMPARE(Scalar(*db, "SELECT Difficulty || ',' || isFlagged FROM questions WHERE QuestionID = 2").toString(),
                 QStringLiteral("2,1"));
        // The update gave card 50 the marks 1, 1, yet the merged row has NULL in both columns.
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM questions WHERE QuestionID = 50 AND QuestionText = 'Q50' "
                             "AND Difficulty IS NULL AND isFlagged IS NULL").toInt(), 1);
        QCOMPARE(Scalar(*db, "SELECT ChapterName FROM chapters WHERE ChapterID = 2").toString(), QStringLiteral("Two renamed"));
        // Card 2's test links are now exactly the update's; other cards' links are untouched.
        QCOMPARE(Scalar(*db, "SELECT group_concat(TestID || ':' || isImportant) FROM questionstests WHERE QuestionID = 2").toString(),
                 QStringLiteral("2:1"));
        // Card 3 was not in the update, so both of its links in the group survive.
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM questionstests WHERE QuestionID = 3").toInt(), 2);
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM questionstests WHERE QuestionID = 50").toInt(), 1);
        // The merge also carries the update's release date into the group's settings.
        QCOMPARE(Scalar(*db, "SELECT SValue FROM tblSettings WHERE SName = 'DateOfRelease'").toString(), QStringLiteral("2/1/2026"));
        // The group's 4 cards plus the new card 50. Card 2 was changed in place, not added a
        // second time.
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM questions").toInt(), 5);
    }

    // The update has a column the group lacks. The merge adds it to the group and fills it for the
    // cards the update carries, while the other cards keep NULL.
    void newColumnIsAddedAndFilled()
    {
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(Exec(*upd, QStringLiteral("ALTER TABLE questions ADD COLUMN Reference VARCHAR(80)")));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions VALUES (1, 1, 'Q1', 'A1', NULL, NULL, 'POH 4-2'), "
                                              "(60, 1, 'Q60', 'A60', NULL, NULL, 'AIM 7-1')")));
        }
        QVERIFY(merge());
        DatabasePtr db = OpenProtected(group_);
        QVERIFY(db->columnNames(QStringLiteral("questions")).contains(QStringLiteral("Reference")));
        QString type;
        // Column 1 of table_info is the column name and column 2 its declared type. The type is
        // checked here because the update declared VARCHAR(80) and the group must end up with
        // TEXT.
        Statement info(*db, QStringLiteral("PRAGMA table_info(questions)"));
        while (info.next()) {
            if (info.text(1) == QLatin1String("Reference"))
                type = info.text(2);
        }
        QCOMPARE(type, QStringLiteral("TEXT"));
        // Cards 2 to 4 were not in the update and show '-' for a NULL Reference. Cards 1 and 60
        // carry the update's values.
        QCOMPARE(Scalar(*db, "SELECT group_concat(QuestionID || '=' || IFNULL(Reference, '-')) FROM "
                             "(SELECT * FROM questions ORDER BY QuestionID)").toString(),
                 QStringLiteral("1=POH 4-2,2=-,3=-,4=-,60=AIM 7-1"));
    }

    void updateBringsCardSourcesIntoAnOldFile()
    {
        {
            // As the pack tool writes it today: the current layout, with the sources column.
            DatabasePtr upd = CreateDatabaseFile(update_, false);
            QVERIFY(upd && CreateUpdateSchema(*upd));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO tblSettings VALUES ('GroupID', '7'), ('DateOfRelease', '2/1/2026')")));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText, "
                                              "Reference) VALUES (1, 1, 'Q1', 'A1', '14 CFR 91.3(a)'), "
                                              "(2, 1, 'Q2', 'A2', NULL)")));
        }
        // Before the merge the group has no Reference column, so the merge itself must add it.
        QVERIFY(!Scalar(group_, "SELECT group_concat(name) FROM pragma_table_info('questions')")
                     .toString()
                     .contains(QStringLiteral("Reference")));
        QVERIFY(merge());
        // Card 2 came with a NULL Reference and shows '-', the same as cards 3 and 4, which the
        // update did not carry.
        QCOMPARE(Scalar(group_, "SELECT group_concat(QuestionID || '=' || IFNULL(Reference, '-')) FROM "
                                "(SELECT * FROM questions ORDER BY QuestionID)").toString(),
                 QStringLiteral("1=14 CFR 91.3(a),2=-,3=-,4=-"));

        // A later update written without the column changes the text and keeps the sources.
        QVERIFY(QFile::remove(update_));
        {
            // Six values, with no Reference, in the older layout that MakeUpdateFile writes.
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("3/1/2026"));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions VALUES (1, 1, 'Q1 new', 'A1 new', NULL, NULL)")));
        }
        QVERIFY(merge());
        // The text is replaced while the Reference from the first merge stays, although this
        // update has no such column.
        QCOMPARE(Scalar(group_, "SELECT AnswerText || ' / ' || Reference FROM questions WHERE QuestionID = 1").toString(),
                 QStringLiteral("A1 new / 14 CFR 91.3(a)"));
    }

    // Only cards 3 and 4 are named, yet no card remains. The group's other cards therefore go with
    // chapter 1, and every test link and term link of the removed cards goes too. The NULL and
    // empty ids remove nothing, and the 2 tests stay.
    void deletionsTakeChaptersThenCardsWithTheirLinks()
    {
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO tblDeleted VALUES ('questions', 4), ('chapters', 1), "
                                              "('questions', 3), ('questions', NULL), ('questions', '')")));
        }
        QVERIFY(merge());
        DatabasePtr db = OpenProtected(group_);
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM chapters").toInt(), 1);
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM questions").toInt(), 0);
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM questionstests").toInt(), 0);
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM QuestionsTerms").toInt(), 0);
        QCOMPARE(Scalar(*db, "SELECT count(*) FROM tests").toInt(), 2);
    }

    // tblDeleted rows whose id is NULL or empty must delete no row of any table.
    void emptyIdListDeletesNothing()
    {
        // RowDump gives one string per row, prefixed with its table name, as the filter below
        // relies on.
        const QStringList before = RowDump(group_);
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO tblDeleted VALUES ('questions', NULL), ('chapters', '')")));
        }
        QVERIFY(merge());
        // Only the settings (the new release date) differ.
        const auto withoutSettings = [](QStringList rows) {
            // The release date always changes on a merge, so settings rows are dropped from both
            // dumps before they are compared.
            rows.removeIf([](const QString& row) { return row.startsWith(QLatin1String("tblSettings:")); });
            return rows;
        };
        QCOMPARE(withoutSettings(RowDump(group_)), withoutSettings(before));
    }

    // Updates that would damage the group: refused before any change, with the reason.
    void unusableUpdatesAreRefused_data()
    {
        QTest::addColumn<QString>("statement"); // run on an update dated 2/1/2026 with one new card
        QTest::addColumn<QString>("reason");    // "" for an update that is merged
        QTest::newRow("U38 no release date") << "DELETE FROM tblSettings WHERE SName = 'DateOfRelease'"
                                             << "no release date (DateOfRelease)";
        QTest::newRow("U38 empty release date") << "UPDATE tblSettings SET SValue = ' ' WHERE SName = 'DateOfRelease'"
                                                << "no release date (DateOfRelease)";
        QTest::newRow("release date that is no date")
            << "UPDATE tblSettings SET SValue = 'soon' WHERE SName = 'DateOfRelease'" << "\"soon\" is not a date";
        QTest::newRow("same release as the group")
            << "UPDATE tblSettings SET SValue = '1/1/2026' WHERE SName = 'DateOfRelease'"
            << "release date 1/1/2026 is not newer than the group's (1/1/2026)";
        QTest::newRow("older release than the group")
            << "UPDATE tblSettings SET SValue = '12/1/2025 11:00:00 PM' WHERE SName = 'DateOfRelease'"
            << "not newer than the group's";
        QTest::newRow("no settings at all") << "DROP TABLE tblSettings" << "no release date";
        QTest::newRow("U39 card without QuestionID")
            << "DROP TABLE questions; CREATE TABLE questions (QuestionID INTEGER, ChapterID INTEGER, QuestionText TEXT, "
               "AnswerText TEXT, Difficulty INTEGER, isFlagged INTEGER); "
               "INSERT INTO questions VALUES (51, 1, 'ok', 'ok', NULL, NULL), (NULL, 1, 'junk', 'junk', NULL, NULL)"
            << "1 of the update's questions rows has no QuestionID";
        QTest::newRow("chapter with a blank id")
            << "DROP TABLE chapters; CREATE TABLE chapters (ChapterID TEXT, ChapterName TEXT, SortBy INTEGER); "
               "INSERT INTO chapters VALUES ('', 'x', 1), (' ', 'y', 2)"
            << "2 of the update's chapters rows have no ChapterID";
        QTest::newRow("definition without its term") << "INSERT INTO Definitions (TermID, Definition) VALUES (NULL, 'x')"
                                                      << "Definitions rows has no TermID";
        QTest::newRow("test link without its card")
            << "INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) VALUES (NULL, 1, 1, 1, 0)"
            << "questionstests rows has no QuestionID";
        QTest::newRow("test link without its test")
            << "INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) VALUES (50, NULL, 1, 1, 0)"
            << "questionstests rows has no TestID";
        QTest::newRow("term link without its card") << "INSERT INTO QuestionsTerms (QuestionID, TermID, Term) VALUES (NULL, 1, 'x')"
                                                    << "QuestionsTerms rows has no QuestionID";
        // The GROUP: prefix sends the statement to the group instead of the update. Its empty
        // reason means this merge is expected to succeed.
        QTest::newRow("group without a release date takes a dated update") << "GROUP:DELETE FROM tblSettings WHERE "
                                                                               "SName = 'DateOfRelease'"
                                                                            << "";
    }
    void unusableUpdatesAreRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QString, reason);
        // The prefix is 6 characters long. The statement is cleared so nothing more runs on the
        // update.
        if (statement.startsWith(QLatin1String("GROUP:"))) {
            DatabasePtr db = OpenProtected(group_);
            QVERIFY(Exec(*db, statement.mid(6)));
            statement.clear();
        }
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(upd);
            // Every case adds card 50, so a merge that should have been refused would show up as a
            // changed group.
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions VALUES (50, 2, 'Q50', 'A50', NULL, NULL)")));
            if (!statement.isEmpty())
                QVERIFY(Exec(*upd, statement));
        }
        const QStringList before = RowDump(group_);
        MergeError error;
        // The merge succeeds exactly when the case expects no reason.
        QCOMPARE(merge(&error), reason.isEmpty());
        if (reason.isEmpty()) {
            QCOMPARE(Scalar(group_, "SELECT SValue FROM tblSettings WHERE SName = 'DateOfRelease'").toString(),
                     QStringLiteral("2/1/2026"));
            QCOMPARE(Scalar(group_, "SELECT count(*) FROM questions WHERE QuestionID = 50").toInt(), 1);
            return;
        }
        // A refusal must be flagged as such and name its reason. It must also leave every row of
        // the group as it was, which RowDump shows.
        QVERIFY(error.refused);
        QVERIFY2(error.description.contains(reason), qPrintable(error.description));
        QCOMPARE(RowDump(group_), before);
    }

    // The update's questionstests has no isImportant column and has an ID column. Only the columns
    // both files share are copied, so card 1's new link has isImportant NULL.
    void subTablesUseTheColumnsBothFilesHave()
    {
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(Exec(*upd, QStringLiteral("DROP TABLE questionstests")));
            QVERIFY(Exec(*upd, QStringLiteral("CREATE TABLE questionstests (ID INTEGER PRIMARY KEY, QuestionID INTEGER, "
                                              "TestID INTEGER, LinkChapter INTEGER, SortBy INTEGER)")));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions VALUES (1, 1, 'Q1b', 'A1b', NULL, NULL)")));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy) "
                                              "VALUES (1, 2, 1, 10)")));
        }
        QVERIFY(merge());
        // Test 2 from the update, with isImportant left NULL because the update had no value for
        // it.
        QCOMPARE(Scalar(group_, "SELECT TestID || ':' || IFNULL(isImportant, 'null') FROM questionstests WHERE QuestionID = 1")
                     .toString(),
                 QStringLiteral("2:null"));
    }

    // Any statement that fails takes every earlier one of the merge back with it.
    void failureHalfwayLeavesTheFileAsItWas_data()
    {
        // The data inside the update that makes the merge fail partway.
        QTest::addColumn<QString>("breakage");
        // Name of the merge step that must be reported as failing.
        QTest::addColumn<QString>("procedure");
        QTest::newRow("card id that is no number")
            << "DROP TABLE questions; CREATE TABLE questions (QuestionID INTEGER, ChapterID INTEGER, QuestionText TEXT, "
               "AnswerText TEXT, Difficulty INTEGER, isFlagged INTEGER); "
               "INSERT INTO questions VALUES ('abc', 1, 'x', 'y', NULL, NULL)"
                                                   << "MergeTable";
        // The declared type is text that cannot stand as a column type, so the failure comes at
        // the step that adds new columns.
        QTest::newRow("column type that is no type")
            << "ALTER TABLE tests ADD COLUMN Odd \"INT) ; DROP TABLE questions; --\"" << "AddNewFields";
        // images with no key column fails in MergeTable.
        QTest::newRow("update table without its key")
            << "DROP TABLE images; CREATE TABLE images (Name TEXT); INSERT INTO images VALUES ('x')" << "MergeTable";
    }
    void failureHalfwayLeavesTheFileAsItWas()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, procedure);
        // Both the row dump and the raw bytes are kept. After this kind of failure the file must
        // be identical byte for byte.
        const QStringList before = RowDump(group_);
        QFile original(group_);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("3/1/2026"));
            // Earlier steps of the plan have work to do before the failure.
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO textconst VALUES (1, 'isHELICOPTER', 'true', 7)")));
            // Chapter 1 changed and chapter 9 added. Together with the textconst row and the
            // deletion of card 1, this is work already done when the breakage is reached.
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO chapters VALUES (1, 'Changed', 5), (9, 'New', 90)")));
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO tblDeleted VALUES ('questions', 1)")));
            QVERIFY(Exec(*upd, breakage));
        }
        MergeError error;
        // The merge fails, reports which step failed and a description, and the checks below show
        // that none of the earlier work remains.
        QVERIFY(!merge(&error));
        QCOMPARE(error.procedure, procedure);
        QVERIFY(!error.description.isEmpty());
        QCOMPARE(RowDump(group_), before);
        QFile after(group_);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // A disk that fills up while the merge writes: made real for this process by a file-size
    // limit just above the group file's size.
    void fullDiskLeavesTheFileAsItWas()
    {
        const QStringList before = RowDump(group_);
        // The file-size limit below is set from this size: the group may grow by only 8192 bytes.
        const qint64 size = QFileInfo(group_).size();
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("3/1/2026"));
            Statement card(*upd, QStringLiteral("INSERT INTO questions VALUES (?, 1, ?, 'answer', NULL, NULL)"));
            // 300 cards of 2000 characters each, about 600,000 characters, far more than the 8192
            // bytes of room.
            for (int id = 100; id < 400; ++id) {
                QVERIFY(card.bind(1, id).bind(2, QString(2000, QLatin1Char('q'))).exec());
                card.reset();
            }
        }
        // The current limits are read first so they can be put back after the merge.
        struct rlimit limits {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limits), 0);
        const struct rlimit unlimited = limits;
        limits.rlim_cur = rlim_t(size + 8192);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process. The merge then sees a failed write.
        auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limits), 0);
        MergeError error;
        const bool merged = merge(&error);
        // The limit and the handler are put back before any QVERIFY. A failing QVERIFY returns
        // early and would otherwise leave the limit in place for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!merged);
        QVERIFY(!error.description.isEmpty());
        // Schema and every row as before. (The bytes differ: pages written and then rolled
        // back are encrypted again with fresh salts.)
        QCOMPARE(RowDump(group_), before);
        // With the limit lifted, the same update file merges, so the failed attempt left the group
        // usable.
        QVERIFY(merge()); // and the same update goes in once there is room again
    }

    void downloadedDatabaseCheck_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("plain update") << "" << true << "";
        // Each refused case expects its reason text to quote the thing at fault: the object kind,
        // the table name, the id or the column name.
        QTest::newRow("view") << "CREATE VIEW v AS SELECT * FROM questions" << false << "view";
        QTest::newRow("trigger") << "CREATE TRIGGER t AFTER INSERT ON tests BEGIN DELETE FROM questions; END" << false
                                 << "trigger";
        QTest::newRow("foreign table in tblDeleted") << "INSERT INTO tblDeleted VALUES ('sqlite_master', 1)" << false
                                                     << "sqlite_master";
        QTest::newRow("table without id in tblDeleted") << "INSERT INTO tblDeleted VALUES ('tblSettings', 1)" << false
                                                        << "tblSettings";
        // A tblDeleted id must be a whole number. Text like this and decimals such as 1.5 are
        // refused, while a NULL id is accepted.
        QTest::newRow("id that is no number") << "INSERT INTO tblDeleted VALUES ('questions', '1) OR (1=1')" << false
                                              << "1=1";
        QTest::newRow("decimal id") << "INSERT INTO tblDeleted VALUES ('questions', '1.5')" << false << "1.5";
        // The update says group 8 while the check expects 7.
        QTest::newRow("other group") << "UPDATE tblSettings SET SValue = '8' WHERE SName = 'GroupID'" << false << "8";
        QTest::newRow("odd column name") << "ALTER TABLE tests ADD COLUMN \"a]b\" TEXT" << false << "a]b";
        QTest::newRow("empty id is fine") << "INSERT INTO tblDeleted VALUES ('questions', NULL)" << true << "";
    }
    void downloadedDatabaseCheck()
    {
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);
        {
            DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
            QVERIFY(upd);
            if (!statement.isEmpty())
                QVERIFY(Exec(*upd, statement));
        }
        // false and 7 ask for an unprotected update belonging to group 7. The message is read
        // whether or not the check passes.
        const Status checked = CheckDownloadedDatabase(update_, false, 7);
        const QString why = checked.message();
        QCOMPARE(checked.ok(), accepted);
        if (!accepted)
            QVERIFY2(why.contains(reason), qPrintable(why));
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Only -2 is acted on: it builds a real update and keeps its first half. The other values
        // just write the given bytes.
        QTest::addColumn<int>("cutTo");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("error page") << QByteArray("<HTML><TITLE>ERROR</TITLE></HTML>") << -1;
        QTest::newRow("cut in half") << QByteArray() << -2;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cutTo);
        if (cutTo == -2) {
            {
                DatabasePtr upd = MakeUpdateFile(update_, 7, QStringLiteral("2/1/2026"));
                // 200 cards of 400 characters, about 80,000 characters, so cutting the file in
                // half cuts off much of the card data.
                for (int i = 0; i < 200; ++i) {
                    Statement s(*upd, QStringLiteral("INSERT INTO questions VALUES (?, 1, ?, 'a', NULL, NULL)"));
                    s.bind(1, i + 1).bind(2, QString(400, QLatin1Char('q')));
                    QVERIFY(s.exec());
                }
            }
            QFile file(update_);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Half the file's size, rounded down.
            bytes = file.read(file.size() / 2);
        }
        QFile file(update_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const Status checked = CheckDownloadedDatabase(update_, false, 7);
        // A damaged file must fail the check with a message.
        QVERIFY(!checked);
        QVERIFY(!checked.message().isEmpty());
        // The check leaves the file at the length that was written.
        QCOMPARE(QFile(update_).size(), qint64(bytes.size()));
    }

    // A protected download passes only when its group id is the one asked for. It also fails when
    // an unprotected file is asked for.
    void protectedGroupDownloadNeedsTheRightGroup()
    {
        const QString download = folder_ + QStringLiteral("/download.dat");
        QVERIFY(MakeGroupFile(download, true, 9, QStringLiteral("1/1/2026")));
        QVERIFY(CheckDownloadedDatabase(download, true, 9));
        QVERIFY(!CheckDownloadedDatabase(download, true, 10));
        // An unprotected file is not what an install asks for.
        QVERIFY(!CheckDownloadedDatabase(download, false, 9));
    }
};

WN_TEST_MAIN(UpdateMergeTest)
#include "test_update_merge.moc"
