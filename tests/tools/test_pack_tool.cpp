#include "store/database_ops.h"
#include "support/test_environment.h"
#include "wingnote-pack/group_writer.h"
#include "wingnote-pack/source_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const QString kFixture = QStringLiteral(PACK_FIXTURES "/mini");

// A copy of the fixture to break in one place.
QString copyFixture()
{
    const QString target = wn::test::NewScratchFolder("source");
    for (const QString& sub : {QString(), QStringLiteral("/chapters"), QStringLiteral("/images")}) {
        QDir().mkpath(target + sub);
        const auto names = QDir(kFixture + sub).entryList(QDir::Files);
        for (const QString& name : names)
            QFile::copy(kFixture + sub + "/" + name, target + sub + "/" + name);
    }
    return target;
}

void replaceInFile(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY2(text.contains(from), qPrintable(from));
    text.replace(from, to);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

using PackRun = wn::test::PackToolRun;

PackRun runPack(const QStringList& args)
{
    return wn::test::RunPackTool(args);
}

QVariant scalar(wn::Database& db, const QString& sql)
{
    wn::Statement s(db, sql);
    return s.next() ? s.value(0) : QVariant();
}

} // namespace

class PackToolTest : public QObject
{
    Q_OBJECT
private slots:
    void packsFixtureIntoProtectedGroupFile()
    {
        const QString out = wn::test::NewScratchFolder("out");
        const PackRun run = runPack({"group", kFixture, out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        const QString path = out + "/Mini Trainer.dat";
        QVERIFY(QFile::exists(path));
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));

        bool used = false;
        wn::DatabasePtr db = wn::OpenDatabase(path, &used, "m72948205");
        QVERIFY(db);
        QVERIFY(used);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions").toInt(), 3);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questionstests").toInt(), 4); // card 100 is in both tests
        QCOMPARE(scalar(*db, "SELECT count(*) FROM Groups").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName='GroupID'").toString(), QString("7"));
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName='DateOfRelease'").toString(),
                 QString("10/1/2026 9:30:00 PM"));
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName='AvailableGroups'").toString(), QString("7,8"));
        QCOMPARE(scalar(*db, "SELECT SortBy FROM chapters WHERE ChapterID=10").toInt(), 5);
        QCOMPARE(scalar(*db, "SELECT SortBy FROM chapters WHERE ChapterID=20").toInt(), 20);
        QCOMPARE(scalar(*db, "SELECT isImportant FROM questionstests WHERE QuestionID=100 AND TestID=2").toInt(), 1);
        QCOMPARE(scalar(*db, "SELECT LinkChapter FROM questionstests WHERE QuestionID=200").toInt(), 20);
        QVERIFY(scalar(*db, "SELECT Difficulty FROM questions WHERE QuestionID=100").isNull());
        QVERIFY(!db->columnNames("questions").filter("isFlagged").isEmpty());

        // texts: paragraphs, glossary links, multiple choice
        QCOMPARE(scalar(*db, "SELECT AnswerText FROM questions WHERE QuestionID=100").toString(),
                 QString("The red line.\n<p>A second paragraph."));
        QCOMPARE(scalar(*db, "SELECT QuestionText FROM questions WHERE QuestionID=100").toString(),
                 QString("What is $$$<a class='definitionlink' href='definition:1'>Vne</a>$$$?"));
        QCOMPARE(scalar(*db, "SELECT QuestionText FROM questions WHERE QuestionID=101").toString(),
                 QString("<!--MULTIPLECHOICE-->$$$$$?Which speed does the red line mark?\n{{IMAGE3}}"
                         "$$$$$AVno$$$$$BVne$$$$$CVa$$$$$!B$$$$$XBeyond it, flutter."));
        QCOMPARE(scalar(*db, "SELECT AnswerText FROM questions WHERE QuestionID=101").toString(), QString("Vne"));
        QCOMPARE(scalar(*db, "SELECT Term FROM QuestionsTerms WHERE QuestionID=200").toString(),
                 QString("high density altitude"));
        QCOMPARE(scalar(*db, "SELECT TermID FROM QuestionsTerms WHERE QuestionID=200").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM Definitions").toInt(), 2);

        // pictures and constants
        QCOMPARE(scalar(*db, "SELECT PicType FROM images WHERE ID=50").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT Desc FROM images WHERE ID=50").toString(), QString("mainmenu"));
        QCOMPARE(scalar(*db, "SELECT GroupID FROM images WHERE ID=50").toInt(), 7);
        QCOMPARE(scalar(*db, "SELECT FileName FROM images WHERE ID=3").toString(), QString("dot.svg"));
        QVERIFY(scalar(*db, "SELECT BinImage FROM images WHERE ID=3").toByteArray().startsWith("<svg"));
        QCOMPARE(scalar(*db, "SELECT LastMod FROM images WHERE ID=3").toString(), QString("2026-10-01 21:30:00"));
        QCOMPARE(scalar(*db, "SELECT ConstValue FROM textconst WHERE ConstName='YEAR_IMAGE_TOP' AND GroupID=7").toString(),
                 QString("900"));
        QVERIFY(!wn::TableExists(*db, "tblDeleted"));
    }

    void packsUpdateDatabaseWithoutPassword()
    {
        const QString path = wn::test::NewScratchFolder("update") + "/Updates.mdb";
        const PackRun run = runPack({"update", kFixture, path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        bool used = true;
        wn::DatabasePtr db = wn::OpenDatabase(path, &used, "");
        QVERIFY(db);
        QVERIFY(!used);
        QCOMPARE(scalar(*db, "SELECT TableName || ':' || DelID FROM tblDeleted").toString(), QString("questions:99"));
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions").toInt(), 3);
    }

    void packsEmptyUserDataOnceOnly()
    {
        const QString path = wn::test::NewScratchFolder("userdata") + "/UserData.dat";
        QCOMPARE(runPack({"userdata", path}).exitCode, 0);
        QVERIFY(wn::SessionTablesExist(path));
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const PackRun again = runPack({"userdata", path});
        QVERIFY(again.exitCode != 0);
        QVERIFY(again.stdErr.contains("never replaced"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void keyOpensFileInShellSyntax()
    {
        const PackRun run = runPack({"key"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.stdOut.startsWith("PRAGMA key = \"x'"));
    }

    void brokenSources_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown test") << "chapters/02-performance.txt" << "tests=2" << "tests=9"
                                      << "chapters/02-performance.txt:3: card 200 names test 9";
        QTest::newRow("duplicate card id") << "chapters/02-performance.txt" << "@card 200" << "@card 100"
                                           << "card id 100 is used twice";
        QTest::newRow("missing answer") << "chapters/02-performance.txt" << "@answer\n" << "@answer\n\n@x\n"
                                        << "unknown keyword @x";
        QTest::newRow("choice gap") << "chapters/01-speeds.txt" << "@choice C Va" << "@choice D Va"
                                    << "chapters/01-speeds.txt:19: choice D out of order: expected C";
        QTest::newRow("correct letter not a choice") << "chapters/01-speeds.txt" << "@correct b" << "@correct F"
                                                     << "chapters/01-speeds.txt:20: card 101 needs \"@correct <letter>\"";
        QTest::newRow("unknown glossary term") << "chapters/01-speeds.txt" << "[[Vne]]" << "[[Vmc]]"
                                               << "link [[Vmc]] names a term";
        QTest::newRow("unknown picture") << "chapters/01-speeds.txt" << "{{IMAGE3}}" << "{{IMAGE4}}"
                                         << "places picture 4";
        QTest::newRow("missing picture file") << "group.txt" << "3 | images/dot.svg" << "3 | images/none.svg"
                                              << "group.txt:22: picture images/none.svg cannot be read";
        QTest::newRow("picture outside folder") << "group.txt" << "3 | images/dot.svg" << "3 | /etc/hostname"
                                                << "lies outside the group folder";
        QTest::newRow("bad release date") << "group.txt" << "10/1/2026 9:30:00 PM" << "yesterday"
                                          << "group.txt:6: DateOfRelease \"yesterday\"";
        QTest::newRow("missing group id") << "group.txt" << "GroupID = 7\n" << ""
                                          << "[group] needs GroupID";
        QTest::newRow("text outside block") << "chapters/02-performance.txt" << "@chapter 20 Performance\n"
                                            << "@chapter 20 Performance\nstray words\n"
                                            << "chapters/02-performance.txt:2: text outside @question";
        QTest::newRow("non-numeric card id") << "chapters/02-performance.txt" << "@card 200" << "@card 2x0"
                                             << "a card id must be a whole number";
    }
    void brokenSources()
    {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        const QString source = copyFixture();
        replaceInFile(source + "/" + file, from, to);

        QList<wn::pack::SourceError> errors;
        wn::pack::GroupSource group;
        QVERIFY(!wn::pack::ReadGroupSource(source, group, errors));
        QStringList messages;
        for (const auto& e : errors)
            messages << e.toString();
        QVERIFY2(messages.join("\n").contains(expected), qPrintable(messages.join("\n")));

        // the tool says the same, fails, and writes nothing
        const QString out = wn::test::NewScratchFolder("out");
        const PackRun run = runPack({"group", source, out});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains(expected), qPrintable(run.stdErr));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    }

    void existingOutputSurvivesAFailedPack()
    {
        const QString out = wn::test::NewScratchFolder("keep");
        QCOMPARE(runPack({"group", kFixture, out}).exitCode, 0);
        const QString path = out + "/Mini Trainer.dat";
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        const QString source = copyFixture();
        replaceInFile(source + "/chapters/02-performance.txt", "tests=2", "tests=9");
        QCOMPARE(runPack({"group", source, path}).exitCode, 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void usageErrors()
    {
        QCOMPARE(runPack({}).exitCode, 2);
        QCOMPARE(runPack({"group", kFixture}).exitCode, 2);
        const PackRun missing = runPack({"check", "/no/such/folder"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.stdErr.contains("is not a folder"));
    }

    void updateSinceHoldsOnlyWhatChanged()
    {
        const QString data = wn::test::SourceDir() + QStringLiteral("/data/");
        const QString out = wn::test::NewScratchFolder("since");
        const PackRun run = runPack({"update", "--since", data + "trainer", data + "trainer-v2", out});
        QCOMPARE(run.exitCode, 0);
        // Named after the release it starts from, the name the update server looks for.
        const QString path = out + QStringLiteral("/2026-11-20_100000.mdb");
        QVERIFY2(QFile::exists(path), qPrintable(run.stdOut + run.stdErr));
        wn::DatabasePtr db = wn::Database::open(path, {});
        QVERIFY(db);
        // The ten rewritten cards, the four new ones, and the cards whose place in their
        // chapter moved; never the whole group.
        const int cards = scalar(*db, "SELECT count(*) FROM questions").toInt();
        QVERIFY2(cards >= 14 && cards < 60, qPrintable(QString::number(cards)));
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions WHERE QuestionID IN (10117, 10219, 10415, 10619)").toInt(), 4);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions WHERE QuestionID IN (10216, 10308)").toInt(), 0);
        QCOMPARE(scalar(*db, "SELECT group_concat(TableName || ' ' || DelID) FROM (SELECT * FROM tblDeleted ORDER BY DelID)")
                     .toString(),
                 QStringLiteral("questions 10216,questions 10308"));
        QCOMPARE(scalar(*db, "SELECT count(DISTINCT QuestionID) FROM questionstests").toInt(), cards);
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName = 'DateOfRelease'").toString(),
                 QStringLiteral("02/15/2027 10:00:00 AM"));
        QCOMPARE(scalar(*db, "SELECT count(*) FROM chapters").toInt(), 0);

        // Two different groups, or the releases the wrong way round, give no update.
        QCOMPARE(runPack({"update", "--since", data + "twin", data + "trainer-v2", out + "/x.mdb"}).exitCode, 1);
        QCOMPARE(runPack({"update", "--since", data + "trainer-v2", data + "trainer", out + "/y.mdb"}).exitCode, 1);
        QVERIFY(!QFile::exists(out + "/x.mdb"));
        QVERIFY(!QFile::exists(out + "/y.mdb"));
    }
};

WN_TEST_MAIN(PackToolTest)
#include "test_pack_tool.moc"
