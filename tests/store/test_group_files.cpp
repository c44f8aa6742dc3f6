#include "store/app_context.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "support/test_environment.h"

#include <QFile>
#include <QRegularExpression>

#include <thread>

namespace {

// A protected file with one group and one card, made the only row of the catalog.
QString MakeGroupFile(const QString& folder, const QString& name)
{
    const QString path = folder + "/" + name;
    wn::DatabasePtr db = wn::CreateDatabaseFile(path, true);
    if (!db || !wn::CreateGroupSchema(*db) || !db->exec("INSERT INTO questions (QuestionID, ChapterID, "
                                                        "QuestionText, AnswerText) VALUES (5, 1, 'Q', 'A')"))
        return {};
    return path;
}

wn::TestGroupEntry Row(const QString& id, const QString& path)
{
    wn::TestGroupEntry row;
    row.GroupID = id;
    row.GroupName = "Group " + id;
    row.Installed = "1";
    row.DatabasePath = path;
    return row;
}

} // namespace

class GroupFilesTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<wn::AppContext> context_; // a fresh run per case
    QString folder_;

private slots:
    void init()
    {
        context_ = std::make_unique<wn::AppContext>(wn::test::NewScratchFolder("settings"));
        folder_ = wn::test::NewScratchFolder("groups");
    }
    void cleanup() { context_.reset(); }

    // One way to a current group: its code, the stored index, the aircraft of its row, and the
    // mark columns an older file lacks.
    void selectingTheCurrentGroup()
    {
        const QString older = folder_ + "/Older.dat";
        {
            wn::DatabasePtr db = wn::CreateDatabaseFile(older, true);
            QVERIFY(db);
            QVERIFY(db->exec("CREATE TABLE questions (QuestionID INTEGER PRIMARY KEY, QuestionText TEXT)"));
            QVERIFY(db->exec("CREATE TABLE QuestionsTests (ID INTEGER PRIMARY KEY, QuestionID INTEGER)"));
        }
        wn::GroupFiles& groups = context_->groups;
        groups.catalog.rows = {Row("12", MakeGroupFile(folder_, "A.dat")), Row("31", older)};
        groups.catalog.GroupCodeList = "12:ABC,31:OFI";
        context_->settings.put("Wingnote", "User", "AirID1", "44");
        context_->settings.put("Wingnote", "User", "AirName1", "N31");

        QVERIFY(groups.selectCurrentGroup(1));
        QCOMPARE(groups.catalog.CurrentGroupIndex, 1);
        QCOMPARE(groups.currentGroupId(), 31);
        QCOMPARE(groups.catalog.CurrentGroupCode, QString("OCF")); // the former code, as requests know it
        QCOMPARE(context_->settings.get("Wingnote", "User", "CurrentGroup"), QString("1"));
        QCOMPARE(groups.aircraft.AirID, qint64(44));
        QCOMPARE(groups.aircraft.AirName, QString("N31"));
        wn::DatabasePtr db = wn::OpenProtected(older);
        QVERIFY(db);
        QVERIFY(db->columnNames("questions").contains("Difficulty"));
        QVERIFY(db->columnNames("QuestionsTests").contains("isImportant"));

        // A row the catalog does not have keeps the current one; the aircraft is that row's.
        QVERIFY(groups.selectCurrentGroup(0));
        QVERIFY(groups.selectCurrentGroup(7));
        QCOMPARE(groups.catalog.CurrentGroupIndex, 0);
        QCOMPARE(groups.catalog.CurrentGroupCode, QString("ABC"));
        QCOMPARE(groups.aircraft.AirID, qint64(0));
    }

    // While a SharedReads is held, the reads of the current file on this thread share one
    // connection (following a change of the current group); another thread opens its own, and
    // after the hold every read opens the file as it is then.
    void sharedReadsUseOneConnectionWhileHeld()
    {
        wn::GroupFiles& groups = context_->groups;
        const QString a = MakeGroupFile(folder_, "A.dat");
        const QString b = MakeGroupFile(folder_, "B.dat");
        groups.catalog.rows = {Row("12", a), Row("31", b)};
        QVERIFY(groups.selectCurrentGroup(0));
        {
            const wn::GroupReadConnection first = groups.readConnection();
            const wn::GroupReadConnection second = groups.readConnection();
            QVERIFY(first && second && first.get() != second.get()); // each its own without a hold
        }
        {
            const wn::GroupFiles::SharedReads hold(groups);
            const wn::GroupFiles::SharedReads nested(groups);
            wn::Database* shared = groups.readConnection().get();
            QVERIFY(shared);
            QCOMPARE(shared->path(), a);
            QCOMPARE(groups.readConnection().get(), shared);
            wn::Database* elsewhere = nullptr;
            bool readThere = false;
            std::thread([&] {
                const wn::GroupReadConnection own = groups.readConnection();
                elsewhere = own.get();
                readThere = own && wn::Statement(*own, "SELECT count(*) FROM questions").next();
            }).join();
            QVERIFY(readThere);
            QVERIFY(elsewhere != shared);
            QVERIFY(groups.selectCurrentGroup(1));
            QCOMPARE(groups.readConnection()->path(), b);
        }
        // The file replaced after the hold: the next read sees the new file.
        const QString newer = MakeGroupFile(folder_, "Newer.dat");
        {
            wn::DatabasePtr db = wn::OpenProtected(newer);
            QVERIFY(db && db->exec("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText) "
                                   "VALUES (6, 1, 'Q2', 'A2')"));
        }
        QVERIFY(QFile::remove(b));
        QVERIFY(QFile::rename(newer, b));
        const wn::GroupReadConnection after = groups.readConnection();
        QVERIFY(after);
        wn::Statement count(*after, "SELECT count(*) FROM questions");
        QVERIFY(count.next());
        QCOMPARE(count.integer(0), qint64(2));
    }

    void columnsThatCannotBeAddedAreAFailure()
    {
        const QString broken = folder_ + "/Broken.dat";
        {
            wn::DatabasePtr db = wn::CreateDatabaseFile(broken, true);
            QVERIFY(db && db->exec("CREATE TABLE QuestionsTests (ID INTEGER PRIMARY KEY)"));
        }
        context_->groups.catalog.rows = {Row("9", broken)};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("questions.isFlagged"));
        const wn::Status selected = context_->groups.selectCurrentGroup(0);
        QVERIFY(!selected);
        QCOMPARE(selected.error().code, 3001);
        QVERIFY2(selected.message().contains("questions"), qPrintable(selected.message()));
    }

    // The marks go through the one connection; each write is on disk when it returns.
    void marksOnTheOpenFile()
    {
        wn::GroupFiles& groups = context_->groups;
        const QString path = MakeGroupFile(folder_, "Marks.dat");
        QVERIFY(!groups.readMarks(5));
        QCOMPARE(groups.readMarks(5).message(), QString("the test group's file is not open"));
        QVERIFY(!groups.writeFlag(5, true));

        QVERIFY(groups.openFile(path));
        QVERIFY(groups.writeDifficulty(5, 2));
        QVERIFY(groups.writeFlag(5, true));
        {
            wn::DatabasePtr reader = wn::OpenProtected(path);
            wn::Statement read(*reader, "SELECT Difficulty, isFlagged FROM questions WHERE QuestionID = 5");
            QVERIFY(read.next());
            QCOMPARE(read.integer(0), qint64(2));
            QCOMPARE(read.integer(1), qint64(1));
        }
        const wn::Result<wn::StoredMarks> marks = groups.readMarks(5);
        QVERIFY(marks);
        QCOMPARE(marks->Difficulty, qint64(2));
        QVERIFY(marks->isFlagged);

        const wn::Status missing = groups.writeDifficulty(77, 1);
        QVERIFY(!missing);
        QCOMPARE(missing.message(), QString("card 77 is not in the test group's file"));
        QCOMPARE(groups.readMarks(77).message(), QString("card 77 is not in the test group's file"));

        groups.close();
        QVERIFY(!groups.connection());
        const wn::Result<wn::Database*> none = groups.openFile(folder_ + "/None.dat");
        QVERIFY(!none);
        QVERIFY2(none.message().startsWith("The test group file \"" + folder_ + "/None.dat\" could not be opened ("),
                 qPrintable(none.message()));
    }
};

WN_TEST_MAIN(GroupFilesTest)
#include "test_group_files.moc"
