/*
 * Opens each packaged demo group and checks that it is stored protected, opens only with the
 * password, and names its group, its helicopter flag and all three demo groups. It then requires
 * minimum counts of tests, chapters, answered cards, choice cards, terms and definitions, plus a
 * card in more than one test and an important one. Every picture placeholder in a card must name
 * an existing image, and enough cards must show one. Last come the screen pictures of the group
 * and the two year-image position constants.
 */
#include "store/database_ops.h"
#include "support/test_environment.h"

#include <QFile>
#include <QRegularExpression>

namespace {

qint64 number(wn::Database& db, const QString& sql)
{
    wn::Statement s(db, sql);
    // Reads the first column of the first row; -1 means the query gave no row.
    return s.next() ? s.integer(0) : -1;
}

QString text(wn::Database& db, const QString& sql)
{
    wn::Statement s(db, sql);
    return s.next() ? s.text(0) : QString();
}

} // namespace

class DemoContentTest : public QObject
{
    Q_OBJECT
private slots:
    void groups_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("groupId");
        QTest::addColumn<bool>("helicopter");
        QTest::addColumn<int>("minCards");
        QTest::addColumn<int>("minChapters");
        QTest::addColumn<int>("minChoiceCards");
        QTest::addColumn<int>("minPictureCards");
        // Columns give the file, its group id, the helicopter flag and the minimum counts; the
        // third group is read from the server folder, as it is installed later.
        QTest::newRow("aeroplane") << QString(DEMO_GROUPS "/Demo Trainer SEP.dat") << 101 << false << 250 << 10 << 30 << 3;
        QTest::newRow("helicopter") << QString(DEMO_GROUPS "/Demo Helicopter.dat") << 102 << true << 180 << 10 << 30 << 3;
        QTest::newRow("to install later") << QString(DEMO_SERVER "/Demo Twin MEP.dat") << 103 << false << 80 << 4 << 30 << 2;
    }
    void groups()
    {
        QFETCH(QString, path);
        QFETCH(int, groupId);
        QFETCH(bool, helicopter);
        QFETCH(int, minCards);
        QFETCH(int, minChapters);
        QFETCH(int, minChoiceCards);
        QFETCH(int, minPictureCards);

        QFile raw(path);
        QVERIFY2(raw.open(QIODevice::ReadOnly), qPrintable(path));
        // A plain SQLite database opens with the text "SQLite format 3", so its absence shows the
        // file is not stored in the open form.
        QVERIFY(!raw.read(16).startsWith("SQLite format 3")); // protected
        raw.close();
        bool usedPassword = false;
        wn::DatabasePtr db = wn::OpenDatabase(path, &usedPassword, "m72948205");
        QVERIFY(db);
        // The flag shows the password was needed, not just accepted.
        QVERIFY(usedPassword);

        QCOMPARE(text(*db, "SELECT SValue FROM tblSettings WHERE SName='GroupID'"), QString::number(groupId));
        QVERIFY(!text(*db, "SELECT SValue FROM tblSettings WHERE SName='DateOfRelease'").isEmpty());
        QVERIFY(!text(*db, "SELECT SValue FROM tblSettings WHERE SName='AvailableGroups'").isEmpty());
        // Every file lists all three demo groups, the later one included.
        QCOMPARE(number(*db, "SELECT count(*) FROM Groups WHERE GroupID IN (101, 102, 103)"), 3);
        if (helicopter) {
            const QString code = text(*db, QString("SELECT GroupAbbr FROM Groups WHERE GroupID=%1").arg(groupId));
            QVERIFY(QStringList({"OHI", "OHP", "OHC", "OHF", "OHA"}).contains(code));
            // The backslash escape makes each % inside the tags literal, so the patterns match the
            // direction tags themselves; at least one card must use one.
            QVERIFY(number(*db, "SELECT count(*) FROM questions WHERE QuestionText LIKE '%\\%LEFT\\%%' ESCAPE '\\' "
                                "OR AnswerText LIKE '%\\%LEFT\\%%' ESCAPE '\\' "
                                "OR QuestionText LIKE '%\\%CLOCKWISE\\%%' ESCAPE '\\' "
                                "OR AnswerText LIKE '%\\%CLOCKWISE\\%%' ESCAPE '\\' "
                                "OR AnswerText LIKE '%\\%COUNTERCLOCKWISE\\%%' ESCAPE '\\'") > 0);
        }
        QCOMPARE(text(*db, "SELECT ConstValue FROM textconst WHERE ConstName='isHELICOPTER'"),
                 helicopter ? QString("true") : QString("false"));

        // An FAA oral test, an EASA oral test and a review subset; none holds (nearly) all cards.
        QVERIFY(number(*db, "SELECT count(*) FROM tests") >= 3);
        QVERIFY(number(*db, "SELECT count(*) FROM chapters") >= minChapters);
        QVERIFY(number(*db, "SELECT count(*) FROM questions WHERE AnswerText <> ''") >= minCards);
        QVERIFY(number(*db, "SELECT count(*) FROM questions WHERE QuestionText LIKE '%<!--MULTIPLECHOICE-->%'") >=
                minChoiceCards);
        // At least one card must sit in more than one test.
        QVERIFY(number(*db, "SELECT count(*) FROM (SELECT QuestionID FROM questionstests GROUP BY QuestionID "
                            "HAVING count(DISTINCT TestID) > 1)") > 0);
        QVERIFY(number(*db, "SELECT count(*) FROM questionstests WHERE isImportant <> 0") > 0);
        QVERIFY(number(*db, "SELECT count(*) FROM QuestionsTerms") >= 10);
        QVERIFY(number(*db, "SELECT count(*) FROM Definitions") >= 5);
        QVERIFY(number(*db, "SELECT count(*) FROM questions WHERE QuestionText LIKE '%definitionlink%'") > 0);

        // every card picture a card places is in the file, and enough cards show one
        int pictureCards = 0;
        wn::Statement cards(*db, "SELECT QuestionText || AnswerText FROM questions");
        // Built once for every row; each placeholder's number must match exactly one image row,
        // and a card counts once however many placeholders it has.
        static const QRegularExpression placeholder("\\{\\{IMAGE(\\d+)\\}\\}");
        while (cards.next()) {
            const QString both = cards.text(0);
            bool has = false;
            for (auto it = placeholder.globalMatch(both); it.hasNext();) {
                const auto m = it.next();
                QCOMPARE(number(*db, "SELECT count(*) FROM images WHERE ID=" + m.captured(1)), 1);
                has = true;
            }
            pictureCards += has ? 1 : 0;
        }
        QVERIFY2(pictureCards >= minPictureCards, qPrintable(QString::number(pictureCards)));

        // the pictures of the screens
        for (const char* screen : {"mainmenu", "MAINMENUYEAR", "settingsname"})
            QVERIFY2(number(*db, QString("SELECT count(*) FROM images WHERE PicType=2 AND Desc='%1' AND GroupID=%2")
                                     .arg(screen)
                                     .arg(groupId)) == 1,
                     screen);
        // Both year-image position constants must be present.
        QVERIFY(number(*db, "SELECT count(*) FROM textconst WHERE ConstName IN ('YEAR_IMAGE_TOP','YEAR_IMAGE_LEFT')") == 2);
    }
};

WN_TEST_MAIN(DemoContentTest)
#include "test_demo_content.moc"
