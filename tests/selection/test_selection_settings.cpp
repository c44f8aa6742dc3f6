// QuizSettings restored from and stored into the real settings store (redirected to a
// temporary folder) and a real saved-session database.
#include "selection/quiz_settings_store.h"
#include "selection/selection_engine.h"
#include "store/app_context.h"
#include "support/test_environment.h"


using Checks = std::array<int, 4>;

namespace {

// The first name carries spaces that firstUse expects to be trimmed. ID 5, the first entry, is the
// test expected whenever the stored key is blank or names an ID not in this list. IDs 9 and 3 are
// the other ones the rows store.
const std::vector<wn::TestEntry> kTests{{5, " Oral Exam "}, {3, "Checkride"}, {9, "Review"}};

} // namespace

class SelectionSettingsTest : public QObject
{
    Q_OBJECT
    wn::AppContext context_; // one run for all cases, as the program has

    // Every QSET key is written under application "Wingnote". An empty value is how init clears a
    // key, since the reader treats it as missing.
    void putQset(const QString& key, const QString& value)
    {
        context_.settings.put("Wingnote", "QSET", key, value);
    }

    // Each call writes to a new UserData.dat in its own scratch folder, so no earlier session can
    // leak in. The session is closed again before ResumingSession is set, so the reader has to
    // open it itself. Cleanup closes it in any case.
    void startSession(const QList<QPair<QString, QString>>& params)
    {
        const QString path = wn::test::NewScratchFolder("session") + "/UserData.dat";
        QVERIFY(wn::EnsureUserDataFile(path));
        context_.sessions.setPath(path);
        QVERIFY(context_.sessions.OpenSessionForWrite());
        for (const auto& [name, value] : params)
            context_.sessions.PutSessionParam(name, value);
        QVERIFY(context_.sessions.CloseSession());
        context_.run.ResumingSession = true;
    }

private slots:
    // The catalog is reset to position 0 with code "TST", so each case reads the key TEST0 unless
    // it moves the position. "TST" is also the code for which resumedSession expects the rotor
    // direction to stay 0.
    void init()
    {
        // The first case sees a store that never held a key; later ones blank what earlier
        // ones stored, which every reader treats like a missing key.
        if (QByteArray(QTest::currentTestFunction()) != "firstUse") {
            for (const char* key : {"TEST0", "TEST1", "TEST2", "WHICH", "ORDER", "ASK", "ANSWERS", "MC", "SECONDS"})
                putQset(key, QString());
        }
        context_.run.ResumingSession = false;
        context_.groups.catalog = wn::TestGroupTable();
        context_.groups.catalog.CurrentGroupIndex = 0;
        context_.groups.catalog.CurrentGroupCode = "TST";
    }
    // Closes any session a case left open and turns resuming off, so the next case reads only
    // section QSET.
    void cleanup()
    {
        context_.sessions.CloseSession();
        context_.run.ResumingSession = false;
    }

    // Expects the defaults on an empty store: boxes {1,1,1,0}, every mode 0, seconds "5", and the
    // first listed test with its name trimmed.
    void firstUse()
    {
        const wn::QuizSettings s = wn::GetUserSettings(context_, kTests);
        QCOMPARE(s.TestID, qint64(5));
        QCOMPARE(s.TestName, QString("Oral Exam"));
        QCOMPARE(s.DifficultyChecks, (Checks{1, 1, 1, 0}));
        QCOMPARE(s.OrderMode, 0);
        QCOMPARE(s.AskMode, 0);
        QCOMPARE(s.AnswerMode, 0);
        QCOMPARE(s.AnswerSeconds, QString("5"));
        QCOMPARE(s.MultipleChoiceMode, 0);
        QCOMPARE(s.RotorDirection, 0);
        QCOMPARE(s.QuestionPool, 0);
        QCOMPARE(s.strSearch, QString());
    }

    // Each row stores some keys of section "QSET" and names the fields it expects.
    void restore_data()
    {
        // Each entry is split at its first '=' into key and value by restore().
        QTest::addColumn<QStringList>("stored"); // "KEY=value"
        QTest::addColumn<Checks>("checks");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("ask");
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("mc");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<qint64>("test");
        QTest::newRow("WHICH 0,1: missing parts default") << QStringList{"WHICH=0,1"} << Checks{0, 1, 1, 0} << 0 << 0
                                                        << 0 << 0 << "5" << qint64(5);
        QTest::newRow("WHICH all four") << QStringList{"WHICH=1,0,0,1"} << Checks{1, 0, 0, 1} << 0 << 0 << 0 << 0
                                        << "5" << qint64(5);
        // Each part outside 0 and 1 takes its box's default from {1,1,1,0}. So 2 becomes 1, -1
        // becomes 1, 0 stays 0, and 7 becomes 0.
        QTest::newRow("WHICH with values a box cannot take")
            << QStringList{"WHICH=2,-1,0,7"} << Checks{1, 1, 0, 0} << 0 << 0 << 0 << 0 << "5" << qint64(5);
        QTest::newRow("ORDER 7 is above the highest option") << QStringList{"ORDER=7"} << Checks{1, 1, 1, 0} << 0
                                                             << 0 << 0 << 0 << "5" << qint64(5);
        QTest::newRow("every option set") << QStringList{"ORDER=1", "ASK=1", "ANSWERS=2", "MC=1", "SECONDS=20"}
                                          << Checks{1, 1, 1, 0} << 1 << 1 << 2 << 1 << "20" << qint64(5);
        QTest::newRow("negative options fall back")
            << QStringList{"ORDER=-1", "ASK=-3", "ANSWERS=-2", "MC=-1"} << Checks{1, 1, 1, 0} << 0 << 0 << 0 << 0
            << "5" << qint64(5);
        // Only a leading number counts and it is rounded: "1.6x" reads as 1.6 and gives 2, "0.6"
        // gives 1, and "abc" has no number and gives 0.
        QTest::newRow("leading numbers and rounding") << QStringList{"ANSWERS=1.6x", "ASK=abc", "ORDER=0.6"}
                                                      << Checks{1, 1, 1, 0} << 1 << 0 << 2 << 0 << "5" << qint64(5);
        // 7 is not among the seconds the reader accepts, so the default "5" comes back.
        QTest::newRow("unknown seconds") << QStringList{"SECONDS=7"} << Checks{1, 1, 1, 0} << 0 << 0 << 0 << 0
                                         << "5" << qint64(5);
        // Only TEST0 is read at catalog position 0. TEST1 is ignored, and 9 is in kTests, so it is
        // kept.
        QTest::newRow("stored test of this catalog position") << QStringList{"TEST0=9", "TEST1=3"}
                                                              << Checks{1, 1, 1, 0} << 0 << 0 << 0 << 0 << "5"
                                                              << qint64(9);
        // 4 is stored but not listed in kTests, so the first listed test, 5, is used.
        QTest::newRow("stored test no longer listed") << QStringList{"TEST0=4"} << Checks{1, 1, 1, 0} << 0 << 0 << 0
                                                      << 0 << "5" << qint64(5);
    }
    void restore()
    {
        QFETCH(QStringList, stored);
        QFETCH(Checks, checks);
        QFETCH(int, order);
        QFETCH(int, ask);
        QFETCH(int, answers);
        QFETCH(int, mc);
        QFETCH(QString, seconds);
        QFETCH(qint64, test);
        for (const QString& pair : stored)
            putQset(pair.section('=', 0, 0), pair.section('=', 1));
        const wn::QuizSettings s = wn::GetUserSettings(context_, kTests);
        QCOMPARE(s.DifficultyChecks, checks);
        QCOMPARE(s.OrderMode, order);
        QCOMPARE(s.AskMode, ask);
        QCOMPARE(s.AnswerMode, answers);
        QCOMPARE(s.MultipleChoiceMode, mc);
        QCOMPARE(s.AnswerSeconds, seconds);
        QCOMPARE(s.TestID, test);
    }

    // The TEST key is suffixed with the catalog position. Position 2 writes TEST2, while position
    // 0 still finds TEST0 blank from init and falls back to 5.
    void testKeyFollowsCatalogPosition()
    {
        context_.groups.catalog.CurrentGroupIndex = 2;
        wn::QuizSettings s = wn::GetUserSettings(context_, kTests);
        s.TestID = 3;
        wn::SaveUserSettings(context_, s);
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "TEST2"), QString("3"));
        context_.groups.catalog.CurrentGroupIndex = 0;
        QCOMPARE(wn::GetUserSettings(context_, kTests).TestID, qint64(5));
        context_.groups.catalog.CurrentGroupIndex = 2;
        QCOMPARE(wn::GetUserSettings(context_, kTests).TestID, qint64(3));
    }

    // Starts from a default-constructed QuizSettings, so only the fields set here differ from
    // their defaults.
    void saveWritesEveryKey()
    {
        wn::QuizSettings s;
        s.TestID = 9;
        s.DifficultyChecks = {0, 1, 1, 1};
        s.OrderMode = 1;
        s.AskMode = 1;
        s.AnswerMode = 2;
        s.AnswerSeconds = "15";
        s.MultipleChoiceMode = 1;
        s.QuestionPool = 1;
        s.strSearch = "not stored";
        wn::SaveUserSettings(context_, s);
        // IMPORTANT is expected as 0 although QuestionPool is 1, and strSearch has no key at all.
        // Neither survives a save, which the read-back below confirms.
        const QStringList expected{"TEST0=9", "WHICH=0,1,1,1", "ORDER=1", "IMPORTANT=0", "MC=1", "ASK=1",
                                   "ANSWERS=2", "SECONDS=15"};
        for (const QString& pair : expected)
            QCOMPARE(context_.settings.get("Wingnote", "QSET", pair.section('=', 0, 0)),
                     pair.section('=', 1));
        // sync() flushes the store to disk before the read-back, as the program would on exit.
        QVERIFY(context_.settings.sync());
        // Read back as a new start of the program would.
        const wn::QuizSettings back = wn::GetUserSettings(context_, kTests);
        QCOMPARE(back.DifficultyChecks, s.DifficultyChecks);
        QCOMPARE(back.AnswerSeconds, QString("15"));
        QCOMPARE(back.QuestionPool, 0);
        QCOMPARE(back.strSearch, QString());
    }

    void resumedSession_data()
    {
        QTest::addColumn<QString>("groupCode");
        QTest::addColumn<int>("rotor");
        // Only the "OHP" group takes optRotorDirection from the session.
        QTest::newRow("helicopter group reads the rotor") << "OHP" << 1;
        QTest::newRow("aeroplane group ignores it") << "TST" << 0;
    }
    void resumedSession()
    {
        QFETCH(QString, groupCode);
        QFETCH(int, rotor);
        context_.groups.catalog.CurrentGroupCode = groupCode;
        // Stored values that the session must win over.
        putQset("WHICH", "0,0,1,0");
        putQset("MC", "1");
        putQset("SECONDS", "30");
        startSession({{"TestID", "3"},
                      {"chkWhich", "1,0,1,1"},
                      {"optOrder", "1"},
                      {"optAsk", "1"},
                      {"optA", "2"},
                      {"cboDuration", "10"},
                      {"txtSearch", "vne"},
                      {"optRotorDirection", "1"}});
        const wn::QuizSettings s = wn::GetUserSettings(context_, kTests);
        QCOMPARE(s.TestID, qint64(3));
        QCOMPARE(s.DifficultyChecks, (Checks{1, 0, 1, 1}));
        QCOMPARE(s.OrderMode, 1);
        QCOMPARE(s.AskMode, 1);
        QCOMPARE(s.AnswerMode, 2);
        QCOMPARE(s.AnswerSeconds, QString("10"));
        // The session has no MC parameter, yet the result is 0 and not the stored 1. A resumed
        // session replaces every field, not just the ones it names.
        QCOMPARE(s.MultipleChoiceMode, 0);
        QCOMPARE(s.strSearch, QString("vne"));
        QCOMPARE(s.RotorDirection, rotor);
    }

    // Marks are stored under application "Wingnote-" plus the group code, in section "Chapters",
    // keyed "Chapter" plus the second field. The bool is stored as "YES" or "NO", and a chapter
    // with no stored mark reads as marked.
    void chapterMarksSharedByGroupCode()
    {
        context_.groups.catalog.CurrentGroupCode = "OHP";
        wn::SaveCheckBoxSettings(context_, {{"Engine", 4, 2, false}, {"Rotor", 6, 1, true}});
        QCOMPARE(context_.settings.get("Wingnote-OHP", "Chapters", "Chapter4"), QString("NO"));
        QCOMPARE(context_.settings.get("Wingnote-OHP", "Chapters", "Chapter6"), QString("YES"));
        QVERIFY(!wn::StoredChapterMark(context_, 4));
        QVERIFY(wn::StoredChapterMark(context_, 6));
        QVERIFY(wn::StoredChapterMark(context_, 8)); // never stored
        // Another group with another code keeps its own marks.
        context_.groups.catalog.CurrentGroupCode = "TST";
        // Chapter4 was stored only for "OHP", so under "TST" it reads as never stored, which means
        // marked.
        QVERIFY(wn::StoredChapterMark(context_, 4));
    }
};

WN_TEST_MAIN(SelectionSettingsTest)
#include "test_selection_settings.moc"
