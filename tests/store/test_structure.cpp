/*
 * Checks the schema helpers from store/database_ops.h against a scratch database that starts with
 * a two-column questions table. The tests cover adding a column (bracketed or differently cased
 * names, repeated calls, and a primary key that moves), creating tables, mapping declared types to
 * SQLite storage types, and finding tables in the schema list. init builds a fresh database file
 * before every test function and cleanup drops the handle, so each function starts from the same
 * two columns. Each call that must fail is also checked for leaving an error text and an untouched
 * table.
 */
#include "store/database_ops.h"
#include "store/schema.h"
#include "support/test_environment.h"

class StructureTest : public QObject
{
    Q_OBJECT
    wn::DatabasePtr db_;

private slots:
    void init()
    {
        // NewScratchFolder hands out a distinct folder on every call, so no test function sees the
        // file of another.
        const QString path = wn::test::NewScratchFolder("structure") + "/g.dat";
        db_ = wn::CreateDatabaseFile(path, true);
        QVERIFY(db_);
        // Both column names are mixed case, which the case-insensitive rows of addField rely on.
        QVERIFY(db_->exec("CREATE TABLE questions (QuestionID INTEGER PRIMARY KEY, QuestionText TEXT)"));
    }
    void cleanup() { db_.reset(); }

    void addField_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("expected");
        const QStringList base{"QuestionID", "QuestionText"};
        // expected lists the columns in table order. A bracketed name is stored without its
        // brackets. A name already present, in any case or bracketing, leaves the list as it was.
        QTest::newRow("new column") << "isFlagged" << (base + QStringList{"isFlagged"});
        QTest::newRow("new column in brackets") << "[Difficulty]" << (base + QStringList{"Difficulty"});
        QTest::newRow("existing, other case") << "questiontext" << base;
        QTest::newRow("existing, bracketed") << "[QUESTIONID]" << base;
    }
    void addField()
    {
        QFETCH(QString, column);
        // The table is named in a different case than it was created with, so the table lookup
        // must ignore case too.
        QVERIFY2(wn::AddField(*db_, "Questions", column, "bit", false), qPrintable(db_->lastError()));
        QTEST(db_->columnNames("questions"), "expected");
        // adding it twice changes nothing
        QVERIFY(wn::AddField(*db_, "QUESTIONS", column, "byte", false));
        // The second call uses yet another case for the table and a different type, and still
        // leaves the columns as the first call left them.
        QTEST(db_->columnNames("questions"), "expected");
    }

    void addFieldPrimaryKeyRebuildsIndex()
    {
        // With makePrimaryKey set, adding Ref creates an index named PrimaryKey. The two inserts
        // that follow show that Ref value 7 can then appear only once.
        QVERIFY(wn::AddField(*db_, "questions", "Ref", "LONG", true));
        QVERIFY(wn::IndexExists(*db_, "questions", "PrimaryKey"));
        QVERIFY(db_->exec("INSERT INTO questions (QuestionID, Ref) VALUES (1, 7)"));
        QVERIFY(!db_->exec("INSERT INTO questions (QuestionID, Ref) VALUES (2, 7)")); // unique now
        // existing column, makePrimaryKey: the index moves to it
        QVERIFY(wn::AddField(*db_, "questions", "[questiontext]", "TEXT(255)", true));
        // Ref 7 is accepted again once the key has moved to QuestionText, so Ref is no longer
        // unique. An index of that name still exists, and it is found with other cases of the
        // table and index names.
        QVERIFY(db_->exec("INSERT INTO questions (QuestionID, Ref) VALUES (3, 7)"));
        QVERIFY(wn::IndexExists(*db_, "Questions", "primarykey"));
    }

    void addFieldRejectsUnsafeNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        // The first two rows put SQL text into the column and type arguments, and the third names
        // a table that does not exist. Each call must fail.
        QTest::newRow("injected column") << "questions" << "x INTEGER); DROP TABLE questions; --" << "bit";
        QTest::newRow("injected type") << "questions" << "x" << "INTEGER); DROP TABLE questions; --";
        QTest::newRow("missing table") << "nosuch" << "x" << "bit";
    }
    void addFieldRejectsUnsafeNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QVERIFY(!wn::AddField(*db_, table, column, type, false));
        QVERIFY(!db_->lastError().isEmpty());
        // The table must still exist with its two original columns, so nothing from a refused call
        // reached the database.
        QVERIFY(wn::TableExists(*db_, "questions"));
        QCOMPARE(db_->columnNames("questions").size(), 2);
    }

    void createTable()
    {
        // The fifth argument names the primary key column. LONG IDENTITY makes ID number itself,
        // which the insert below checks by leaving ID out.
        QVERIFY(wn::CreateTable(*db_, "QuestionsTerms", {"ID", "QuestionID", "TermID", "Term"},
                                {"LONG IDENTITY", "LONG", "LONG", "TEXT(255)"}, "ID"));
        QCOMPARE(db_->columnNames("questionsterms"), QStringList({"ID", "QuestionID", "TermID", "Term"}));
        QVERIFY(db_->exec("INSERT INTO QuestionsTerms (QuestionID, TermID, Term) VALUES (1, 2, 'Vne')"));
        wn::Statement id(*db_, "SELECT ID FROM QuestionsTerms");
        QVERIFY(id.next());
        QCOMPARE(id.integer(0), 1); // identity column numbers itself

        // an existing table is left alone, even with other columns
        QVERIFY(wn::CreateTable(*db_, "questionsterms", {"Other"}, {}, ""));
        QCOMPARE(db_->columnNames("QuestionsTerms").size(), 4);

        // missing types default to short text
        QVERIFY(wn::CreateTable(*db_, "Extra", {"A", "B"}, {"LONG"}, "A"));
        QCOMPARE(db_->columnNames("Extra"), QStringList({"A", "B"}));

        // A table name containing a bracket is refused and leaves an error text.
        QVERIFY(!wn::CreateTable(*db_, "Bad(", {"A"}, {"LONG"}, ""));
        QVERIFY(!db_->lastError().isEmpty());
    }

    void sqlTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // Types written in several dialects collapse onto three SQLite storage types. A type
        // holding characters outside a type spelling, or an empty type, maps to an empty result.
        QTest::newRow("bit") << "bit" << "INTEGER";
        QTest::newRow("byte") << "byte" << "INTEGER";
        QTest::newRow("long identity") << "LONG IDENTITY" << "INTEGER";
        QTest::newRow("text with size") << "TEXT(255)" << "TEXT";
        QTest::newRow("memo") << "MEMO" << "TEXT";
        QTest::newRow("sqlite decl") << "VARCHAR(40)" << "TEXT";
        QTest::newRow("double") << "DOUBLE" << "REAL";
        QTest::newRow("unsafe") << "INT; DROP" << "";
        QTest::newRow("empty") << "" << "";
    }
    void sqlTypes()
    {
        QFETCH(QString, type);
        QTEST(wn::SqlTypeFor(type), "expected");
    }

    void schemaTablesAreFoundInAnyCase()
    {
        // Lookup ignores case, and neither SQLite's own catalogue table nor tblDeleted is found.
        QVERIFY(wn::FindSchemaTable("QUESTIONS"));
        QVERIFY(wn::FindSchemaTable("questionsterms"));
        QVERIFY(!wn::FindSchemaTable("sqlite_master"));
        QVERIFY(!wn::FindSchemaTable("tblDeleted"));
    }
};

// init's scratch folders depend on the scratch root that this main sets up before QApplication
// starts.
WN_TEST_MAIN(StructureTest)
#include "test_structure.moc"
