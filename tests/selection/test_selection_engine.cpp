// The selection run against real protected group files: filters, search, the chapter list,
// MatchList, the kept rows and the failures that must leave the lists as they were.
#include "selection/selection_engine.h"
#include "selection/quiz_settings_store.h"
#include "selection/selection_query.h"
#include "selection/selection_scanner.h"
#include "selection_fixture.h"
#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QSet>
#include <QSignalSpy>

#include <algorithm>

using wn::SelectionEngine;
using wn::SelectionRequest;
using wn::SelectionStatus;

// Drives SelectionEngine over protected group files that SelectionGroup builds fresh for each
// test, and checks the filters, the search, the chapter runs, the resume position and the failure
// paths. init gives each test a new AppContext and an open group holding tests 1 and 2. Each test
// adds chapters and cards, usually closes the group, opens an engine on its path and calls
// GenChapters with a request() it builds. It then reads the outcome back through matchList, rows
// and chapters. The macro on this line lets SelectionEngine::Caching be a QTest data column, so
// filters can run each case both with and without kept rows.
Q_DECLARE_METATYPE(SelectionEngine::Caching)

namespace {

using Checks = std::array<int, 4>;

// Collects the question ids of the current matches in match order. It starts at index 1 because
// entry 0 of matchList is not a match here, and it maps each entry's Row into rows() to reach the
// card.
QList<qint64> matchedIds(const SelectionEngine& engine)
{
    QList<qint64> ids;
    for (std::size_t k = 1; k < engine.matchList().size(); ++k)
        ids << engine.rows()[std::size_t(engine.matchList()[k].Row)].QuestionID;
    return ids;
}

QStringList chapterTexts(const SelectionEngine& engine)
{
    QStringList texts;
    for (const wn::ChapterEntry& chapter : engine.chapters())
        texts << chapter.text();
    return texts;
}

// Builds a request for test 1, so cards filed under test 2 never match. By default the easy, hard
// and neutral classes are checked and the flagged-only check is off.
SelectionRequest request(const Checks& checks = {1, 1, 1, 0}, const QString& search = {}, int pool = 0)
{
    SelectionRequest r;
    r.TestID = 1;
    r.DifficultyChecks = checks;
    r.Search = search;
    r.QuestionPool = pool;
    return r;
}

} // namespace

class SelectionEngineTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<wn::AppContext> context_; // a fresh run per test
    std::unique_ptr<wn::test::SelectionGroup> group_;

    // Adds two tests so that a card can be put in test 2 and shown to be left out of runs for test
    // 1.
    void newGroup()
    {
        group_ = std::make_unique<wn::test::SelectionGroup>(
            context_->groups.catalog, wn::test::NewScratchFolder("group") + "/Fixture.dat");
        QVERIFY(group_->isOpen());
        QVERIFY(group_->addTest(1, "Oral Exam"));
        QVERIFY(group_->addTest(2, "Checkride"));
    }

    // One card per kind of mark, all in chapter 10 of test 1.
    void addMarkedCards()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 10));
        // Going by the expectations in filters: difficulty 1 is easy, 2 is hard, and null or 0 is
        // neutral. 3 falls in none of the classes. flagged feeds the flagged-only check, and
        // important feeds pool 1.
        struct Card { qint64 id; QVariant difficulty; QVariant flagged; bool important; };
        const Card cards[] = {
            {1, 1, 0, true},  {2, 2, 0, false}, {3, {}, {}, false}, {4, 0, 0, true},
            {5, 1, 1, false}, {6, 2, 1, false}, {7, {}, 1, true},   {8, 3, 0, false},
        };
        // Increments before each card so the sort order follows the table order: cards 1..8, then
        // 90, 91 and 92.
        int sort = 0;
        for (const Card& card : cards)
            QVERIFY(group_->addCard(card.id, 10, 1, ++sort, QString("Question %1").arg(card.id), "Answer",
                                    card.difficulty, card.flagged, card.important));
        // Never selected: no answer, an empty answer, another test.
        QVERIFY(group_->addCard(90, 10, 1, ++sort, "No answer", QVariant()));
        QVERIFY(group_->addCard(91, 10, 1, ++sort, "Empty answer", QString("")));
        QVERIFY(group_->addCard(92, 10, 2, ++sort, "Other test", "Answer"));
    }

private slots:
    // Runs before each test. Every test starts with empty settings and a group that is still open
    // for writing.
    void init()
    {
        context_ = std::make_unique<wn::AppContext>();
        newGroup();
    }
    void cleanup()
    {
        group_.reset();
        context_.reset();
    }

    void filters_data()
    {
        QTest::addColumn<SelectionEngine::Caching>("caching");
        QTest::addColumn<Checks>("checks");
        QTest::addColumn<int>("pool");
        QTest::addColumn<QList<qint64>>("expected");
        // Card 8, with difficulty 3, appears only in "defaults". With all three classes set to 1
        // no difficulty filter applies, while "easy and neutral" drops it. In the last case
        // {2,1,1,0} the 2 counts as unchecked, giving hard plus neutral: cards 2, 6, 3, 4 and 7.
        const struct { const char* name; Checks checks; int pool; QList<qint64> expected; } cases[] = {
            {"defaults", {1, 1, 1, 0}, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
            {"easy", {1, 0, 0, 0}, 0, {1, 5}},
            {"hard", {0, 1, 0, 0}, 0, {2, 6}},
            {"neutral (null or 0)", {0, 0, 1, 0}, 0, {3, 4, 7}},
            {"easy and hard", {1, 1, 0, 0}, 0, {1, 2, 5, 6}},
            {"easy and neutral", {1, 0, 1, 0}, 0, {1, 3, 4, 5, 7}},
            {"easy, flagged only", {1, 0, 0, 1}, 0, {5}},
            {"all classes, flagged only", {1, 1, 1, 1}, 0, {5, 6, 7}},
            {"hard and neutral, flagged only", {0, 1, 1, 1}, 0, {6, 7}},
            {"most crucial", {1, 1, 1, 0}, 1, {1, 4, 7}},
            {"most crucial, neutral", {0, 0, 1, 0}, 1, {4, 7}},
            {"a check value 2 is not checked", {2, 1, 1, 0}, 0, {2, 3, 4, 6, 7}},
        };
        // Each case is added twice, once with each caching mode, and both rows must give the same
        // ids.
        for (const auto& c : cases) {
            QTest::addRow("%s, query each run", c.name) << SelectionEngine::Caching::None << c.checks << c.pool << c.expected;
            QTest::addRow("%s, kept rows", c.name) << SelectionEngine::Caching::KeepBetweenRuns << c.checks << c.pool
                                                  << c.expected;
        }
    }
    void filters()
    {
        QFETCH(SelectionEngine::Caching, caching);
        QFETCH(Checks, checks);
        QFETCH(int, pool);
        QFETCH(QList<qint64>, expected);
        addMarkedCards();
        group_->close();
        SelectionEngine engine(*context_, caching);
        QVERIFY(engine.open(group_->path()));
        // A first run with other filters, so that kept rows are reused by the run under test.
        QCOMPARE(engine.GenChapters(request({0, 1, 0, 0})).status, SelectionStatus::Done);
        // This is the run under test. With KeepBetweenRuns it filters the rows kept from the
        // hard-only run above instead of reading the file again.
        const wn::SelectionResult result = engine.GenChapters(request(checks, {}, pool));
        QCOMPARE(result.status, SelectionStatus::Done);
        QCOMPARE(matchedIds(engine), expected);
        // All marked cards sit in chapter 10, so every case yields a single chapter entry whose
        // count equals the number of matched ids.
        QCOMPARE(engine.chapters().size(), std::size_t(1));
        QCOMPARE(engine.chapters()[0].Count, int(expected.size()));
    }

    void noDifficultyKeepsLists()
    {
        addMarkedCards();
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request({1, 0, 0, 0})).status, SelectionStatus::Done);
        // With no class checked the run reports NoDifficulty. The matches and chapter text from
        // the previous easy-only run, cards 1 and 5, stay in place.
        QCOMPARE(engine.GenChapters(request({0, 0, 0, 1})).status, SelectionStatus::NoDifficulty);
        QCOMPARE(matchedIds(engine), (QList<qint64>{1, 5}));
        QCOMPARE(chapterTexts(engine), QStringList{"Electrical (2 cards)"});
    }

    void search_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QList<qint64>>("expected");
        // The phrases follow wildcard rules. ? is one character, # is one digit, [a-c] is a range
        // and [!x] excludes a character, with matching done regardless of case.
        QTest::newRow("v?e finds VNE in any case") << "v?e" << QList<qint64>{1};
        QTest::newRow("# finds a digit") << "fl#" << QList<qint64>{2};
        QTest::newRow("[a-c] range") << "[a-c]lub" << QList<qint64>{3};
        QTest::newRow("[!a] negated") << "[!a]lub" << QList<qint64>{3};
        // The only card containing "lub" is "The club", and the character before "lub" there is c,
        // so excluding c leaves no match.
        QTest::newRow("[!c] negated excludes") << "[!c]lub" << QList<qint64>{};
        QTest::newRow("* alone finds all") << "*" << QList<qint64>{1, 2, 3, 4, 5, 6};
        // Markup is removed before matching. The href inside the tag of card 1 and the tag name
        // strong of card 2 are not searched, but card 4's answer text is.
        QTest::newRow("only inside a tag: no match") << "vne.htm" << QList<qint64>{};
        QTest::newRow("tag name: no match") << "strong" << QList<qint64>{};
        QTest::newRow("only in the answer: match") << "windmilling" << QList<qint64>{4};
        QTest::newRow("glossary term") << "density altitude" << QList<qint64>{5};
        QTest::newRow("picture placeholder is no text") << "image7" << QList<qint64>{};
        QTest::newRow("nbsp reads as a blank") << "oil pressure" << QList<qint64>{6};
    }
    void search()
    {
        QFETCH(QString, phrase);
        QFETCH(QList<qint64>, expected);
        QVERIFY(group_->addChapter(10, "Limits", 10));
        QVERIFY(group_->addCard(1, 10, 1, 1, "What is <a href=\"vne.htm\">Vne</a>?", "160 kt"));
        QVERIFY(group_->addCard(2, 10, 1, 2, "Cruise level FL8?", "<strong>Yes</strong>"));
        QVERIFY(group_->addCard(3, 10, 1, 3, "The club", "Answer"));
        QVERIFY(group_->addCard(4, 10, 1, 4, "Engine failure", "The propeller keeps windmilling."));
        QVERIFY(group_->addCard(5, 10, 1, 5, "Define $$$<a class='definitionlink' href='d'>Density altitude</a>$$$",
                                "Answer"));
        // Card 6 must match "oil pressure" although the source has &nbsp; between the words. Its
        // {{IMAGE7}} must not match "image7".
        QVERIFY(group_->addCard(6, 10, 1, 6, "Low oil&nbsp;pressure {{IMAGE7}}", "Land"));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        const wn::SelectionResult result = engine.GenChapters(request({1, 1, 1, 0}, phrase));
        QCOMPARE(result.status, SelectionStatus::Done);
        QCOMPARE(matchedIds(engine), expected);
        QCOMPARE(result.empty, expected.isEmpty());
        // After a successful run strSearch holds the phrase just used.
        QCOMPARE(engine.strSearch(), phrase);
    }

    void invalidPatternEmptiesLists()
    {
        QVERIFY(group_->addChapter(10, "Limits", 10));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Vne [1]", "160 kt"));
        QVERIFY(group_->addCard(2, 10, 1, 2, "Vs0", "45 kt"));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request({1, 1, 1, 0}, "vne")).status, SelectionStatus::Done);
        // The bracket opened in "[1" is never closed, which makes the pattern invalid.
        const wn::SelectionResult result = engine.GenChapters(request({1, 1, 1, 0}, "vne [1"));
        QCOMPARE(result.status, SelectionStatus::InvalidPattern);
        QVERIFY2(result.message.contains("vne [1") && result.message.contains("not a valid pattern"),
                 qPrintable(result.message));
        // Nothing matches until the phrase is valid again.
        QCOMPARE(matchedIds(engine), QList<qint64>{});
        QVERIFY(engine.chapters().empty());
        QCOMPARE(engine.matchCount(), 0);
        QVERIFY(result.empty);
        // The invalid phrase empties the lists, but strSearch keeps the last valid phrase, "vne".
        QCOMPARE(engine.strSearch(), QString("vne"));
        // The way out the message names.
        QCOMPARE(engine.GenChapters(request({1, 1, 1, 0}, "vne [[]1")).status, SelectionStatus::Done);
        QCOMPARE(matchedIds(engine), QList<qint64>{1});
    }

    void chapterList()
    {
        // Chapters 20 and 30 share SortBy: their cards interleave by the card order.
        QVERIFY(group_->addChapter(10, "Electrical", 5));
        QVERIFY(group_->addChapter(20, "Engine", 7));
        QVERIFY(group_->addChapter(30, "Fuel", 7));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Alternator", "Belt"));
        QVERIFY(group_->addCard(2, 20, 1, 1, "Magneto one", "A"));
        QVERIFY(group_->addCard(3, 30, 1, 2, "Fuel one", "B"));
        QVERIFY(group_->addCard(4, 20, 1, 3, "Magneto two", "C"));
        QVERIFY(group_->addCard(5, 20, 1, 4, "Magneto three", "D"));
        QVERIFY(group_->addCard(6, 30, 1, 5, "Fuel two", "E"));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        // Cards are ordered by chapter SortBy and then by card order: card 1 (SortBy 5), then 2,
        // 3, 4, 5 and 6 under SortBy 7. A new chapter entry starts each time the chapter changes:
        // Engine, Fuel, Engine twice, then Fuel.
        QCOMPARE(engine.GenChapters(request()).status, SelectionStatus::Done);
        QCOMPARE(chapterTexts(engine), (QStringList{"Electrical (1 card)", "Engine (1 card)",
                                                    "Fuel (1 card)", "Engine (2 cards)", "Fuel (1 card)"}));
        QCOMPARE(matchedIds(engine), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        // Because counting starts at 1, entry 4 is card 4, which belongs to chapter 20.
        QCOMPARE(engine.matchList()[4].ChapterID, qint64(20));

        // A card that fails the search still separates the runs around it.
        QCOMPARE(engine.GenChapters(request({1, 1, 1, 0}, "magneto")).status, SelectionStatus::Done);
        // Cards 2, 4 and 5 match. The unmatched Fuel card 3 still splits them, so Engine appears
        // twice, with no Fuel entry between.
        QCOMPARE(chapterTexts(engine), (QStringList{"Engine (1 card)", "Engine (2 cards)"}));
        // A chapter whose cards all fail the search disappears.
        QCOMPARE(engine.GenChapters(request({1, 1, 1, 0}, "alternator")).status, SelectionStatus::Done);
        QCOMPARE(chapterTexts(engine), QStringList{"Electrical (1 card)"});
    }

    void checkMarks()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addChapter(20, "Engine", 2));
        QVERIFY(group_->addChapter(30, "Fuel", 3));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Q", "A"));
        QVERIFY(group_->addCard(2, 20, 1, 1, "Q", "A"));
        QVERIFY(group_->addCard(3, 30, 1, 1, "Q", "A"));
        group_->close();
        // Only "YES" exactly checks a chapter; a missing key counts as "YES".
        context_->settings.put("Wingnote-TST", "Chapters", "Chapter10", "NO");
        context_->settings.put("Wingnote-TST", "Chapters", "Chapter20", "yes");
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request()).status, SelectionStatus::Done);
        // Chapter 10 is unchecked by "NO" and chapter 20 by the lowercase "yes". Chapter 30 has no
        // key and stays checked.
        QCOMPARE(engine.chapters()[0].Checked, false);
        QCOMPARE(engine.chapters()[1].Checked, false);
        QCOMPARE(engine.chapters()[2].Checked, true);

        // Saved and read back through the group code's own settings.
        engine.chapters()[0].Checked = true;
        engine.chapters()[2].Checked = false;
        // Writes the checked state of every chapter into settings, and the next GenChapters reads
        // it back.
        wn::SaveCheckBoxSettings(*context_, engine.chapters());
        QCOMPARE(context_->settings.get("Wingnote-TST", "Chapters", "Chapter30"), QString("NO"));
        QCOMPARE(engine.GenChapters(request()).status, SelectionStatus::Done);
        QCOMPARE(engine.chapters()[0].Checked, true);
        QCOMPARE(engine.chapters()[2].Checked, false);

        // A resumed session brings its own marks and the card it stood at.
        SelectionRequest resumed = request();
        resumed.Resuming = true;
        // The session's chapter string overrides the saved marks. Chapters 20 and 30 come back
        // checked and chapter 10 unchecked, even though settings now hold it as checked.
        resumed.SessionChapters = "20|30.0";
        resumed.SessionQuestionId = "3";
        QCOMPARE(engine.GenChapters(resumed).status, SelectionStatus::Done);
        QCOMPARE(engine.chapters()[0].Checked, false);
        QCOMPARE(engine.chapters()[1].Checked, true);
        QCOMPARE(engine.chapters()[2].Checked, true);
        // Card 3 is the third match counting from 1, so the resume index is 3.
        QCOMPARE(engine.resumeMatchIndex(), 3);
        // A later run without resuming keeps the position.
        QCOMPARE(engine.GenChapters(request()).status, SelectionStatus::Done);
        QCOMPARE(engine.resumeMatchIndex(), 3);
    }

    void keptRowsFollowMarks()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        // The group is left open here, so the engine reads the file while the fixture can still
        // write marks into it.
        QVERIFY(group_->addCard(1, 10, 1, 1, "Q1", "A", 1));
        QVERIFY(group_->addCard(2, 10, 1, 2, "Q2", "A", 2));
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request({1, 0, 0, 0})).status, SelectionStatus::Done);
        QCOMPARE(matchedIds(engine), QList<qint64>{1});
        // The quiz marks card 2 as Easy; the screen then reports that marks changed.
        QVERIFY(group_->setMarks(2, 1, 0));
        // Marks the kept rows as outdated. Without this call a kept-rows engine could still see
        // card 2 as hard and return only card 1.
        engine.marksChanged();
        QCOMPARE(engine.GenChapters(request({1, 0, 0, 0})).status, SelectionStatus::Done);
        QCOMPARE(matchedIds(engine), (QList<qint64>{1, 2}));
    }

    void offerSearchAll_data()
    {
        QTest::addColumn<Checks>("checks");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("offer");
        // Card 1 is hard and not flagged. Flagged-only, or leaving hard unchecked, hides a card
        // that the phrase does match, so a search over all cards is offered. With every class
        // checked and no flag filter there is nothing wider to offer.
        QTest::newRow("flagged only with a phrase") << Checks{1, 1, 1, 1} << "alternator" << true;
        QTest::newRow("one class unchecked with a phrase") << Checks{1, 0, 1, 0} << "alternator" << true;
        QTest::newRow("every class, no flag filter") << Checks{1, 1, 1, 0} << "nowhere" << false;
        QTest::newRow("no phrase") << Checks{1, 1, 1, 1} << "" << false;
    }
    void offerSearchAll()
    {
        QFETCH(Checks, checks);
        QFETCH(QString, phrase);
        QFETCH(bool, offer);
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Alternator", "A", 2, 0));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        SelectionRequest r = request(checks, phrase);
        // Without a phrase the card would match, so test 2 is used to get an empty result whose
        // offer can be checked.
        if (!offer && phrase.isEmpty())
            r.TestID = 2; // nothing at all in that test
        const wn::SelectionResult result = engine.GenChapters(r);
        QCOMPARE(result.status, SelectionStatus::Done);
        QVERIFY(result.empty);
        QCOMPARE(result.offerSearchAll, offer);
    }

    void brokenFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("questions without mark columns")
            << "DROP TABLE questions; CREATE TABLE questions (QuestionID INTEGER PRIMARY KEY, ChapterID INTEGER, "
               "QuestionText TEXT, AnswerText TEXT)";
        QTest::newRow("no chapters table") << "DROP TABLE chapters";
    }
    void brokenFiles()
    {
        QFETCH(QString, damage);
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Q1", "A"));
        group_->close();
        // No caching, so the run after the damage reads the altered file instead of reusing rows
        // from the first run.
        SelectionEngine engine(*context_, SelectionEngine::Caching::None);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request()).status, SelectionStatus::Done);
        {
            wn::DatabasePtr writer = wn::OpenProtected(group_->path());
            QVERIFY(writer);
            // Each damage string holds one or more statements joined by "; ", and each must
            // succeed.
            for (const QString& statement : damage.split("; "))
                QVERIFY2(writer->exec(statement), qPrintable(writer->lastError()));
        }
        const wn::SelectionResult result = engine.GenChapters(request({1, 1, 0, 0}));
        QCOMPARE(result.status, SelectionStatus::Failed);
        QVERIFY2(result.message.startsWith("The cards could not be read"), qPrintable(result.message));
        // The previous list stays, so the screen can go on showing it.
        QCOMPARE(chapterTexts(engine), QStringList{"Electrical (1 card)"});
    }

    void emptyTestsTable()
    {
        const QString path = wn::test::NewScratchFolder("empty") + "/Empty.dat";
        {
            // Creates a group file with the group schema and no tests, chapters or cards.
            wn::DatabasePtr empty = wn::CreateDatabaseFile(path, true);
            QVERIFY(empty && wn::CreateGroupSchema(*empty));
        }
        wn::GroupFiles& groups = context_->groups;
        QVERIFY(groups.openFile(path));
        const wn::Result<std::vector<wn::TestEntry>> tests = groups.readTests();
        QVERIFY(tests.ok());
        QVERIFY(tests->empty());
        // An empty file reports no tests and no multiple-choice cards, with no error.
        QVERIFY(!groups.hasMultipleChoiceCards());
    }

    void multipleChoiceDetection()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        // The marker here is in lowercase, which does not count as multiple choice.
        QVERIFY(group_->addCard(1, 10, 1, 1, "<!--multiplechoice-->lower case is no marker", "A"));
        wn::GroupFiles& groups = context_->groups;
        QVERIFY(groups.openFile(group_->path()));
        QVERIFY(!groups.hasMultipleChoiceCards());
        // In another test and without an answer: still counts.
        QVERIFY(group_->addCard(2, 10, 2, 1, "<!--MULTIPLECHOICE-->A?Pick", QVariant()));
        // The card is added after openFile, so this check needs the detection to see rows written
        // after the file was opened. The card counts although it is in test 2 and has no answer.
        QVERIFY(groups.hasMultipleChoiceCards());
    }

    void cancelKeepsLists()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        // 20000 cards make the scan long enough that a progress report is likely before it ends.
        QVERIFY(group_->addManyCards(10, 20000));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request({1, 1, 1, 0}, "question 12")).status, SelectionStatus::Done);
        const int before = engine.matchCount();
        engine.marksChanged();
        // Stops at the first progress report, however soon that comes.
        bool asked = false;
        wn::SelectionResult result;
        // Each attempt first calls marksChanged so the run reads the file again. Its callback
        // returns false at the first report, which cancels the run. After 50 attempts with no
        // report the test is skipped.
        for (int attempt = 0; attempt < 50 && !asked; ++attempt) {
            engine.marksChanged();
            result = engine.GenChapters(request({1, 1, 1, 0}, QString("question %1").arg(attempt)), [&](double) {
                asked = true;
                return false;
            });
        }
        if (!asked)
            QSKIP("the machine read 20000 cards faster than one progress interval");
        // A cancelled run leaves the match count and the search phrase from the "question 12" run.
        QCOMPARE(result.status, SelectionStatus::Cancelled);
        QCOMPARE(engine.matchCount(), before);
        QCOMPARE(engine.strSearch(), QString("question 12"));
    }

    // A newer request supersedes the older one: only its result is delivered, and it is the
    // one the engine's lists hold. A cancelled scan delivers nothing and leaves the lists.
    void scannerDeliversTheNewestOnly()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addChapter(20, "Engine", 2));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Alternator output", "28 V", 1));
        QVERIFY(group_->addCard(2, 20, 1, 2, "Magneto check", "Drop of 125 rpm", 2));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        wn::SelectionScanner scanner(engine);
        QSignalSpy finished(&scanner, &wn::SelectionScanner::finished);
        QStringList searches;
        connect(&scanner, &wn::SelectionScanner::finished, this, [&] { searches << engine.strSearch(); });
        // The second start comes while the first may still be running. Only the "magneto" scan may
        // deliver finished, and the handler records the engine's search at that moment.
        scanner.start(request({1, 1, 1, 0}, "alternator"));
        scanner.start(request({1, 1, 1, 0}, "magneto"));
        QVERIFY(scanner.isRunning());
        // Waits up to ten seconds for the first finished signal. Its first argument carries the
        // SelectionResult.
        QVERIFY(finished.wait(10000));
        QCOMPARE(searches, QStringList{"magneto"});
        QCOMPARE(finished.at(0).at(0).value<wn::SelectionResult>().status, SelectionStatus::Done);
        QCOMPARE(engine.chapters().size(), std::size_t(1));
        QCOMPARE(engine.chapters()[0].ChapterID, qint64(20));
        QVERIFY(!scanner.isRunning());

        // Cancelling right after start stops the scanner at once. No finished arrives within 200
        // ms, and the engine keeps the "magneto" state.
        scanner.start(request({1, 1, 1, 0}, "alternator"));
        scanner.cancel();
        QVERIFY(!scanner.isRunning());
        QVERIFY(!finished.wait(200));
        QCOMPARE(searches, QStringList{"magneto"});
        QCOMPARE(engine.strSearch(), QString("magneto"));
    }

    // A large first scan reports its progress on the way, in order and within 0..1.
    void scannerReportsProgress()
    {
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addManyCards(10, 20000));
        group_->close();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        wn::SelectionScanner scanner(engine);
        QList<double> fractions;
        connect(&scanner, &wn::SelectionScanner::progress, this, [&](double f) { fractions << f; });
        QSignalSpy finished(&scanner, &wn::SelectionScanner::finished);
        // Up to five scans, each after marksChanged and each waited on for up to thirty seconds,
        // until at least one progress value arrives.
        for (int attempt = 0; attempt < 5 && fractions.isEmpty(); ++attempt) {
            engine.marksChanged();
            scanner.start(request({1, 1, 1, 0}, "question 77"));
            QVERIFY(finished.wait(30000));
        }
        if (fractions.isEmpty())
            QSKIP("the machine read 20000 cards faster than one progress interval");
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
        QVERIFY(fractions.first() >= 0.0);
        QVERIFY(fractions.last() <= 1.0);
        // One card plus ten plus a hundred gives 111. Numbers from 77000 upward lie beyond the
        // 20000 cards.
        QCOMPARE(engine.matchCount(), 111); // 77, 770..779, 7700..7799
    }
};

WN_TEST_MAIN(SelectionEngineTest)
#include "test_selection_engine.moc"
