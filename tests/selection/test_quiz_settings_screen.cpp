// The real settings screen on a real group file: the search key, the difficulty warning,
// the seconds list, invalid patterns, GO and the settings kept when it closes.
#include "selection/help_texts.h"
#include "selection/no_questions.h"
#include "selection/quiz_settings_window.h"
#include "selection_fixture.h"
#include "shell/app_style.h"
#include "shell/screen_hooks.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

// Answers the next message box as soon as it is shown and remembers its text.
class MessageCatcher : public QObject
{
public:
    // A modal box runs its own event loop, which blocks the test code that raised it. This timer
    // keeps firing inside that loop every 10 ms and answers whatever message box is active.
    explicit MessageCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer_(answer)
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks with no modal widget, or with one that is not a message box, do nothing.
            if (!box)
                return;
            texts << box->text();
            // If the box lacks the requested button, it is rejected, so the nested loop always
            // ends.
            QAbstractButton* button = box->button(answer_);
            if (button)
                button->click();
            else
                box->reject();
        });
        timer_.start();
    }
    // Texts of the answered boxes, in the order they appeared.
    QStringList texts;

private:
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

class QuizSettingsScreenTest : public QObject
{
    Q_OBJECT
    wn::AppContext context_; // one run for all cases, as the program has
    // Rebuilt in init for every case, and made the current group of the shared context.
    std::unique_ptr<wn::test::SelectionGroup> group_;
    std::unique_ptr<wn::QuizSettingsWindow> screen_;

    // The selection runs off the UI thread: waits, with a bound, until the last one started
    // is on the screen.
    bool settled() const
    {
        // qWaitFor spins the event loop, so the result queued by the worker is delivered. After 10
        // s it returns false, and QVERIFY turns that into a failure.
        return QTest::qWaitFor([this] { return !screen_->isScanning(); }, 10000);
    }

private slots:
    // The screens are looked at as the program shows them: with the application style sheet.
    void initTestCase() { wn::UseApplicationStyleSheet(); }

    void init()
    {
        // Without this, Load would start a resumed run by itself. The QSET keys are cleared so
        // each case starts from defaults, not from what the previous case saved on close.
        context_.run.ResumingSession = false;
        for (const char* key : {"TEST0", "WHICH", "ORDER", "ASK", "ANSWERS", "MC", "SECONDS"})
            context_.settings.put("Wingnote", "QSET", key, QString());
        group_ = std::make_unique<wn::test::SelectionGroup>(
            context_.groups.catalog, wn::test::NewScratchFolder("group") + "/Fixture.dat");
        QVERIFY(group_->isOpen());
        QVERIFY(group_->addTest(1, "Oral Exam"));
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addChapter(20, "Engine", 2));
        // Card 1 (Electrical) has difficulty 1, Easy. Card 2 (Engine) has 2, Hard. Card 3 (Engine)
        // has NULL, which the later cases treat as Neutral.
        QVERIFY(group_->addCard(1, 10, 1, 1, "Alternator output", "28 V", 1));
        QVERIFY(group_->addCard(2, 20, 1, 2, "Magneto check", "Drop of 125 rpm", 2));
        QVERIFY(group_->addCard(3, 20, 1, 3, "Oil pressure", "Green arc", QVariant()));
        // The fixture's connection is closed before the screen opens the file itself.
        group_->close();
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QVERIFY(screen_->Load());
        // Load starts the first scan. Waiting for it means every case begins with the full list of
        // both chapters.
        QVERIFY(settled());
    }
    void cleanup()
    {
        // Some cases close the screen themselves, so only a screen not yet unloaded is closed
        // here.
        if (screen_ && !screen_->isUnloaded())
            screen_->close();
        screen_.reset();
        group_.reset();
        // The hooks outlive the case. Clearing runQuiz drops a lambda that captures the finished
        // case's locals.
        wn::screenHooks().runQuiz = nullptr;
    }

    void loadShowsChapters()
    {
        // The counts use "card" for one and "cards" for more.
        QCOMPARE(listTexts(screen_->chapterList), (QStringList{"Electrical (1 card)", "Engine (2 cards)"}));
        QVERIFY(screen_->nextButton->isEnabled());
        QVERIFY(screen_->goButton->isEnabled());
        QVERIFY(!screen_->waitPanel->isVisible());
        QVERIFY(!screen_->multipleChoiceBox->isVisible()); // no multiple-choice card
        for (QToolButton* button : {screen_->goButton, screen_->mainMenuButton, screen_->searchButton,
                                    screen_->helpButtons[4], screen_->helpButtons[5]})
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
    }

    // The options help names the review filter and order by the captions the screen shows.
    void helpNamesTheReviewChoices()
    {
        const QString help = wn::QuizSettingsHelpText(4);
        QVERIFY(help.contains('"' + wn::DueFilterCaption() + '"'));
        QVERIFY(screen_->dueTodayCheck->text().startsWith(wn::DueFilterCaption()));
        QVERIFY(help.contains('"' + screen_->orderOptions[2]->text() + '"'));
    }

    // The counts follow the phrase once typing pauses; the box keeps the focus throughout,
    // and a phrase that cannot be read yet explains itself without a message box.
    void typingFollowsTheSearch()
    {
        // The window must be active for the key clicks and setFocus to reach the box, and for
        // hasFocus to report true.
        screen_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
        screen_->searchEdit->setFocus();
        MessageCatcher catcher;
        QTest::keyClicks(screen_->searchEdit, "magneto");
        // Each key restarts the search timer. The list changes only once the timer fires.
        QVERIFY(screen_->searchTimer->isActive());
        QCOMPARE(screen_->chapterList->count(), 2); // not before the pause
        QTRY_COMPARE_WITH_TIMEOUT(listTexts(screen_->chapterList), QStringList{"Engine (1 card)"}, 5000);
        QVERIFY(settled());
        QVERIFY(screen_->searchEdit->hasFocus());
        // A pause in the middle of a pattern: the reason is shown, no box interrupts the typing.
        QTest::keyClicks(screen_->searchEdit, " [");
        QTRY_COMPARE_WITH_TIMEOUT(screen_->chapterList->count(), 0, 5000);
        QVERIFY(settled());
        QVERIFY(catcher.texts.isEmpty());
        QVERIFY2(screen_->noQuestionsLabel->text().contains("not a valid pattern"),
                 qPrintable(screen_->noQuestionsLabel->text()));
        QVERIFY(screen_->searchEdit->hasFocus());
        // Ctrl+A then Backspace clears the box. The empty phrase brings both chapters back.
        QTest::keyClick(screen_->searchEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(screen_->searchEdit, Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(screen_->chapterList->count(), 2, 5000);
        QVERIFY(settled());
        QVERIFY(!screen_->waitPanel->isVisible());
        QVERIFY(screen_->goButton->isEnabled());
        QVERIFY(screen_->searchEdit->hasFocus());
        QVERIFY(catcher.texts.isEmpty());
    }

    // Enter starts the run on the phrase in the box (counted first when typing has not
    // paused yet), and only when GO is live.
    void enterStartsTheRun_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("pause"); // the counts followed before Enter
        QTest::addColumn<int>("cards");  // 0: no run
        // "magneto" matches card 2 only. Without a pause, Enter must count the phrase itself
        // before starting the run.
        QTest::newRow("Enter before the pause") << "magneto" << false << 1;
        QTest::newRow("Enter after the pause") << "oil" << true << 1;
        QTest::newRow("empty phrase") << "" << false << 3;
        // "propeller" is on no card, so Enter starts nothing and the wait panel stays.
        QTest::newRow("no card found") << "propeller" << true << 0;
    }
    void enterStartsTheRun()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, pause);
        QFETCH(int, cards);
        int runs = 0;
        int handed = 0;
        // The hook stands in for the study window and records how many cards it was handed.
        wn::screenHooks().runQuiz = [&](QWidget*, wn::QuizHandOver& run) {
            ++runs;
            handed = run.cardCount();
            return wn::QuizOutcome{};
        };
        QTest::keyClicks(screen_->searchEdit, phrase);
        if (pause) {
            QTRY_VERIFY_WITH_TIMEOUT(!screen_->searchTimer->isActive(), 5000);
            QVERIFY(settled());
        }
        QTest::keyClick(screen_->searchEdit, Qt::Key_Return);
        QVERIFY(settled());
        if (cards == 0) {
            // A short wait gives a late run the chance to appear before asserting that none did.
            QTest::qWait(100);
            QCOMPARE(runs, 0);
            QVERIFY(screen_->waitPanel->isVisible());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
        QCOMPARE(handed, cards);
        // Once the hook returns, the screen is back and usable.
        QVERIFY(screen_->isVisible());
        QVERIFY(screen_->searchEdit->isEnabled());
    }

    void lastDifficultyWarns()
    {
        // Easy off, then Hard off, leaves Neutral only: card 3, in Engine. Turning Neutral off as
        // well would leave no level.
        screen_->difficultyChecks[0]->click();
        QVERIFY(settled());
        screen_->difficultyChecks[1]->click();
        QVERIFY(settled());
        QCOMPARE(listTexts(screen_->chapterList), QStringList{"Engine (1 card)"});
        MessageCatcher catcher;
        screen_->difficultyChecks[2]->click();
        QCOMPARE(catcher.texts,
                 QStringList{"Please select (check) at least one level of difficulty (Easy, Neutral, Hard)."});
        // The warning disables both buttons, but the list keeps the last valid result.
        QVERIFY(!screen_->nextButton->isEnabled());
        QVERIFY(!screen_->goButton->isEnabled());
        QCOMPARE(listTexts(screen_->chapterList), QStringList{"Engine (1 card)"});
        // Enter in the search box gives the same warning instead of a run.
        QTest::keyClick(screen_->searchEdit, Qt::Key_Return);
        // Enter adds exactly one more warning.
        QCOMPARE(catcher.texts.size(), 2);
    }

    void secondsFollowAfter_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("after click SpaceBar") << 0 << false;
        QTest::newRow("immediately") << 1 << false;
        QTest::newRow("after N seconds") << 2 << true;
    }
    void secondsFollowAfter()
    {
        QFETCH(int, option);
        QFETCH(bool, enabled);
        // Another option is clicked first, so the click on the option under test is always a
        // change. Option 2 starts from option 0, the others from option 2.
        screen_->answerOptions[std::size_t(option == 2 ? 0 : 2)]->click();
        screen_->answerOptions[std::size_t(option)]->click();
        QCOMPARE(screen_->secondsCombo->isEnabled(), enabled);
    }

    void invalidPatternEmptiesTheLists()
    {
        MessageCatcher catcher;
        // Unlike the paused typing case, Enter reports the invalid pattern in a message box.
        QTest::keyClicks(screen_->searchEdit, "rpm [");
        QTest::keyClick(screen_->searchEdit, Qt::Key_Return);
        QVERIFY(settled());
        QCOMPARE(catcher.texts.size(), 1);
        QVERIFY2(catcher.texts[0].contains("not a valid pattern"), qPrintable(catcher.texts[0]));
        // Nothing to start a run with, and the reason in view, until the phrase is valid.
        QCOMPARE(screen_->chapterList->count(), 0);
        // The engine's own chapters and match count are empty too, not only the list widget.
        QVERIFY(screen_->engine().chapters().empty());
        QCOMPARE(screen_->engine().matchCount(), 0);
        QVERIFY(!screen_->goButton->isEnabled());
        QVERIFY(!screen_->nextButton->isEnabled());
        QVERIFY(screen_->waitPanel->isVisible());
        QVERIFY2(screen_->noQuestionsLabel->text().contains("\"rpm [\" is not a valid pattern"),
                 qPrintable(screen_->noQuestionsLabel->text()));
        int runs = 0;
        wn::screenHooks().runQuiz = [&](QWidget*, wn::QuizHandOver&) {
            ++runs;
            return wn::QuizOutcome{};
        };
        // RunQuiz is called directly, bypassing the disabled GO, and still starts nothing.
        screen_->RunQuiz(); // as a resumed session's timer would
        QCOMPARE(runs, 0);
        // Changing a filter keeps it so.
        screen_->difficultyChecks[1]->click();
        QVERIFY(settled());
        QCOMPARE(screen_->chapterList->count(), 0);
        screen_->difficultyChecks[1]->click();
        QVERIFY(settled());
        QCOMPARE(screen_->chapterList->count(), 0);
        QVERIFY(!screen_->goButton->isEnabled());
        // The screen is usable again.
        QVERIFY(screen_->searchEdit->isEnabled());
        QVERIFY(screen_->difficultyChecks[0]->isEnabled());
        QVERIFY(!screen_->isScanning());
        // A valid phrase brings the list and GO back.
        screen_->searchEdit->setText("rpm");
        QTest::keyClick(screen_->searchEdit, Qt::Key_Return);
        QVERIFY(settled());
        QCOMPARE(listTexts(screen_->chapterList), QStringList{"Engine (1 card)"});
        QVERIFY(screen_->goButton->isEnabled());
        QVERIFY(!screen_->waitPanel->isVisible());
    }

    void emptyResultExplains()
    {
        // With every filter on, the label suggests changing only the phrase.
        QTest::keyClicks(screen_->searchEdit, "propeller");
        QTest::keyClick(screen_->searchEdit, Qt::Key_Return);
        QVERIFY(settled());
        QVERIFY(screen_->waitPanel->isVisible());
        QCOMPARE(screen_->noQuestionsLabel->text(),
                 QString("Try changing or removing your search phrase to find more questions."));
        QVERIFY(!screen_->nextButton->isEnabled());
        // With a narrowing filter the screen offers to search all cards; Yes widens the filter.
        screen_->searchEdit->setText("oil");
        MessageCatcher yes(QMessageBox::Yes);
        screen_->difficultyChecks[2]->click(); // Neutral off: "oil" is on a Neutral card only
        QVERIFY(settled());
        QCOMPARE(yes.texts.size(), 1);
        QVERIFY(yes.texts[0].startsWith("No questions match the current selected criteria."));
        // Answering Yes checked Neutral again, so card 3 is back in the list.
        QVERIFY(screen_->difficultyChecks[2]->isChecked());
        QCOMPARE(listTexts(screen_->chapterList), QStringList{"Engine (1 card)"});
        QVERIFY(!screen_->waitPanel->isVisible());
    }

    void goHandsOverTheRun()
    {
        int cards = 0;
        bool hiddenDuringRun = false;
        wn::screenHooks().runQuiz = [&](QWidget*, wn::QuizHandOver& run) {
            cards = run.cardCount();
            hiddenDuringRun = !screen_->isVisible();
            // The quiz marks card 3 as Easy.
            wn::DatabasePtr writer = wn::OpenProtected(group_->path());
            wn::Statement mark(*writer, "UPDATE questions SET Difficulty=1 WHERE QuestionID=3");
            mark.exec();
            return wn::QuizOutcome{true};
        };
        // Electrical is unchecked. After Hard off, both chapters are still listed and the
        // unchecked state survives the rescan. GO then hands over only card 3.
        screen_->chapterList->item(0)->setCheckState(Qt::Unchecked);
        screen_->difficultyChecks[1]->click(); // Hard off: cards 1 and 3 remain
        QVERIFY(settled());
        QCOMPARE(listTexts(screen_->chapterList), (QStringList{"Electrical (1 card)", "Engine (1 card)"}));
        QVERIFY(!screen_->chapterList->item(0)->checkState());
        screen_->goButton->click();
        QVERIFY(settled());
        QCOMPARE(cards, 1);
        QVERIFY(hiddenDuringRun);
        QVERIFY(screen_->isVisible());
        // The choices are saved when GO starts a run. The first three entries follow the Easy,
        // Hard and Neutral checks, with Hard off.
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "WHICH"), QString("1,0,1,0"));
        // Marks changed: the list was built again from the file.
        screen_->difficultyChecks[2]->click(); // Neutral off: only Easy cards
        QVERIFY(settled());
        QCOMPARE(listTexts(screen_->chapterList), (QStringList{"Electrical (1 card)", "Engine (1 card)"}));
    }

    void goWithNoChapterChecked()
    {
        int runs = 0;
        wn::screenHooks().runQuiz = [&](QWidget*, wn::QuizHandOver&) {
            ++runs;
            return wn::QuizOutcome{};
        };
        // This button unchecks every chapter. Index 0, used below, checks them all again.
        screen_->selectButtons[1]->click();
        QVERIFY(!screen_->nextButton->isEnabled());
        QVERIFY(!screen_->goButton->isEnabled());
        MessageCatcher catcher;
        screen_->RunQuiz(); // as the timer of a resumed session would
        QCOMPARE(catcher.texts, QStringList{"You have not selected any chapter. Please select at lease one of them."});
        QCOMPARE(runs, 0);
        // The chapter choice is saved in the group's own section, named after the fixture's
        // default code TST.
        QCOMPARE(context_.settings.get("Wingnote-TST", "Chapters", "Chapter20"), QString("NO"));
        screen_->selectButtons[0]->click();
        QVERIFY(screen_->goButton->isEnabled());
    }

    void closeSavesSettings()
    {
        screen_->orderOptions[1]->click();
        screen_->answerOptions[2]->click();
        // The seconds value is set directly on the combo. Close must save it with the order and
        // answer options.
        screen_->secondsCombo->setCurrentText("20");
        QVERIFY(screen_->close());
        QVERIFY(screen_->isUnloaded());
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "ORDER"), QString("1"));
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "ANSWERS"), QString("2"));
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "SECONDS"), QString("20"));
    }

    void mainRotorChoice_data()
    {
        QTest::addColumn<QString>("groupCode");
        QTest::addColumn<bool>("offered");
        QTest::newRow("helicopter") << "OHP" << true;
        QTest::newRow("aeroplane") << "OCF" << false;
    }

    void mainRotorChoice()
    {
        QFETCH(QString, groupCode);
        QFETCH(bool, offered);
        // The fixture screen is closed, and any rotor choice stored by an earlier row is cleared,
        // before a group with this row's code is made current.
        screen_->close();
        context_.settings.put("Wingnote-" + groupCode, "QSET", "ROTOR", QString());
        group_ = std::make_unique<wn::test::SelectionGroup>(
            context_.groups.catalog, wn::test::NewScratchFolder("rotor") + "/Rotor.dat", groupCode);
        QVERIFY(group_->addTest(1, "Oral Exam"));
        QVERIFY(group_->addChapter(10, "Tail rotor", 1));
        QVERIFY(group_->addCard(1, 10, 1, 1, "Which pedal, %LEFT% or %RIGHT%?", "%LEFT%", 1));
        group_->close();
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QVERIFY(screen_->Load());
        QVERIFY(settled());
        QCOMPARE(screen_->rotorBox->isVisible(), offered);
        QVERIFY(screen_->rotorDirectionOptions[0]->isChecked()); // counterclockwise until chosen otherwise
        if (!offered) {
            QVERIFY(screen_->close());
            // When the choice is not offered, closing stores nothing for the rotor.
            QCOMPARE(context_.settings.get("Wingnote-" + groupCode, "QSET", "ROTOR"), QString());
            return;
        }
        QCOMPARE(screen_->rotorDirectionOptions[1]->text(), QString("Clockwise"));
        QVERIFY(!screen_->helpButtons[3]->accessibleName().isEmpty());
        screen_->rotorDirectionOptions[1]->click();
        int direction = -1;
        wn::screenHooks().runQuiz = [&](QWidget*, wn::QuizHandOver& run) {
            direction = run.Settings.RotorDirection;
            return wn::QuizOutcome{};
        };
        screen_->goButton->click();
        // The second option, Clockwise, reaches the run as 1.
        QCOMPARE(direction, 1);
        QVERIFY(screen_->close());
        QCOMPARE(context_.settings.get("Wingnote-" + groupCode, "QSET", "ROTOR"), QString("1"));
        // Kept for this aircraft when the screen opens again.
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QVERIFY(screen_->Load());
        QVERIFY(screen_->rotorDirectionOptions[1]->isChecked());
    }

    void resumedSessionStartsItself()
    {
        screen_->close();
        // The session is written to a fresh user data file. With ResumingSession set, Load starts
        // the run from a timer instead of waiting for GO.
        const QString path = wn::test::NewScratchFolder("session") + "/UserData.dat";
        QVERIFY(wn::EnsureUserDataFile(path));
        context_.sessions.setPath(path);
        QVERIFY(context_.sessions.OpenSessionForWrite());
        const QList<QPair<QString, QString>> params{{"TestID", "1"},       {"chkWhich", "1,1,1,0"},
                                                    {"optOrder", "0"},     {"Chapters", "20"},
                                                    {"QuestionID", "3"},   {"RandomNumber", "2|1"},
                                                    {"txtSearch", ""}};
        for (const auto& [name, value] : params)
            context_.sessions.PutSessionParam(name, value);
        QVERIFY(context_.sessions.CloseSession());
        context_.run.ResumingSession = true;
        wn::QuizHandOver seen;
        int runs = 0;
        wn::screenHooks().runQuiz = [&](QWidget*, wn::QuizHandOver& run) {
            ++runs;
            seen = run;
            return wn::QuizOutcome{};
        };
        // The stored order differs from the session's optOrder of 0, so the checks below show
        // which one the run and the close use.
        context_.settings.put("Wingnote", "QSET", "ORDER", "1");
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QVERIFY(screen_->Load());
        QCOMPARE(runs, 0); // not before the timer
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
        QCOMPARE(seen.cardCount(), 2);             // chapter 20 only, as the session had it
        QCOMPARE(seen.StartPosition, 2);           // card 3
        QCOMPARE(seen.RandomStartPosition, 1);     // the stored order starts with position 2
        QCOMPARE(seen.Settings.OrderMode, 0);
        // A resumed run does not store its choices; closing the screen does.
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "ORDER"), QString("1"));
        screen_->close();
        // Closing saves the resumed run's order, replacing the 1 that was stored before.
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "ORDER"), QString("0"));
        context_.run.ResumingSession = false;
        // The flag is reset and the session closed so later cases load normally.
        context_.sessions.CloseSession();
    }

    void unreadableFileKeepsSettings()
    {
        screen_->close();
        context_.settings.put("Wingnote", "QSET", "ORDER", "1");
        // The current group now points at a file that does not exist. Load fails with one message
        // box, and the close afterwards must not overwrite the stored order.
        context_.groups.catalog.current().DatabasePath = wn::test::NewScratchFolder("none") + "/Missing.dat";
        MessageCatcher catcher;
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QVERIFY(!screen_->Load());
        QCOMPARE(catcher.texts.size(), 1);
        QVERIFY2(catcher.texts[0].contains("in Sub Form_Load of Form frmQuizSettings"), qPrintable(catcher.texts[0]));
        screen_->close();
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "ORDER"), QString("1"));
    }

    // A request made while a scan runs supersedes it: the older result never reaches the
    // screen, and a close during the scan shows none at all and keeps the list shown.
    void newerRequestSupersedes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("phrase change") << "phrase" << QStringList{"Engine (1 card)"};
        QTest::newRow("filter change") << "filter" << QStringList{"Engine (1 card)"};
        QTest::newRow("close during scan") << "close"
                                           << QStringList{"Electrical (1 card)", "Engine (2 cards)"};
    }
    void newerRequestSupersedes()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, shown);
        QList<QStringList> seen;
        // Every finished scan records the list as shown. The checks expect exactly one entry.
        connect(screen_.get(), &wn::QuizSettingsWindow::scanFinished, this,
                [&] { seen << listTexts(screen_->chapterList); });
        // The older request: Hard off, phrase "o" (every card but the Hard one).
        screen_->difficultyChecks[1]->setChecked(false);
        screen_->searchEdit->setText("o");
        // GenChapters starts the scan and returns at once. The change below arrives while the scan
        // is still running.
        screen_->GenChapters();
        QVERIFY(screen_->isScanning());
        // During a scan, the search button is disabled and the edit stays enabled.
        QVERIFY(!screen_->searchButton->isEnabled());
        QVERIFY(screen_->searchEdit->isEnabled()); // typing goes on during a scan
        if (change == "phrase") {
            // "magneto" with Hard back on matches card 2. The filter row instead reaches card 3,
            // the Neutral card, through "o" with Easy and Hard off. Both end at Engine with one
            // card.
            screen_->difficultyChecks[1]->setChecked(true);
            screen_->searchEdit->setText("magneto");
            screen_->GenChapters();
        } else if (change == "filter") {
            screen_->difficultyChecks[0]->setChecked(false); // Easy off too: the Neutral card only
            screen_->GenChapters();
        } else {
            // Closing during the scan cancels it and clears the busy cursor. The list keeps init's
            // full result, and the checks as they stood (Hard off) are saved.
            QVERIFY(screen_->close());
            QVERIFY(screen_->isUnloaded());
            QVERIFY(!screen_->isScanning());
            QVERIFY(!QGuiApplication::overrideCursor());
            QTest::qWait(100);
            QVERIFY(seen.isEmpty());
            QCOMPARE(listTexts(screen_->chapterList), shown);
            QCOMPARE(context_.settings.get("Wingnote", "QSET", "WHICH"), QString("1,0,1,0"));
            return;
        }
        QVERIFY(settled());
        QCOMPARE(seen, QList<QStringList>{shown});
        QCOMPARE(listTexts(screen_->chapterList), shown);
        QVERIFY(screen_->goButton->isEnabled());
        QVERIFY(screen_->searchEdit->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());
        // After a further wait there is still one report, so the superseded scan never delivers
        // late.
        QTest::qWait(100);
        QCOMPARE(seen.size(), 1);
    }

    // Closing while the first scan of a large group reads its cards stops the scan, saves
    // the choices as they were restored and shows nothing afterwards.
    void closeDuringLargeScanKeepsChoices()
    {
        screen_->close();
        context_.settings.put("Wingnote", "QSET", "ORDER", "1");
        context_.settings.put("Wingnote", "QSET", "WHICH", "1,0,1,0");
        // Electrical is stored as unchecked, so the reopened screen should show it that way.
        context_.settings.put("Wingnote-TST", "Chapters", "Chapter10", "NO");
        group_ = std::make_unique<wn::test::SelectionGroup>(
            context_.groups.catalog, wn::test::NewScratchFolder("large") + "/Large.dat");
        QVERIFY(group_->addTest(1, "Oral Exam"));
        QVERIFY(group_->addChapter(10, "Electrical", 1));
        QVERIFY(group_->addChapter(20, "Engine", 2));
        QVERIFY(group_->db().exec("BEGIN"));
        // 20000 cards in one transaction, 10000 per chapter. Odd ids are Easy and even ids Hard,
        // so with Hard off each chapter shows 5000.
        for (int id = 1; id <= 20000; ++id)
            QVERIFY(group_->addCard(id, id <= 10000 ? 10 : 20, 1, id, QString("Question %1").arg(id), "Answer",
                                    id % 2 ? 1 : 2)); // Easy and Hard in turn
        QVERIFY(group_->db().exec("COMMIT"));
        group_->close();
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QSignalSpy finished(screen_.get(), &wn::QuizSettingsWindow::scanFinished);
        QVERIFY(screen_->Load());
        // The first scan of this many cards is still running when Load returns, so the close below
        // lands mid-scan.
        QVERIFY(screen_->isScanning());
        QVERIFY(screen_->close());
        QVERIFY(screen_->isUnloaded());
        QVERIFY(!screen_->isScanning());
        QVERIFY(!QGuiApplication::overrideCursor());
        // No scanFinished arrives within 200 ms, and the list, never filled, stays empty.
        QVERIFY(!finished.wait(200));
        QCOMPARE(screen_->chapterList->count(), 0);
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "ORDER"), QString("1"));
        QCOMPARE(context_.settings.get("Wingnote", "QSET", "WHICH"), QString("1,0,1,0"));
        QCOMPARE(context_.settings.get("Wingnote-TST", "Chapters", "Chapter10"), QString("NO"));
        // The next screen on the file finds them and the whole list.
        screen_ = std::make_unique<wn::QuizSettingsWindow>(context_);
        QVERIFY(screen_->Load());
        QVERIFY(settled());
        QVERIFY(screen_->orderOptions[1]->isChecked());
        QVERIFY(!screen_->difficultyChecks[1]->isChecked());
        QCOMPARE(listTexts(screen_->chapterList),
                 (QStringList{"Electrical (5000 cards)", "Engine (5000 cards)"}));
        QCOMPARE(screen_->chapterList->item(0)->checkState(), Qt::Unchecked);
        // The Chapters section is not cleared in init, so Electrical is checked again for the
        // cases that follow.
        context_.settings.put("Wingnote-TST", "Chapters", "Chapter10", "YES");
    }
};

WN_TEST_MAIN(QuizSettingsScreenTest)
#include "test_quiz_settings_screen.moc"
