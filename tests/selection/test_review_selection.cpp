// The review schedule in the selection: the "Due today" filter and its count, the order "Due
// for review first", the empty-result explanation, and a history that cannot be read.
#include "selection/no_questions.h"
#include "selection/run_builder.h"
#include "selection/selection_engine.h"
#include "selection_fixture.h"
#include "store/review_log.h"
#include "store/session_store.h"
#include "support/test_environment.h"

using namespace wn;
using namespace wn::test;

namespace {

constexpr qint64 kGroup = 77;
constexpr qint64 kToday = 2461000;

} // namespace

class ReviewSelectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppContext> context_; // a fresh run per test

    std::unique_ptr<SelectionGroup> group_;
    QString userData_;

    // Test 1: chapter 10 "Systems" cards 1..4, chapter 20 "Weather" cards 5 and 6.
    //   1 Hard three days ago: due, two days over     2 Easy today: due in three days
    //   3 never studied                               4 Hard yesterday: due today
    //   5 Neutral ten days ago: due, seven days over  6 shown "in fifty days" (the clock
    //                                                   was ahead): due
    void makeGroup()
    {
        const QString folder = NewScratchFolder(QStringLiteral("due"));
        context_ = std::make_unique<AppContext>();
        group_ = std::make_unique<SelectionGroup>(context_->groups.catalog, folder + QStringLiteral("/Due.dat"));
        QVERIFY(group_->isOpen());
        QVERIFY(group_->addTest(1, QStringLiteral("Oral")));
        QVERIFY(group_->addChapter(10, QStringLiteral("Systems"), 1));
        QVERIFY(group_->addChapter(20, QStringLiteral("Weather"), 2));
        for (int id = 1; id <= 6; ++id)
            QVERIFY(group_->addCard(id, id <= 4 ? 10 : 20, 1, id, QStringLiteral("Q%1").arg(id),
                                    QStringLiteral("A")));
        group_->close();
        userData_ = folder + QStringLiteral("/UserData.dat");
        QVERIFY(EnsureUserDataFile(userData_));
        DatabasePtr db = OpenProtected(userData_);
        QVERIFY(PrepareReviewTables(*db, QStringLiteral("main"), true, userData_).ok());
        const auto log = [&](qint64 card, ReviewEvent event, qint64 day) {
            ReviewEntry entry;
            entry.questionId = card;
            entry.event = event;
            entry.at = QDateTime(QDate::fromJulianDay(day), QTime(9, 0));
            return AppendReview(*db, QStringLiteral("main"), kGroup, entry).ok();
        };
        QVERIFY(log(1, ReviewEvent::Hard, kToday - 3));
        QVERIFY(log(2, ReviewEvent::Easy, kToday));
        QVERIFY(log(4, ReviewEvent::Hard, kToday - 1));
        QVERIFY(log(5, ReviewEvent::Neutral, kToday - 10));
        QVERIFY(log(6, ReviewEvent::AnswerShown, kToday + 50));
    }

    SelectionRequest request(bool dueOnly, std::array<int, 4> checks = {1, 1, 1, 0}) const
    {
        SelectionRequest r;
        r.TestID = 1;
        r.DifficultyChecks = checks;
        r.Review = {userData_, kGroup};
        r.Today = kToday;
        r.DueOnly = dueOnly;
        return r;
    }

    static QList<qint64> runOrder(const SelectionEngine& engine, int orderMode)
    {
        RunRequest run;
        run.Settings.OrderMode = orderMode;
        const RunPreparation prepared = PrepareRun(engine.chapters(), engine.matchList(), 0, run);
        QList<qint64> ids;
        for (int p = 1; p <= prepared.HandOver.cardCount(); ++p) {
            const int entry = orderMode == 1 ? p : prepared.HandOver.RandomOrder[std::size_t(p)];
            ids << engine.rows()[std::size_t(prepared.HandOver.CardList[std::size_t(entry)])].QuestionID;
        }
        return ids;
    }

private slots:
    void dueFilterNarrowsTheChapters_data()
    {
        QTest::addColumn<bool>("caching");
        QTest::newRow("rows kept between runs") << true;
        QTest::newRow("rows read per run") << false;
    }

    void dueFilterNarrowsTheChapters()
    {
        QFETCH(bool, caching);
        makeGroup();
        SelectionEngine engine(*context_, caching ? SelectionEngine::Caching::KeepBetweenRuns
                                                  : SelectionEngine::Caching::None);
        QVERIFY(engine.open(group_->path()));
        SelectionResult all = engine.GenChapters(request(false));
        QCOMPARE(all.status, SelectionStatus::Done);
        QCOMPARE(all.dueCount, 4);
        QCOMPARE(engine.matchCount(), 6);

        const SelectionResult due = engine.GenChapters(request(true));
        QCOMPARE(due.status, SelectionStatus::Done);
        QCOMPARE(due.dueCount, 4);
        QCOMPARE(engine.chapters().size(), std::size_t(2));
        QCOMPARE(engine.chapters()[0].text(), QStringLiteral("Systems (2 cards)"));
        QCOMPARE(engine.chapters()[1].text(), QStringLiteral("Weather (2 cards)"));

        // With another filter that leaves nothing, the explanation names the due filter.
        const SelectionResult none = engine.GenChapters(request(true, {1, 1, 1, 1}));
        QVERIFY(none.empty);
        const NoQuestionsExplanation why = ExplainNoQuestions({1, 1, 1, 1}, 0, QString(), true);
        QVERIFY(why.redDue);
        QCOMPARE(why.text,
                 QStringLiteral("You have 'Due today' selected.  Try unchecking this to find questions."));
        QVERIFY(!ExplainNoQuestions({1, 1, 1, 1}, 0, QString(), false).redDue);

        // A day later card 2 is still not due, the rest are; long after, every studied card is.
        SelectionRequest later = request(true);
        later.Today = kToday + 1000;
        QCOMPARE(engine.GenChapters(later).dueCount, 5);
    }

    void dueForReviewFirst()
    {
        makeGroup();
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        QCOMPARE(engine.GenChapters(request(false)).status, SelectionStatus::Done);
        // The longest overdue first, ties in subject order, then the new card, then the rest.
        QCOMPARE(runOrder(engine, 2), (QList<qint64>{5, 1, 4, 6, 3, 2}));
        QCOMPARE(runOrder(engine, 1), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        // Only the checked chapters, in the same order.
        engine.chapters()[0].Checked = false;
        QCOMPARE(runOrder(engine, 2), (QList<qint64>{5, 6}));
    }

    void unreadableHistoryHidesNothing()
    {
        makeGroup();
        {
            DatabasePtr db = OpenProtected(userData_);
            QVERIFY(db->exec(QStringLiteral("UPDATE ReviewInfo SET Value = '2' WHERE Name = 'version'")));
        }
        SelectionEngine engine(*context_);
        QVERIFY(engine.open(group_->path()));
        const SelectionResult result = engine.GenChapters(request(false));
        QCOMPARE(result.status, SelectionStatus::Done);
        QVERIFY(result.historyProblem.contains(QStringLiteral("newer Wingnote")));
        QCOMPARE(result.dueCount, 0);
        QCOMPARE(engine.matchCount(), 6);
        QCOMPARE(runOrder(engine, 2).size(), 6);
    }
};

WN_TEST_MAIN(ReviewSelectionTest)
#include "test_review_selection.moc"
