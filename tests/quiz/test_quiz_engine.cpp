// The run engine on a real group file, with a recording view in place of the window.
#include "quiz/quiz_engine.h"
#include "quiz/quiz_run.h"
#include "quiz/quiz_session.h"
#include "quiz/quiz_window.h"
#include "quiz_fixture.h"
#include "store/session_store.h"
#include "util/settings_store.h"

#include <QFile>
#include <QSignalSpy>

using namespace wn;
using namespace wn::test;

namespace {

// Stands in for the quiz window and records what the engine asks of it. Page builds, choice
// queries and finished runs are counted, and failure messages and flag-banner states are kept in
// order. The tests read these fields to tell a rebuilt page from an in-place change.
class RecordingView final : public QuizView
{
public:
    // Counts each page the engine pushes. Tests compare this count before and after an action to
    // learn whether the page was rebuilt.
    void showPage(const QString&) override { ++pages; }
    void queryChoiceState(std::function<void(ChoiceState)> done) override
    {
        ++queries;
        // With holdQueries set, the callback is parked in held and nothing answers it. The engine
        // stays waiting until answer() runs. Otherwise the callback runs at once with choice, as
        // if the page replied immediately.
        if (holdQueries)
            held = std::move(done);
        else
            done(choice);
    }
    // Only the flag state is recorded. flagOnAChoicePageKeepsThePage checks that a flag on a
    // choice card comes through here, with no page rebuild.
    void setFlagBannerInPage(bool flagged, const QString&) override { banners << flagged; }
    void controlsChanged() override {}
    void runFinished() override { ++finished; }
    void reportFailure(const QString& message) override { failures << message; }

    // Answers a held query as the page would.
    void answer(ChoiceState state)
    {
        // The callback is taken out of held before it is called. If it queries again and that
        // query is held, the new callback is not wiped by the clear that follows.
        auto done = std::move(held);
        // A moved-from std::function is only valid, not guaranteed empty, so held is cleared
        // explicitly.
        held = nullptr;
        done(state);
    }

    int pages = 0;
    int queries = 0;
    int finished = 0;
    QStringList failures;
    QList<bool> banners;
    // The reply given to queries that are not held. Tests set it to Correct, Incorrect or
    // Unanswered just before leaving a choice card.
    ChoiceState choice = ChoiceState::NoChoicePage;
    bool holdQueries = false;
    std::function<void(ChoiceState)> held;
};

// Builds count plain cards with IDs 101 to 100+count. In subject order the card at position p
// therefore has QuestionID 100+p; for count 3 that is 101, 102, 103. wrapsAroundAtBothEnds depends
// on this.
QList<Card> PlainCards(int count)
{
    QList<Card> cards;
    for (int i = 1; i <= count; ++i)
        cards << Card{100 + i, QStringLiteral("Question %1?").arg(i), QStringLiteral("Answer %1.").arg(i)};
    return cards;
}

// Cards 1 and 3 plain, card 2 a multiple-choice card (B correct).
QList<Card> MixedCards()
{
    // Card 102 keeps its choices in the question text built by ChoiceText, so its answer field is
    // empty.
    return {Card{101, QStringLiteral("First?"), QStringLiteral("One.")},
            Card{102, ChoiceText(QStringLiteral("Which?"), {QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("B")),
                 QString()},
            Card{103, QStringLiteral("Third?"), QStringLiteral("Three.")}};
}

// Reads the page file the engine writes into the temp folder. An empty string on a failed open
// makes each contains() check fail instead of reading stale data.
QString PageFile(const QString& tempFolder)
{
    QFile file(tempFolder + QStringLiteral("/Wingnote-CurrQ.htm"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Runs every engine test against a real group file built from Card lists, with RecordingView in
// place of the window. The one AppContext is shared, so init() resets the settings and resume flag
// that tests change.
class QuizEngineTest : public QObject
{
    Q_OBJECT

    AppContext context_; // one run for all cases, as the program has
    // Holds the hand-over MakeRun builds. Tests change its Settings, RandomOrder and start
    // positions before they construct the engine.
    WholeTestRun run_;
    // Path of the group file; StoredMarksOf and OpenProtected open it on their own connections.
    QString file_;

    // Points the context at scratch folders, then builds a fresh group file from cards.
    void setUpRun(const QList<Card>& cards)
    {
        UseScratchFolders(context_.folders);
        // Reset first, so no RandomOrder, Settings or start position from an earlier test reaches
        // MakeRun.
        run_ = WholeTestRun{};
        QVERIFY(MakeRun(context_, cards, run_, &file_));
    }

private slots:
    // Runs before each test function and each data row. fontSizeLimits stores FontSize 25 and
    // orderToggle writes QASetting, so both are set back here. ResumingSession is cleared for runs
    // that do not resume.
    void init()
    {
        context_.run.ResumingSession = false;
        context_.settings.put(QStringLiteral("Wingnote"), QStringLiteral("Settings"),
                              QStringLiteral("FontSize"), QStringLiteral("0"));
        context_.settings.put(QStringLiteral("Wingnote"), QStringLiteral("Settings"),
                              QStringLiteral("QASetting"), QStringLiteral("NORMAL"));
    }

    // Each row gives an answer mode, the keys pressed on a 4-card run, and the position expected.
    // Left or Backspace at card 1 wraps to 4. Down then Right wraps from 4 to 1. Down, Left, Up
    // goes 4, 3, 1. Right, Q, Shift ends at 2 because Q and Shift do not move.
    void wrapsAroundAtBothEnds_data()
    {
        QTest::addColumn<int>("answerMode");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("position");
        QTest::newRow("left at the first card") << 0 << QList<int>{Qt::Key_Left} << 4;
        QTest::newRow("backspace at the first card") << 0 << QList<int>{Qt::Key_Backspace} << 4;
        QTest::newRow("right at the last card") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Right} << 1;
        // In answer mode 1 the last card is already complete, so Space moves on and wraps to card
        // 1.
        QTest::newRow("space on a complete last card") << 1 << QList<int>{Qt::Key_Down, Qt::Key_Space} << 1;
        // In answer mode 0 the first Space on card 4 only completes the page, so the run stays at
        // 4.
        QTest::newRow("space on a question-only last card shows its answer")
            << 0 << QList<int>{Qt::Key_Down, Qt::Key_Space} << 4;
        QTest::newRow("up and down") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Left, Qt::Key_Up} << 1;
        QTest::newRow("shifted letters and other keys do not move")
            << 0 << QList<int>{Qt::Key_Right, Qt::Key_Q, Qt::Key_Shift} << 2;
    }

    void wrapsAroundAtBothEnds()
    {
        QFETCH(int, answerMode);
        QFETCH(QList<int>, keys);
        QFETCH(int, position);
        setUpRun(PlainCards(4));
        run_.handOver.Settings.AnswerMode = answerMode;
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        // Buttons 0 and 1 move back (first, previous) and are off at card 1; buttons 2 and 3 move
        // forward (next, last). Keys still wrap where buttons are off.
        QVERIFY(!engine.navigationEnabled(0) && !engine.navigationEnabled(1));
        QVERIFY(engine.navigationEnabled(2) && engine.navigationEnabled(3));
        for (const int key : keys)
            engine.keyReleased(key);
        QCOMPARE(engine.state().Position, position);
        QCOMPARE(engine.currentRow().QuestionID, 100 + position);
        // Worked example: position 4 of 4 in subject order gives "4 of 4 (cards displayed in order
        // by subject)".
        QCOMPARE(engine.recordsText(), QStringLiteral("%1 of 4 (cards displayed in order by subject)").arg(position));
        // Each button's state tracks the landing position: back buttons are on only past card 1,
        // forward buttons only before card 4.
        QCOMPARE(engine.navigationEnabled(0), position > 1);
        QCOMPARE(engine.navigationEnabled(3), position < 4);
    }

    // A Reference stored with a card is appended to its answer, HTML-escaped, and placed before
    // the report-issue button. Cards with no Reference get no line.
    void answerEndsWithTheCardsReference()
    {
        setUpRun(MixedCards());
        {
            // The block closes this extra connection before the engine opens the file, so the
            // engine sees the update.
            DatabasePtr db = OpenProtected(file_);
            QVERIFY(db && db->exec(QStringLiteral("UPDATE questions SET Reference = '14 CFR 91.3(a) & AIM 1-1-1' "
                                                  "WHERE QuestionID IN (101, 102)")));
        }
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.ShowAnswer();
        // The & in the stored text must come out as &amp; in the page's HTML.
        const QString line = QStringLiteral("Reference: 14 CFR 91.3(a) &amp; AIM 1-1-1</FONT>");
        QVERIFY2(engine.state().AnswerPart.contains(line), qPrintable(engine.state().AnswerPart));
        // The reference must come before the ReportIssueButton markup, not after it.
        QVERIFY(engine.state().AnswerPart.indexOf(line) < engine.state().AnswerPart.indexOf(QStringLiteral("ReportIssueButton")));
        engine.keyReleased(Qt::Key_Right); // the choice card's answer carries it as well
        QCOMPARE(engine.currentRow().QuestionID, 102);
        engine.ShowAnswer();
        QVERIFY(engine.state().AnswerPart.contains(line));
        engine.keyReleased(Qt::Key_Right);
        engine.ShowAnswer();
        QCOMPARE(engine.currentRow().QuestionID, 103);
        // Card 103 was not updated, so its Reference is empty and no "Reference:" line is written.
        QVERIFY(!engine.state().AnswerPart.contains(QStringLiteral("Reference:")));
    }

    // On card 1 of 3, first and previous are off and build no page. Last jumps to 3. At card 3,
    // next is off and does not wrap, unlike the Right key.
    void disabledButtonsDoNothingButKeysWrap()
    {
        setUpRun(PlainCards(3));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        const int pages = view.pages;
        engine.navigationClicked(0);
        engine.navigationClicked(1);
        QCOMPARE(view.pages, pages);
        engine.navigationClicked(3);
        QCOMPARE(engine.state().Position, 3);
        engine.navigationClicked(2);
        QCOMPARE(engine.state().Position, 3);
    }

    // OrderMode 0 is random order. Entries 1..n of RandomOrder map a position to a subject-order
    // card; entry 0 is not a position. Position 1 reads entry 3, giving card 103. Position 2 reads
    // entry 1, giving 101.
    void randomOrderShowsThePermutedCard()
    {
        setUpRun(PlainCards(3));
        run_.handOver.Settings.OrderMode = 0;
        run_.handOver.RandomOrder = {0, 3, 1, 2};
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        QCOMPARE(engine.currentRow().QuestionID, 103);
        engine.keyReleased(Qt::Key_Right);
        QCOMPARE(engine.currentRow().QuestionID, 101);
        QCOMPARE(engine.recordsText(), QStringLiteral("2 of 3 (cards displayed in random order)"));
    }

    // With one card every button is off. Each arrow key still rebuilds the same card, so pages
    // rises by one per key and Position stays 1.
    void oneCardRun()
    {
        setUpRun(PlainCards(1));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!engine.navigationEnabled(i));
        int pages = view.pages;
        for (const int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            engine.keyReleased(key);
            QCOMPARE(engine.state().Position, 1);
            QCOMPARE(view.pages, ++pages); // the same card again
        }
        engine.navigationClicked(2);
        // A click on a disabled button builds nothing, unlike a key.
        QCOMPARE(view.pages, pages);
    }

    // Position 2 appears twice in {0, 1, 1, 3}, so this is not a permutation of 1..3. start() must
    // refuse it, report once, build no page, and ignore later keys.
    void unusableHandOverIsRefused()
    {
        setUpRun(PlainCards(3));
        run_.handOver.Settings.OrderMode = 0;
        run_.handOver.RandomOrder = {0, 1, 1, 3};
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(!engine.start());
        QCOMPARE(view.failures.size(), 1);
        QVERIFY(view.failures.first().contains(QStringLiteral("permutation")));
        QCOMPARE(view.pages, 0);
        engine.keyReleased(Qt::Key_Right);
        QCOMPARE(view.pages, 0);
    }

    void askModeOneEndsAfterEveryAnswerWasShown_data()
    {
        QTest::addColumn<int>("lastKey");
        QTest::newRow("right") << int(Qt::Key_Right);
        QTest::newRow("left") << int(Qt::Key_Left);
        QTest::newRow("up") << int(Qt::Key_Up);
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    // In AskMode 1 the run ends once every card's answer has been shown. The end is announced on
    // the first move after that point, whichever key makes it.
    void askModeOneEndsAfterEveryAnswerWasShown()
    {
        QFETCH(int, lastKey);
        setUpRun(PlainCards(3));
        run_.handOver.Settings.AskMode = 1;
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        // Card 2 is skipped once, so the run is not over after three moves.
        for (const int key : {Qt::Key_Space, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Space})
            engine.keyReleased(key);
        QCOMPARE(engine.state().Position, 1);
        QCOMPARE(view.finished, 0);
        engine.keyReleased(Qt::Key_Right);
        // Right goes to card 2 and Space shows its answer, so all three answers have now been
        // shown.
        engine.keyReleased(Qt::Key_Space);
        QVERIFY(engine.AllRead());
        QCOMPARE(view.finished, 0); // announced on the next move, not at once
        engine.keyReleased(lastKey);
        QCOMPARE(view.finished, 1);
        QVERIFY(engine.finished());
        // Once finished, keys build no more pages.
        const int pages = view.pages;
        engine.keyReleased(Qt::Key_Right);
        QCOMPARE(view.pages, pages);
    }

    // In answer mode 2 the answer appears when a countdown of AnswerSecondsNumber one-second ticks
    // runs out. The answer button is hidden while the countdown runs.
    void countdownShowsTheAnswerOnTheLastTick()
    {
        setUpRun(PlainCards(2));
        run_.handOver.Settings.AnswerMode = 2;
        run_.handOver.AnswerSecondsNumber = 5;
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        QVERIFY(engine.answerTimer().isActive());
        QCOMPARE(engine.answerTimer().interval(), 1000);
        QVERIFY(!engine.answerButtonVisible());
        // The number and unit are read apart; the unit carries the full stop.
        QStringList seen{engine.countdownNumber() + QLatin1Char(' ') + engine.countdownUnit()};
        for (int tick = 1; tick <= 4; ++tick) {
            engine.countdownTick();
            QVERIFY(engine.countdownVisible());
            QVERIFY(!engine.state().AnswerShown);
            seen << engine.countdownNumber() + QLatin1Char(' ') + engine.countdownUnit();
        }
        // Five seconds gives the readings 5 through 1, with the unit made singular at 1.
        QCOMPARE(seen, (QStringList{"5 seconds.", "4 seconds.", "3 seconds.", "2 seconds.", "1 second."}));
        // The answer must not be in the page file before the last tick.
        QVERIFY(!PageFile(context_.folders.tempFolder).contains(QStringLiteral("Answer 1.")));
        // The fifth tick ends it: the countdown is hidden, the timer stops, the answer is shown,
        // and card 1 is marked seen.
        engine.countdownTick();
        QVERIFY(!engine.countdownVisible());
        QVERIFY(!engine.answerTimer().isActive());
        QVERIFY(engine.state().AnswerShown);
        QVERIFY(engine.state().SeenFlags[1]);
        QVERIFY(PageFile(context_.folders.tempFolder).contains(QStringLiteral("Answer 1.")));
        // The next card starts its own countdown.
        engine.keyReleased(Qt::Key_Right);
        QVERIFY(engine.countdownVisible());
        QCOMPARE(engine.countdownNumber(), QStringLiteral("5"));
    }

    // Seven ways to leave the choice card, crossed with three replies from the page. Each row
    // gives the correct and incorrect counts expected after leaving.
    void choiceAnswerCountedExactlyOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result"); // ChoiceState
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("incorrect");
        const struct
        {
            const char* name;
        } ways[] = {{"first"}, {"previous"}, {"next"}, {"last"}, {"space"}, {"continue link"}, {"answer button"}};
        for (const auto& way : ways) {
            QTest::addRow("%s, right", way.name) << way.name << int(ChoiceState::Correct) << 1 << 0;
            QTest::addRow("%s, wrong", way.name) << way.name << int(ChoiceState::Incorrect) << 0 << 1;
            QTest::addRow("%s, unanswered", way.name) << way.name << int(ChoiceState::Unanswered) << 0 << 0;
        }
    }

    // On reaching a choice card nothing is asked. The page is queried once, when the card is left,
    // and only a Correct or Incorrect reply is counted.
    void choiceAnswerCountedExactlyOnce()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(int, correct);
        QFETCH(int, incorrect);
        setUpRun(MixedCards());
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Right);
        QVERIFY(engine.state().IsChoicePage);
        // A choice page counts as complete when shown, answer face X and no order button.
        QVERIFY(engine.state().AnswerShown);
        QCOMPARE(engine.answerFace(), QLatin1Char('X'));
        QVERIFY(!engine.orderButtonVisible());
        QCOMPARE(view.queries, 0);

        view.choice = ChoiceState(result);
        if (how == QLatin1String("first"))
            engine.keyReleased(Qt::Key_Up);
        else if (how == QLatin1String("previous"))
            engine.keyReleased(Qt::Key_Left);
        else if (how == QLatin1String("next"))
            engine.keyReleased(Qt::Key_Right);
        else if (how == QLatin1String("last"))
            engine.keyReleased(Qt::Key_Down);
        else if (how == QLatin1String("space"))
            engine.keyReleased(Qt::Key_Space);
        else if (how == QLatin1String("continue link"))
            engine.continueLinkFollowed();
        else
            engine.answerButtonClicked();
        // Every way in the list leaves the choice card, whether it lands on card 1 or card 3.
        QVERIFY(engine.state().Position != 2);
        QCOMPARE(view.queries, 1);
        QCOMPARE(engine.state().CorrectCount, correct);
        QCOMPARE(engine.state().IncorrectCount, incorrect);
        // Counting is what makes a choice card seen.
        QCOMPARE(bool(engine.state().SeenFlags[2]), correct + incorrect == 1);
        // Leaving the next, ordinary card asks nothing and counts nothing.
        view.choice = ChoiceState::Correct;
        // From card 1, Left wraps to 3 and from card 3, Right wraps to 1. Either way card 2 is
        // avoided, so a second query would only come from a plain card.
        engine.keyReleased(engine.state().Position == 1 ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(view.queries, 1);
        QCOMPARE(engine.state().CorrectCount, correct);
        QCOMPARE(engine.state().IncorrectCount, incorrect);
    }

    // After a correct answer, the rebuilt page of card 2 carries the running score beside its
    // continue link.
    void nextChoicePageShowsTheRunningScore()
    {
        setUpRun(MixedCards());
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Right);
        view.choice = ChoiceState::Correct;
        engine.keyReleased(Qt::Key_Left);
        engine.keyReleased(Qt::Key_Right);
        QVERIFY(engine.lastPage().contains(QStringLiteral("Click here to continue</a> (2 correct, ")));
        // The backslash-escaped quotes are checked as written; the fragment sits inside an escaped
        // string in the built page.
        QVERIFY(engine.lastPage().contains(QStringLiteral("\\\">1 correct</span>, 1 incorrect)")));
    }

    // Each row gives a group code, rotor direction and choice mode, plus texts that must or must
    // not appear across all pages. In the helicopter rows %LEFT%, %RIGHT% and %UP% are replaced:
    // direction 0 gives left and up, direction 1 gives right and down. In the aeroplane row the
    // tags stay.
    void rotorTagsOnEveryPage_data()
    {
        QTest::addColumn<QString>("groupCode");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("multipleChoiceMode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::newRow("helicopter, counterclockwise")
            << "OHP" << 0 << 0 << QStringList{"Apply left pedal", "Left pedal. Right pedal", "'Left one'", "Up"}
            << QStringList{"%LEFT%", "%RIGHT%", "%UP%"};
        QTest::newRow("helicopter, clockwise")
            << "OHA" << 1 << 0 << QStringList{"Apply right pedal", "Right pedal. Left pedal", "'Right one'", "Down"}
            << QStringList{"%LEFT%", "%RIGHT%", "%DOWN%", "Apply left"};
        // In choice mode 1 the choice card is shown as a flashcard. Its options appear as plain
        // answer text, without the quoted choice form of the other rows.
        QTest::newRow("helicopter, choices as flashcards")
            << "OHP" << 1 << 1 << QStringList{"Apply right pedal", "Right one", "Down"}
            << QStringList{"%LEFT%", "%RIGHT%", "%UP%", "Left one"};
        QTest::newRow("aeroplane keeps the tags")
            << "OCF" << 1 << 0 << QStringList{"Apply %LEFT% pedal", "%LEFT% pedal. %RIGHT% pedal", "%LEFT% one"}
            << QStringList{"Apply right", "Apply left"};
    }

    // Collects the HTML of every page built: card 1's question and answer, card 2, and in
    // flashcard mode card 2's answer. Then it checks the shown and not-shown lists against all of
    // it.
    void rotorTagsOnEveryPage()
    {
        QFETCH(QString, groupCode);
        QFETCH(int, direction);
        QFETCH(int, multipleChoiceMode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        setUpRun({Card{1, QStringLiteral("Apply %LEFT% pedal?"), QStringLiteral("%LEFT% pedal. %RIGHT% pedal")},
                  Card{2, ChoiceText(QStringLiteral("Which way %UP%?"), {QStringLiteral("%LEFT% one"), QStringLiteral("%UP%")},
                                     QStringLiteral("A")),
                       QString()}});
        // The group code lives in the shared context, so it is cleared again at the end of the
        // test.
        context_.groups.catalog.CurrentGroupCode = groupCode;
        run_.handOver.Settings.RotorDirection = direction;
        run_.handOver.Settings.MultipleChoiceMode = multipleChoiceMode;
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        QString pages = engine.lastPage();
        engine.answerButtonClicked();
        pages += engine.lastPage();
        QVERIFY(engine.state().AnswerShown);
        // The note under the answer names the chosen direction.
        QVERIFY(engine.lastPage().contains(direction == 1 ? QStringLiteral("(CLOCKWISE when viewed from above)")
                                                          : QStringLiteral("(COUNTERCLOCKWISE when viewed from above)")));
        engine.keyReleased(Qt::Key_Right);
        pages += engine.lastPage();
        if (multipleChoiceMode == 1) {
            engine.answerButtonClicked();
            pages += engine.lastPage();
        }
        for (const QString& text : shown)
            QVERIFY2(pages.contains(text), qPrintable(text));
        for (const QString& text : notShown)
            QVERIFY2(!pages.contains(text), qPrintable(text));
        context_.groups.catalog.CurrentGroupCode.clear();
    }

    // QuizHelpText(helicopter, direction) mentions the rotor only for helicopters. It names
    // direction 1 as clockwise and direction 0 as counterclockwise.
    void helpTellsHowTheRotorChoiceWorks()
    {
        QVERIFY(!QuizHelpText(false, 1).contains(QStringLiteral("rotor")));
        QVERIFY(QuizHelpText(true, 1).contains(QStringLiteral("main-rotor direction chosen on the options screen "
                                                              "(clockwise seen from above)")));
        QVERIFY(QuizHelpText(true, 0).contains(QStringLiteral("(counterclockwise seen from above)")));
    }

    // While a choice query is unanswered the engine waits. Keys and ticks are not applied to card
    // 102. The key pressed while waiting is applied to the card the pending move lands on.
    void inputWaitsForThePagesAnswer()
    {
        setUpRun(MixedCards());
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Right);
        view.holdQueries = true;
        engine.keyReleased(Qt::Key_Right);
        // Right from the choice card is pending until the held reply comes.
        QVERIFY(engine.waiting());
        engine.keyReleased(Qt::Key_E); // meant for the card that comes next
        engine.countdownTick();
        // Neither the E key nor the countdown tick has moved the run or stored a mark yet.
        QCOMPARE(engine.state().Position, 2);
        QCOMPARE(StoredMarksOf(file_, 102)->first, QVariant());
        QCOMPARE(StoredMarksOf(file_, 103)->first, QVariant());

        view.holdQueries = false;
        // The Incorrect reply completes the move to 3 and counts one wrong answer. The E pressed
        // while waiting then stores mark 1 on card 103, and card 102 stays unmarked.
        view.answer(ChoiceState::Incorrect);
        QVERIFY(!engine.waiting());
        QCOMPARE(engine.state().Position, 3);
        QCOMPARE(engine.state().IncorrectCount, 1);
        QCOMPARE(StoredMarksOf(file_, 103)->first, QVariant(qint64(1)));
        QCOMPARE(StoredMarksOf(file_, 102)->first, QVariant());
    }

    // In answer mode 2 on a choice card, the countdown runs out without building a page. The
    // choice page is already complete, and a rebuild would throw away what the user has picked.
    void countdownNeverRebuildsAChoicePage()
    {
        setUpRun(MixedCards());
        run_.handOver.Settings.AnswerMode = 2;
        run_.handOver.AnswerSecondsNumber = 2;
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Right);
        const int pages = view.pages;
        engine.countdownTick();
        engine.countdownTick();
        QVERIFY(!engine.countdownVisible());
        QCOMPARE(view.pages, pages);
    }

    // Pressing a font key on a choice card first queries the page. An answered card moves on to
    // card 3 and is counted; an unanswered one is redrawn at card 2.
    void fontChangeOnAChoicePage_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("correct");
        QTest::newRow("answered: goes on and counts") << int(ChoiceState::Correct) << 3 << 1;
        QTest::newRow("unanswered: redrawn") << int(ChoiceState::Unanswered) << 2 << 0;
    }

    void fontChangeOnAChoicePage()
    {
        QFETCH(int, result);
        QFETCH(int, position);
        QFETCH(int, correct);
        setUpRun(MixedCards());
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Right);
        view.choice = ChoiceState(result);
        const int pages = view.pages;
        engine.keyReleased(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(engine.state().Position, position);
        QCOMPARE(engine.state().CorrectCount, correct);
        // Either way exactly one page is built, in the new font size.
        QCOMPARE(view.pages, pages + 1);
        QCOMPARE(engine.state().FontOffset, 1);
        // The page size is 10 plus FontOffset: offset 1 gives 11 pt.
        QVERIFY(PageFile(context_.folders.tempFolder).contains(QStringLiteral("font-size:11 pt")));
    }

    // Six clicks on button 1 take the offset from 0 down only to -5. Thirty keypad pluses then
    // climb only to 25. The final value is saved in the settings and gives 10 + 25 = 35 pt.
    void fontSizeLimits()
    {
        setUpRun(PlainCards(1));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        for (int i = 0; i < 6; ++i)
            engine.fontSizeClicked(1);
        QCOMPARE(engine.state().FontOffset, -5);
        // keyReleased returns whether the key was handled. A plain minus is not a font key.
        QVERIFY(!engine.keyReleased(Qt::Key_Minus)); // only the keypad's minus
        for (int i = 0; i < 30; ++i)
            engine.keyReleased(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(engine.state().FontOffset, 25);
        QCOMPARE(context_.settings.get(QStringLiteral("Wingnote"), QStringLiteral("Settings"),
                                       QStringLiteral("FontSize")),
                 QStringLiteral("25"));
        QVERIFY(PageFile(context_.folders.tempFolder).contains(QStringLiteral("font-size:35 pt")));
    }

    void fontKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Offset 99 marks a key with no font action; the offset must then stay 0.
        QTest::addColumn<int>("offset"); // after one press, from 0; 99: not a font key
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 1;
        // Typing + on the main keys also sends Shift, so Ctrl+Shift+Plus must count as Ctrl++.
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << -1;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << -1;
        QTest::newRow("= alone") << int(Qt::Key_Equal) << int(Qt::NoModifier) << 99;
        QTest::newRow("- alone") << int(Qt::Key_Minus) << int(Qt::NoModifier) << 99;
        // Plus with Shift alone, no Ctrl, is not a font key.
        QTest::newRow("+ alone") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 99;
    }
    void fontKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, offset);
        setUpRun(PlainCards(1));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        // The return value says whether the key was taken.
        QCOMPARE(engine.keyReleased(key, Qt::KeyboardModifiers(modifiers)), offset != 99);
        QCOMPARE(engine.state().FontOffset, offset == 99 ? 0 : offset);
    }

    // The figures of the summary on a run: marks changed (and set back), flags, choice answers
    // and cards seen, each counted once.
    void runSummaryCountsTheRun()
    {
        QList<Card> cards = MixedCards();
        cards << Card{104, QStringLiteral("Fourth?"), QStringLiteral("Four."), QVariant(2)};
        setUpRun(cards);
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        QCOMPARE(engine.summary().cardCount, 4);
        QCOMPARE(engine.summary().cardsSeen, 1);
        engine.keyReleased(Qt::Key_E);             // card 1: Neutral to Easy
        engine.keyReleased(Qt::Key_E);             // again Easy: no change
        engine.keyReleased(Qt::Key_F);             // flag set
        engine.keyReleased(Qt::Key_F);             // flag cleared
        view.choice = ChoiceState::Correct;
        engine.keyReleased(Qt::Key_Right);         // card 2, a choice card
        engine.keyReleased(Qt::Key_H);             // Neutral to Hard
        engine.keyReleased(Qt::Key_Right);         // counts the right answer; card 3
        // Card 2 was counted the first time it was left, but leaving it again still queries the
        // page, so two choices are asked in all.
        engine.keyReleased(Qt::Key_Left);          // back to card 2: seen already
        view.choice = ChoiceState::Incorrect;
        engine.keyReleased(Qt::Key_Left);          // counts a wrong answer; card 1 again
        engine.keyReleased(Qt::Key_N);             // Easy back to Neutral
        // Seen cards are 1, 2 and 3. Marks: Easy once (card 1), Hard once (card 2), Neutral once
        // (card 1 set back). One flag set and one cleared, even though the flag ends where it
        // began.
        const RunSummary summary = engine.summary();
        QCOMPARE(summary.cardsSeen, 3);
        QCOMPARE(summary.marksTo[1], 1);
        QCOMPARE(summary.marksTo[2], 1);
        QCOMPARE(summary.marksTo[0], 1);
        QCOMPARE(summary.flagsSet, 1);
        QCOMPARE(summary.flagsCleared, 1);
        QCOMPARE(summary.choicesAsked, 2);
        QCOMPARE(summary.choicesRight, 1);
        QVERIFY(summary.seconds >= 0);
        RunSummary shown = summary;
        // The elapsed time is zeroed so the wording can be compared exactly.
        shown.seconds = 0;
        QCOMPARE(RunSummaryText(shown, false), QStringLiteral("Cards seen: 3 of 4\n"
                                                                "Marks changed: 1 to Easy, 1 to Neutral, 1 to Hard\n"
                                                                "Flags: 1 set, 1 cleared\n"
                                                                "Multiple choice: 1 right of 2 answered\n"
                                                                "Time spent: 0 s"));
    }

    // Each row fills a summary and gives its full text. The multiple-choice line appears only when
    // a choice was asked. The greeting appears only when everyCard is set. Time examples: 725 s is
    // 12 × 60 + 5, so "12 min 5 s"; 3720 s is 3600 + 120, so "1 h 2 min".
    void runSummaryWording_data()
    {
        QTest::addColumn<int>("seen");
        QTest::addColumn<int>("asked");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("everyCard");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing done") << 0 << 0 << qint64(0) << false
                                      << "Cards seen: 0 of 1\nMarks changed: none\nFlags: 0 set, 0 cleared\nTime spent: 0 s";
        QTest::newRow("every card, minutes")
            << 1 << 1 << qint64(725) << true
            << "Congratulations!\n\nYou have seen each card at least once.\n\nCards seen: 1 of 1\nMarks changed: none\n"
               "Flags: 0 set, 0 cleared\nMultiple choice: 0 right of 1 answered\nTime spent: 12 min 5 s";
        QTest::newRow("hours") << 1 << 0 << qint64(3720) << false
                               << "Cards seen: 1 of 1\nMarks changed: none\nFlags: 0 set, 0 cleared\nTime spent: 1 h 2 min";
    }
    void runSummaryWording()
    {
        QFETCH(int, seen);
        QFETCH(int, asked);
        QFETCH(qint64, seconds);
        QFETCH(bool, everyCard);
        RunSummary summary;
        summary.cardCount = 1;
        summary.cardsSeen = seen;
        summary.choicesAsked = asked;
        summary.seconds = seconds;
        QTEST(RunSummaryText(summary, everyCard), "text");
    }

    // The footer names an airplane unless Helicopter is set, and then only the helicopter.
    void feedbackButtonNamesTheAircraftKind()
    {
        FeedbackContext context;
        QVERIFY(FeedbackFooter(context).contains(QStringLiteral("Suggest a new flashcard for this airplane.")));
        context.Helicopter = true;
        const QString footer = FeedbackFooter(context);
        QVERIFY(footer.contains(QStringLiteral("Suggest a new flashcard for this helicopter.")));
        QVERIFY(!footer.contains(QStringLiteral("airplane")));
    }

    void helpListsTheKeys()
    {
        const QString help = QuizHelpText(false, 0);
        for (const char* key : {"Space", "E, N, H", "1-4 or A-D", "Enter", "Ctrl++", "Tab", "Esc"})
            QVERIFY2(help.contains(QLatin1String(key)), key);
    }

    // Every key the help names does what the help says; the keys of the choice page, Tab and
    // Esc must stay free of a card action, or the window would take them from the page.
    void helpKeysDoWhatTheHelpSays_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("action");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int pad = Qt::KeypadModifier;
        // Each row gives a test name, a phrase the help must contain, the key and modifiers, and
        // the KeyAction expected from KeyActionFor.
        const auto row = [](const char* name, const char* listed, int key, int modifiers, KeyAction action) {
            QTest::newRow(name) << QString::fromLatin1(listed) << key << modifiers << int(action);
        };
        row("space", "Space: show the answer", Qt::Key_Space, none, KeyAction::Space);
        row("right", "Right / Left (or Backspace): next / previous", Qt::Key_Right, none, KeyAction::Next);
        row("left", "Right / Left (or Backspace): next / previous", Qt::Key_Left, none, KeyAction::Previous);
        row("backspace", "(or Backspace)", Qt::Key_Backspace, none, KeyAction::Previous);
        row("up", "Up / Down: first / last", Qt::Key_Up, none, KeyAction::First);
        row("down", "Up / Down: first / last", Qt::Key_Down, none, KeyAction::Last);
        row("easy", "E, N, H: mark the card Easy, Neutral or Hard", Qt::Key_E, none, KeyAction::Easy);
        row("neutral", "E, N, H: mark the card Easy, Neutral or Hard", Qt::Key_N, none, KeyAction::Neutral);
        row("hard", "E, N, H: mark the card Easy, Neutral or Hard", Qt::Key_H, none, KeyAction::Hard);
        row("flag", "F: flag or unflag", Qt::Key_F, none, KeyAction::Flag);
        row("note", "T: your note on the card", Qt::Key_T, none, KeyAction::Note);
        // Ctrl+E edits the card while plain E marks it Easy, so modifiers decide the action.
        row("edit", "Ctrl+E: edit the card", Qt::Key_E, ctrl, KeyAction::EditCard);
        row("ctrl plus", "Ctrl++ and Ctrl+-", Qt::Key_Plus, ctrl, KeyAction::LargerFont);
        row("ctrl minus", "Ctrl++ and Ctrl+-", Qt::Key_Minus, ctrl, KeyAction::SmallerFont);
        row("pad plus", "(or + and - on the keypad)", Qt::Key_Plus, pad, KeyAction::LargerFont);
        row("pad minus", "(or + and - on the keypad)", Qt::Key_Minus, pad, KeyAction::SmallerFont);
        // Digits and letters for choices, Enter, Tab and Esc map to None. The window then leaves
        // them to the page, as the comment above requires.
        row("choice 1", "1-4 or A-D pick a choice", Qt::Key_1, none, KeyAction::None);
        row("choice 4", "1-4 or A-D pick a choice", Qt::Key_4, none, KeyAction::None);
        row("choice A", "1-4 or A-D pick a choice", Qt::Key_A, none, KeyAction::None);
        row("choice D", "1-4 or A-D pick a choice", Qt::Key_D, none, KeyAction::None);
        row("enter", "Enter gives it as your answer", Qt::Key_Return, none, KeyAction::None);
        row("tab", "Tab: from the page", Qt::Key_Tab, none, KeyAction::None);
        row("esc", "Esc: end the run and see its summary", Qt::Key_Escape, none, KeyAction::None);
    }

    void helpKeysDoWhatTheHelpSays()
    {
        QFETCH(QString, listed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, action);
        QVERIFY2(QuizHelpText(false, 0).contains(listed), qPrintable(listed));
        QCOMPARE(int(KeyActionFor(key, Qt::KeyboardModifiers(modifiers))), action);
    }

    // The order button switches QASetting to REVERSED and shows the answer side without its
    // question. Space completes the page with the answer above the question. Toggling again on
    // that complete page puts the question first and saves NORMAL to the settings.
    void orderToggleMovesTheAnswerOfACompletePage()
    {
        setUpRun(PlainCards(2));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.orderClicked();
        QCOMPARE(engine.state().QASetting, QStringLiteral("REVERSED"));
        QVERIFY(!engine.state().AnswerShown);
        engine.keyReleased(Qt::Key_Space);
        QString page = PageFile(context_.folders.tempFolder);
        QVERIFY(page.indexOf(QStringLiteral("Answer 1.")) < page.indexOf(QStringLiteral("Question 1?")));
        engine.orderClicked();
        page = PageFile(context_.folders.tempFolder);
        QVERIFY(page.indexOf(QStringLiteral("Answer 1.")) > page.indexOf(QStringLiteral("Question 1?")));
        QCOMPARE(context_.settings.get(QStringLiteral("Wingnote"), QStringLiteral("Settings"),
                                       QStringLiteral("QASetting")),
                 QStringLiteral("NORMAL"));
    }

    // Each row gives the stored mark, the index shown at start, the keys, the value stored after,
    // and the final index. A null mark shows Neutral (0), and N stores 0. E, H, N also ends at 0.
    // A stored 4 shows Easy and, with no keys, is left at 4. A stored 1 shows index 1, and H
    // stores 2.
    void marks_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<int>("index");
        QTest::newRow("null shows neutral, N stores 0") << QVariant() << 0 << QList<int>{Qt::Key_N} << QVariant(qint64(0)) << 0;
        QTest::newRow("E, H, N leaves 0") << QVariant() << 0 << QList<int>{Qt::Key_E, Qt::Key_H, Qt::Key_N}
                                           << QVariant(qint64(0)) << 0;
        QTest::newRow("stored 4 shows Easy and stays 4") << QVariant(4) << 1 << QList<int>{} << QVariant(qint64(4)) << 1;
        QTest::newRow("shift is not looked at") << QVariant(1) << 1 << QList<int>{Qt::Key_H} << QVariant(qint64(2)) << 2;
    }

    void marks()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        QFETCH(QList<int>, keys);
        QFETCH(QVariant, after);
        QFETCH(int, index);
        QList<Card> cards = PlainCards(2);
        cards[0].difficulty = stored;
        setUpRun(cards);
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        QCOMPARE(engine.state().DifficultyIndex, shown);
        for (const int key : keys)
            engine.keyReleased(key, Qt::ShiftModifier);
        QCOMPARE(engine.state().DifficultyIndex, index);
        // MarksChanged is set by any mark key, even one that ends on the value it started from.
        QCOMPARE(engine.state().MarksChanged, !keys.isEmpty());
        // On disk at once: a connection of its own sees it while the run's is still open.
        QCOMPARE(StoredMarksOf(file_, 101)->first, after);
        // Read back when the card comes again.
        engine.keyReleased(Qt::Key_Right);
        // Leaving and coming back re-reads the mark from the file, not from a cached value.
        engine.keyReleased(Qt::Key_Left);
        QCOMPARE(engine.state().DifficultyIndex, index);
    }

    // F and M both toggle the flag.
    void flagTogglesTwiceAndTheBannerFollows_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F") << int(Qt::Key_F);
        QTest::newRow("M") << int(Qt::Key_M);
    }

    void flagTogglesTwiceAndTheBannerFollows()
    {
        QFETCH(int, key);
        setUpRun(PlainCards(2));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        // Space first makes the page complete, so the check at the banner also covers a complete
        // page staying complete after a flag.
        engine.keyReleased(Qt::Key_Space);
        engine.keyReleased(key);
        QVERIFY(engine.state().CardFlagged);
        QCOMPARE(StoredMarksOf(file_, 101)->second, 1);
        QVERIFY(PageFile(context_.folders.tempFolder).contains(QStringLiteral(">Question Flagged</FONT>")));
        QVERIFY(engine.state().AnswerShown); // a complete page stays complete
        engine.keyReleased(key);
        QVERIFY(!engine.state().CardFlagged);
        QCOMPARE(StoredMarksOf(file_, 101)->second, 0);
        QVERIFY(!PageFile(context_.folders.tempFolder).contains(QStringLiteral("Question Flagged")));
        // Two toggles leave the flag as it was, yet MarksChanged stays set.
        QVERIFY(engine.state().MarksChanged);
    }

    // On a choice card the flag banner is set inside the page through setFlagBannerInPage, with no
    // rebuild. A rebuild would lose the user's choice.
    void flagOnAChoicePageKeepsThePage()
    {
        setUpRun(MixedCards());
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Right);
        const int pages = view.pages;
        engine.flagClicked();
        QCOMPARE(view.pages, pages);
        QCOMPARE(view.banners, QList<bool>{true});
        QCOMPARE(StoredMarksOf(file_, 102)->second, 1);
    }

    // The trigger aborts every UPDATE on questions, so both mark and flag writes fail. The engine
    // must report each failure with the database's message and keep showing what is stored. Here
    // that is mark 2, at index 2, with no flag.
    void failedMarkShowsTheStoredState()
    {
        QList<Card> cards = PlainCards(2);
        cards[0].difficulty = 2;
        setUpRun(cards);
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        {
            // Another program makes the card's row refuse changes.
            DatabasePtr other = OpenProtected(file_);
            QVERIFY(other);
            // RAISE(ABORT, ...) makes each UPDATE fail with this message, which the engine must
            // pass on.
            QVERIFY(other->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON questions BEGIN "
                                               "SELECT RAISE(ABORT, 'card is locked'); END")));
        }
        engine.keyReleased(Qt::Key_E);
        QCOMPARE(view.failures.size(), 1);
        QVERIFY(view.failures.first().contains(QStringLiteral("card is locked")));
        QCOMPARE(engine.state().DifficultyIndex, 2);
        engine.keyReleased(Qt::Key_F);
        QCOMPARE(view.failures.size(), 2);
        QVERIFY(!engine.state().CardFlagged);
        QVERIFY(!PageFile(context_.folders.tempFolder).contains(QStringLiteral("Question Flagged")));
        QVERIFY(!engine.state().MarksChanged);
        QCOMPARE(StoredMarksOf(file_, 101)->first, QVariant(qint64(2)));
    }

    // Deleting the card's row makes the mark write affect nothing. The engine must report that
    // rather than show Hard.
    void markOfACardGoneFromTheFileIsReported()
    {
        setUpRun(PlainCards(2));
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        {
            DatabasePtr other = OpenProtected(file_);
            QVERIFY(other && other->exec(QStringLiteral("DELETE FROM questions WHERE QuestionID=101")));
        }
        engine.keyReleased(Qt::Key_H);
        QCOMPARE(view.failures.size(), 1);
        QCOMPARE(engine.state().DifficultyIndex, 0);
        QVERIFY(!engine.state().MarksChanged);
    }

    // Random order adds RandomNumber; a helicopter adds optRotorDirection.
    void sessionParameters_data()
    {
        QTest::addColumn<int>("orderMode");
        QTest::addColumn<bool>("helicopter");
        QTest::newRow("random, aeroplane") << 0 << false;
        QTest::newRow("subject order, helicopter") << 1 << true;
    }

    // Builds the session parameters after one move and one font step, checks their names and
    // order, saves them, and reads them back through a new SessionStore.
    void sessionParameters()
    {
        QFETCH(int, orderMode);
        QFETCH(bool, helicopter);
        setUpRun(PlainCards(3));
        QuizHandOver& hand = run_.handOver;
        hand.Settings.OrderMode = orderMode;
        hand.RandomOrder = {0, 3, 1, 2};
        hand.Settings.RotorDirection = 1;
        hand.Settings.strSearch = QStringLiteral("flap");
        hand.Settings.DifficultyChecks = {1, 0, 1, 1};
        RecordingView view;
        QuizEngine engine(context_, hand, view);
        QVERIFY(engine.start());
        // Position 2 holds 101 in random order ({0, 3, 1, 2}) and 102 in subject order; the saved
        // QuestionID must match either way.
        engine.keyReleased(Qt::Key_Right);
        // The keypad plus takes the offset from 0 to 1, so FontSize is saved as "1".
        engine.keyReleased(Qt::Key_Plus, Qt::KeypadModifier);
        const SessionParams params =
            QuizSessionParams(engine, QStringLiteral("101"), helicopter, context_.groups.aircraft);
        QStringList names;
        for (const auto& param : params)
            names << param.first;
        QStringList expected{"GroupID", "AirID", "AirType", "AirName", "TestID", "Chapters", "chkWhich", "optAsk",
                             "optOrder", "optA", "cboDuration", "optImportant", "txtSearch"};
        if (helicopter)
            expected << "optRotorDirection";
        expected << "QuestionID" << "QASetting" << "FontSize";
        if (orderMode == 0)
            expected << "RandomNumber";
        QCOMPARE(names, expected);

        const QString path = context_.folders.userDataPath;
        QVERIFY(EnsureUserDataFile(path));
        SessionStore store(path);
        QVERIFY(SaveQuizSession(store, params));
        SessionStore reader(path);
        QCOMPARE(reader.GetSessionParam(QStringLiteral("QuestionID"), QString()),
                 QString::number(engine.currentRow().QuestionID));
        QCOMPARE(reader.GetSessionParam(QStringLiteral("FontSize"), QString()), QStringLiteral("1"));
        QCOMPARE(reader.GetSessionParam(QStringLiteral("Chapters"), QString()), QStringLiteral("10"));
        QCOMPARE(reader.GetSessionParam(QStringLiteral("chkWhich"), QString()), QStringLiteral("1,0,1,1"));
        QCOMPARE(reader.GetSessionParam(QStringLiteral("txtSearch"), QString()), QStringLiteral("flap"));
        // RandomOrder {0, 3, 1, 2} is saved without its entry 0, joined by "|", giving "3|1|2".
        QCOMPARE(reader.GetSessionParam(QStringLiteral("RandomNumber"), QStringLiteral("none")),
                 orderMode == 0 ? QStringLiteral("3|1|2") : QStringLiteral("none"));
        QCOMPARE(reader.GetSessionParam(QStringLiteral("optRotorDirection"), QStringLiteral("none")),
                 helicopter ? QStringLiteral("1") : QStringLiteral("none"));
        // What a save writes is what the resume check takes: a session is never refused for
        // values of the program's own.
        QCOMPARE(SavedSessionProblem(reader, file_), QString());
    }

    // When the user-data path holds a file that is not a database, the save must fail with a
    // message and leave the file's bytes unchanged.
    void sessionThatCannotBeStoredIsAFailure()
    {
        setUpRun(PlainCards(1));
        const QString path = context_.folders.userDataPath;
        {
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not a database at all, but the user's file all the same");
        }
        RecordingView view;
        QuizEngine engine(context_, run_.handOver, view);
        QVERIFY(engine.start());
        SessionStore store(path);
        const Status saved = SaveQuizSession(
            store, QuizSessionParams(engine, QStringLiteral("101"), false, context_.groups.aircraft));
        QVERIFY(!saved);
        QVERIFY(!saved.message().isEmpty());
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::ReadOnly));
        // The original contents are still at the start of the file.
        QVERIFY(junk.readAll().startsWith("not a database"));
    }

    void resumedSessionStartsWhereItWasSaved_data()
    {
        QTest::addColumn<int>("orderMode");
        QTest::addColumn<qint64>("card");
        QTest::newRow("subject order") << 1 << qint64(103);
        QTest::newRow("random order") << 0 << qint64(101);
    }

    // A resumed run takes QASetting and FontSize from the saved session. It starts at the
    // hand-over's start position: position 3 is card 103 in subject order. In random order {0, 4,
    // 3, 1, 2}, entry 3 is card 1, so 101.
    void resumedSessionStartsWhereItWasSaved()
    {
        QFETCH(int, orderMode);
        QFETCH(qint64, card);
        setUpRun(PlainCards(4));
        const QString path = context_.folders.userDataPath;
        QVERIFY(EnsureUserDataFile(path));
        {
            SessionStore store(path);
            QVERIFY(SaveQuizSession(store, {{QStringLiteral("QASetting"), QStringLiteral("REVERSED")},
                                            {QStringLiteral("FontSize"), QStringLiteral("3")}}));
        }
        context_.sessions.setPath(path);
        context_.run.ResumingSession = true;
        QuizHandOver& hand = run_.handOver;
        hand.Settings.OrderMode = orderMode;
        hand.RandomOrder = {0, 4, 3, 1, 2};
        hand.StartPosition = 3;
        hand.RandomStartPosition = 3;
        hand.Settings.AnswerMode = 1;
        RecordingView view;
        QuizEngine engine(context_, hand, view);
        QVERIFY(engine.start());
        // The session is closed and the resume flag cleared at once, so no later step of this test
        // runs as a resume.
        context_.sessions.CloseSession();
        context_.run.ResumingSession = false;
        QCOMPARE(engine.state().Position, 3);
        QCOMPARE(engine.currentRow().QuestionID, card);
        QCOMPARE(engine.state().QASetting, QStringLiteral("REVERSED"));
        QCOMPARE(engine.state().FontOffset, 3);
        const QString page = PageFile(context_.folders.tempFolder);
        // Saved FontSize 3 gives 10 + 3 = 13 pt.
        QVERIFY(page.contains(QStringLiteral("font-size:13 pt")));
        // Answer mode 1 shows the complete page, and REVERSED puts the answer above the question.
        QVERIFY(page.indexOf(QStringLiteral("Answer ")) < page.indexOf(QStringLiteral("Question ")));
    }
};

WN_TEST_MAIN(QuizEngineTest)
#include "test_quiz_engine.moc"
