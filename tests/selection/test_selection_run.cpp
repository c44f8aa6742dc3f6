// What GO hands to the quiz: the cards of the checked chapters, the start position, the
// random order; and the explanations of an empty selection.
#include "selection/no_questions.h"
#include "selection/run_builder.h"
#include "support/test_environment.h"

#include <algorithm>

using Checks = std::array<int, 4>;

namespace {

// Builds a one-based match list. Slot 0 holds a default entry, and then there is one entry per
// given chapter, with rows numbered from 100. For example, {4, 6} gives {}, {100, 4}, {101, 6}.
std::vector<wn::MatchEntry> matches(const QList<qint64>& chapterOfEach)
{
    std::vector<wn::MatchEntry> list{wn::MatchEntry{}};
    int row = 100;
    for (qint64 chapter : chapterOfEach)
        list.push_back({row++, chapter});
    return list;
}

// Drops the unused slot 0 of a one-based vector, so that comparisons see only the real entries.
QList<int> tail(const std::vector<int>& oneBased)
{
    return QList<int>(oneBased.begin() + 1, oneBased.end());
}

} // namespace

class SelectionRunTest : public QObject
{
    Q_OBJECT

private slots:
    void randomOrderIsPermutation_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("one card") << 1;
        QTest::newRow("two cards") << 2;
        QTest::newRow("a chapter") << 37;
        QTest::newRow("a large group") << 20000;
    }
    // NewRandomOrder(n) returns n + 1 values. Sorting everything after slot 0 must give exactly
    // 1..n, so each card appears once and none is missing.
    void randomOrderIsPermutation()
    {
        QFETCH(int, n);
        const std::vector<int> order = wn::NewRandomOrder(n);
        QCOMPARE(int(order.size()), n + 1);
        std::vector<int> sorted(order.begin() + 1, order.end());
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i)
            QCOMPARE(sorted[std::size_t(i)], i + 1);
    }

    // Twelve cards allow 12! orders, so honest draws almost never repeat. Requiring more than 15
    // distinct orders out of 20 still tolerates a few chance repeats.
    void randomOrdersDiffer()
    {
        // A generator reseeded per draw from a coarse clock repeats whole orders.
        QSet<QList<int>> seen;
        for (int i = 0; i < 20; ++i)
            seen.insert(tail(wn::NewRandomOrder(12)));
        QVERIFY(seen.size() > 15);
    }

    // ResumedRandomOrder reads the stored |-separated numbers by their leading number. It keeps
    // the first occurrence of each value from 1 to n and drops repeats and out-of-range values. It
    // then appends the missing values in ascending order. The reported position is the one-based
    // place of start in the result. For example, 4|1 with n 4 becomes 4, 1, 2, 3, and start 2 sits
    // at position 3.
    void resumedOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("randomStart");
        QTest::newRow("complete") << "3|1|2" << 3 << 1 << QList<int>{3, 1, 2} << 2;
        QTest::newRow("shorter than N") << "2|1" << 4 << 4 << QList<int>{2, 1, 3, 4} << 4;
        QTest::newRow("longer than N") << "5|2|4|1|3" << 3 << 3 << QList<int>{2, 1, 3} << 3;
        QTest::newRow("repeats and values below 1") << "2|2|0|-4|1" << 3 << 2 << QList<int>{2, 1, 3} << 1;
        QTest::newRow("gap filled in order") << "4|1" << 4 << 2 << QList<int>{4, 1, 2, 3} << 3;
        QTest::newRow("nothing stored") << "" << 3 << 2 << QList<int>{1, 2, 3} << 2;
        QTest::newRow("texts read by their leading number") << "2.4|x|1" << 2 << 1 << QList<int>{2, 1} << 2;
    }
    void resumedOrder()
    {
        QFETCH(QString, stored);
        QFETCH(int, n);
        QFETCH(int, start);
        QFETCH(QList<int>, order);
        QFETCH(int, randomStart);
        int position = -1;
        QCOMPARE(tail(wn::ResumedRandomOrder(stored, n, start, &position)), order);
        QCOMPARE(position, randomStart);
    }

    // With chapters listed but none checked, the refusal is a fixed sentence. With no chapters
    // listed at all, the refusal is the request's ShownExplanation, word for word.
    void refusals_data()
    {
        QTest::addColumn<bool>("listEmpty");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("chapters listed, none checked")
            << false << "You have not selected any chapter. Please select at lease one of them.";
        QTest::newRow("nothing listed: the explanation shown") << true << "Try changing or removing your search phrase.";
    }
    void refusals()
    {
        QFETCH(bool, listEmpty);
        QFETCH(QString, refusal);
        std::vector<wn::ChapterEntry> chapters;
        if (!listEmpty)
            chapters = {{"Engine", 4, 1, false}, {"Fuel", 6, 1, false}};
        wn::RunRequest request;
        request.ShownExplanation = "Try changing or removing your search phrase.";
        const wn::RunPreparation run = wn::PrepareRun(chapters, matches({4, 6}), 0, request);
        QVERIFY(!run.Ready);
        QCOMPARE(run.Refusal, refusal);
    }

    // The card list holds the rows of the checked chapters, in match-list order. The resume index
    // is a position in the full match list. If that card survives filtering, the start becomes its
    // position in the filtered list, and otherwise it is 1. For example, with chapter 6 unchecked,
    // index 4 is row 103, which is third among 100, 101, 103, 104. Index 3 is row 102, which is
    // dropped, so the start is 1.
    void cardList_data()
    {
        QTest::addColumn<QList<bool>>("checked"); // chapters 4, 6, 4 (interleaved), 8
        QTest::addColumn<int>("resumeIndex");
        QTest::addColumn<QList<int>>("cards");
        QTest::addColumn<int>("start");
        // MatchList: chapter 4 rows 100,101; chapter 6 row 102; chapter 4 row 103; chapter 8 row 104.
        QTest::newRow("all checked") << QList<bool>{true, true, true, true} << 0 << QList<int>{100, 101, 102, 103, 104}
                                     << 1;
        QTest::newRow("all checked, resumed") << QList<bool>{true, true, true, true} << 4
                                              << QList<int>{100, 101, 102, 103, 104} << 4;
        QTest::newRow("resume index beyond the list") << QList<bool>{true, true, true, true} << 9
                                                      << QList<int>{100, 101, 102, 103, 104} << 1;
        QTest::newRow("chapter 6 unchecked, resumed card kept")
            << QList<bool>{true, false, true, true} << 4 << QList<int>{100, 101, 103, 104} << 3;
        QTest::newRow("resumed card dropped") << QList<bool>{true, false, true, true} << 3
                                              << QList<int>{100, 101, 103, 104} << 1;
        // One checked entry of a chapter listed twice takes all of that chapter's cards.
        QTest::newRow("one entry of a split chapter") << QList<bool>{false, false, true, false} << 0
                                                      << QList<int>{100, 101, 103} << 1;
    }
    void cardList()
    {
        QFETCH(QList<bool>, checked);
        QFETCH(int, resumeIndex);
        QFETCH(QList<int>, cards);
        QFETCH(int, start);
        // Chapter 4 is listed twice. Its entries' third values, 2 and 1, equal the counts of its
        // rows in the match list: two rows first, and one more after chapter 6.
        const std::vector<wn::ChapterEntry> chapters{{"Engine", 4, 2, checked[0]},
                                                     {"Fuel", 6, 1, checked[1]},
                                                     {"Engine", 4, 1, checked[2]},
                                                     {"Rotor", 8, 1, checked[3]}};
        wn::RunRequest request;
        // OrderMode 1 is the mode in which no random order is drawn, as the last check here shows.
        // The test name is expected back trimmed, and the answer time text is expected back as the
        // number 15.
        request.Settings.OrderMode = 1;
        request.Settings.TestName = "  Oral Exam ";
        request.Settings.AnswerSeconds = "15";
        const wn::RunPreparation run = wn::PrepareRun(chapters, matches({4, 4, 6, 4, 8}), resumeIndex, request);
        QVERIFY(run.Ready);
        QCOMPARE(tail(run.HandOver.CardList), cards);
        QCOMPARE(run.HandOver.StartPosition, start);
        QCOMPARE(run.HandOver.Settings.TestName, QString("Oral Exam"));
        QCOMPARE(run.HandOver.AnswerSecondsNumber, 15);
        QVERIFY(run.HandOver.RandomOrder.empty()); // in subject order: none drawn
    }

    // A resumed run with stored numbers 3|1 over three cards completes the order to 3, 1, 2.
    // Resume index 2 stays at start position 2 in subject order. Card 2 is third in the random
    // order, so the random start is 3.
    void resumedRandomRun()
    {
        const std::vector<wn::ChapterEntry> chapters{{"Engine", 4, 3, true}};
        wn::RunRequest request;
        request.Resuming = true;
        request.SessionRandomNumbers = "3|1";
        const wn::RunPreparation run = wn::PrepareRun(chapters, matches({4, 4, 4}), 2, request);
        QVERIFY(run.Ready);
        QCOMPARE(tail(run.HandOver.RandomOrder), (QList<int>{3, 1, 2}));
        QCOMPARE(run.HandOver.StartPosition, 2);
        QCOMPARE(run.HandOver.RandomStartPosition, 3);
    }

    // Each row gives the four check values, the pool value and the search phrase, together with
    // the expected text and the expected highlights. The rows also fix the precedence. With the
    // flag check set and pool 1, the flagged message is chosen over the pool message. With classes
    // unchecked and a phrase present, the class message is chosen over the search message.
    void explanations_data()
    {
        QTest::addColumn<Checks>("checks");
        QTest::addColumn<int>("pool");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Checks>("red");
        QTest::addColumn<bool>("redPool");
        QTest::addColumn<bool>("yellow");
        QTest::newRow("flagged only") << Checks{0, 1, 1, 1} << 1 << "x"
                                      << "You have 'Flagged only' selected.  Try unchecking this to find questions."
                                      << Checks{0, 0, 0, 1} << false << false;
        QTest::newRow("most crucial") << Checks{1, 1, 1, 0} << 1 << ""
                                      << "You have Most Crucial selected.  Try selecting Complete to find questions."
                                      << Checks{0, 0, 0, 0} << true << false;
        QTest::newRow("search phrase") << Checks{1, 1, 1, 0} << 0 << " vne "
                                       << "Try changing or removing your search phrase to find more questions."
                                       << Checks{0, 0, 0, 0} << false << true;
        // A phrase of only spaces counts as no phrase, so the generic fallback text is given and
        // nothing is highlighted.
        QTest::newRow("blank phrase counts as none")
            << Checks{1, 1, 1, 0} << 0 << "   "
            << "If you are seeing this message and can't figure out why there are no questions, consider "
               "re-downloading and re-installing our software from our website."
            << Checks{0, 0, 0, 0} << false << false;
        QTest::newRow("classes unchecked")
            << Checks{1, 0, 0, 0} << 0 << "vne"
            << "You don't have Easy, Neutral, and Hard checked.  Try checking them all to find more questions."
            << Checks{0, 1, 1, 0} << false << false;
    }
    void explanations()
    {
        QFETCH(Checks, checks);
        QFETCH(int, pool);
        QFETCH(QString, search);
        QFETCH(QString, text);
        QFETCH(Checks, red);
        QFETCH(bool, redPool);
        QFETCH(bool, yellow);
        const wn::NoQuestionsExplanation why = wn::ExplainNoQuestions(checks, pool, search);
        QCOMPARE(why.text, text);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(why.redChecks[std::size_t(i)], red[std::size_t(i)] == 1);
        QCOMPARE(why.redPool, redPool);
        QCOMPARE(why.yellowSearch, yellow);
    }
};

WN_TEST_MAIN(SelectionRunTest)
#include "test_selection_run.moc"
