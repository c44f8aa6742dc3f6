// The user's own cards in the real study window: imported HTML never runs a script in the
// browser, notes show at the foot of the answer, and cards of a personal group are edited
// from the run (publisher cards are not).
#include "cards/import_job.h"
#include "content/generated_files.h"
#include "pages/page_scheme.h"
#include "quiz/choice_icons.h"
#include "quiz/quiz_page.h"
#include "quiz/quiz_web_page.h"
#include "quiz/quiz_window.h"
#include "quiz_fixture.h"
#include "web_view_test_main.h"
#include "shell/app_style.h"
#include "shell/card_editor.h"
#include "store/card_notes.h"
#include "store/personal_group.h"
#include "store/session_store.h"

#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QWebEngineView>

#include "page_script.h"

using namespace wn;
using namespace wn::test;

namespace {

// The bound in milliseconds for every page load, script answer and poll below.
constexpr int kWait = 20000;

// Returns the path of the personal group made from the CSV, using the guessed columns and a group
// named "Own". Returns an empty string if parsing or the import fails, and logs the import's
// message as a warning.
QString personalGroupWith(const QByteArray& csv, const QString& dataFolder)
{
    const auto source = ParseImportSource(csv, QStringLiteral("hostile.csv"));
    if (!source)
        return {};
    const ImportOutcome outcome = ImportJob::run(
        *source, source->guessed, ImportTarget{{}, QStringLiteral("Own"), dataFolder});
    if (!outcome.ok)
        qWarning("%s", qPrintable(outcome.message));
    return outcome.ok ? outcome.groupPath : QString();
}

QString bodyText(QuizWindow& quiz)
{
    // If the page does not answer within RunJs's bound, the invalid QVariant becomes an empty
    // string.
    return RunJs(*quiz.webPage(), QStringLiteral("document.body.innerText")).toString();
}

} // namespace

class OwnCardsQuizTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppContext> context_;

private slots:
    void initTestCase()
    {
        // One context is built for all tests. Each test loads its own group into it.
        context_ = std::make_unique<AppContext>();
        UseScratchFolders(context_->folders);
        // A failing QVERIFY in initTestCase stops every test in the class from running.
        QVERIFY(WriteFlagPicture(FlagOnBlueFilename(context_->folders.tempFolder)));
        QVERIFY(EnsureUserDataFile(context_->folders.userDataPath));
        context_->run.SessionsAvailable = false;
    }

    // Hostile HTML in an import file, imported as HTML and shown as the card pages show it.
    void importedScriptNeverRuns()
    {
        // The payload sets both window.pwned and the page title, so either one shows a script that
        // ran.
        const QString set = QStringLiteral("window.pwned=1;document.title='pwned'");
        QByteArray csv = "#separator:tab\n#html:true\n";
        // Six ways to run script: a script tag, an img onerror, an svg onload, a javascript: link,
        // an iframe srcdoc, and a mouseover handler followed by an unclosed mixed-case script tag.
        const QStringList answers{
            "<script>" + set + "</script>A1",
            "<img src=\"data:image/png;base64,AA\" onerror=\"" + set + "\">A2",
            "<svg onload=\"" + set + "\"></svg>A3",
            "<a id=\"go\" href=\"javascript:" + set + "\">A4</a>",
            "<iframe srcdoc=\"<script>parent.document.title='pwned'</script>\"></iframe>A5",
            "<b onmouseover=\"" + set + "\" id=\"hover\">A6</b><ScRiPt>" + set,
        };
        for (int i = 0; i < answers.size(); ++i)
            csv += QStringLiteral("Q%1<script>%2</script>\t%3\n").arg(i + 1).arg(set, answers[i]).toUtf8();
        const QString group = personalGroupWith(csv, context_->folders.dataFolder);
        QVERIFY(!group.isEmpty());
        WholeTestRun run;
        QVERIFY(LoadWholeTestRun(context_->groups, group, kPersonalTestId, run));
        // Every hostile row is imported. None is dropped.
        QCOMPARE(run.rows.size(), std::size_t(answers.size()));
        for (const SelectionRow& row : run.rows) {
            QVERIFY2(!row.QuestionText.contains("script", Qt::CaseInsensitive), qPrintable(row.QuestionText));
            static const QRegularExpression handler(QStringLiteral("\\son[a-z]+\\s*="),
                                                    QRegularExpression::CaseInsensitiveOption);
            // The regex matches whitespace, "on", letters, optional spaces and "=", for example "
            // onerror=". A stored answer must contain no such handler and no script or javascript
            // text.
            QVERIFY2(!row.AnswerText.contains(handler) &&
                         !row.AnswerText.contains("script", Qt::CaseInsensitive) &&
                         !row.AnswerText.contains("javascript", Qt::CaseInsensitive),
                     qPrintable(row.AnswerText));
        }

        run.handOver.GroupId = 900000;
        run.handOver.Settings.AnswerMode = 1; // answers shown at once
        QuizWindow quiz(*context_, run.handOver);
        quiz.resize(1000, 700);
        quiz.show();
        // The spy is created before startRun so the first card's load is caught.
        QSignalSpy loaded(&quiz, &QuizWindow::pageLoaded);
        QVERIFY(quiz.startRun());
        for (int card = 1; card <= answers.size(); ++card) {
            // Also accepts a signal that arrived before wait() began.
            QVERIFY(loaded.wait(kWait) || !loaded.isEmpty());
            // Clearing the spy lets the next card's load be seen on its own.
            loaded.clear();
            // The A-number marker shows that this card's answer is on screen.
            QTRY_VERIFY_WITH_TIMEOUT(bodyText(quiz).contains(QStringLiteral("A%1").arg(card)), kWait);
            // Clicks the link and fires mouseover, which would set off the javascript: link and
            // the hover handler had either survived the import.
            RunJs(*quiz.webPage(), QStringLiteral("var g=document.getElementById('go'); if (g) g.click();"
                                                  "var h=document.getElementById('hover'); if (h) "
                                                  "h.dispatchEvent(new MouseEvent('mouseover'));"));
            // Gives any triggered handler time to run.
            QTest::qWait(300);
            QCOMPARE(RunJs(*quiz.webPage(), QStringLiteral("String(window.pwned)")).toString(),
                     QStringLiteral("undefined"));
            QVERIFY2(quiz.webPage()->title() != QStringLiteral("pwned"), qPrintable(quiz.webPage()->title()));
            // The page is still on the wingnote scheme, so the javascript: link navigated nowhere.
            QCOMPARE(quiz.webPage()->url().scheme(), QStringLiteral("wingnote"));
            // Skipped after the last card, since no further load would come.
            if (card < answers.size())
                quiz.engine().navigationClicked(2);
        }
    }

    void notesAndEditsFromTheRun()
    {
        const QString group = personalGroupWith("question,answer,chapter\nWhat is Vne?,Never exceed,Speeds\n"
                                                "What is Vso?,Stall in landing configuration,Speeds\n",
                                                context_->folders.dataFolder);
        QVERIFY(!group.isEmpty());
        WholeTestRun run;
        QVERIFY(LoadWholeTestRun(context_->groups, group, kPersonalTestId, run));
        DatabasePtr db = OpenProtected(group);
        // The group ID is read from the file, so notes are stored under this group.
        run.handOver.GroupId = GroupIdOfFile(*db);
        run.handOver.NotesPath = context_->folders.userDataPath;
        QuizWindow quiz(*context_, run.handOver);
        quiz.resize(1000, 700);
        quiz.show();
        QSignalSpy loaded(&quiz, &QuizWindow::pageLoaded);
        QVERIFY(quiz.startRun());
        QVERIFY(loaded.wait(kWait));
        auto* edit = quiz.findChild<QToolButton*>(QStringLiteral("editButton"));
        // The edit button shows for a personal group's cards.
        QVERIFY(edit && edit->isVisible());

        // T opens the note; its text shows under the answer, as text.
        QTest::keyClick(quiz.browser()->focusProxy(), Qt::Key_T);
        NoteEditor* note = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((note = quiz.findChild<NoteEditor*>()) != nullptr, kWait);
        note->edit()->setPlainText(QStringLiteral("V-N-E: <never> exceed"));
        // Emits the save signal directly, so the save goes through the window's own connection.
        emit note->noteSaved(note->edit()->toPlainText());
        note->close();
        const qint64 first = run.rows.front().QuestionID;
        // The note is stored as typed, with the angle brackets kept.
        QCOMPARE(ReadCardNote(context_->folders.userDataPath, run.handOver.GroupId, first).value(),
                 QStringLiteral("V-N-E: <never> exceed"));
        quiz.engine().answerButtonClicked();
        // innerText shows "<never>" as written, which means the note was put in as text and not
        // parsed as HTML.
        QTRY_VERIFY_WITH_TIMEOUT(bodyText(quiz).contains(QStringLiteral("My note: V-N-E: <never> exceed")),
                                 kWait);

        // Ctrl+E edits the card; the run shows the new text and the file holds it.
        QTest::keyClick(quiz.browser()->focusProxy(), Qt::Key_E, Qt::ControlModifier);
        CardEditor* editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = quiz.findChild<CardEditor*>()) != nullptr, kWait);
        QCOMPARE(editor->questionHtml(), QStringLiteral("What is Vne?"));
        editor->setTexts(QStringLiteral("What is <b>Vne</b>?"),
                         QStringLiteral("Never exceed<ul><li>red line</li></ul>"));
        // save() returns false on failure, and errorText says why.
        QVERIFY2(editor->save(), qPrintable(editor->errorText()));
        editor->close();
        // The run reloads the card and shows the new answer.
        QTRY_VERIFY_WITH_TIMEOUT(bodyText(quiz).contains(QStringLiteral("red line")), kWait);
        // The file holds the HTML exactly as it was given to the editor.
        QCOMPARE(ReadPersonalCard(*db, first)->question, QStringLiteral("What is <b>Vne</b>?"));
        QCOMPARE(ReadPersonalCard(*db, first)->answer,
                 QStringLiteral("Never exceed<ul><li>red line</li></ul>"));
        // The note is still there under the edited card.
        QVERIFY(bodyText(quiz).contains(QStringLiteral("My note:")));
    }

    void publisherCardsStayReadOnly()
    {
        WholeTestRun run;
        // MakeRun builds a publisher-style group with a single card, 101.
        QVERIFY(MakeRun(*context_, {Card{101, QStringLiteral("First?"), QStringLiteral("One.")}}, run));
        run.handOver.GroupId = 101;
        run.handOver.NotesPath = context_->folders.userDataPath;
        QuizWindow quiz(*context_, run.handOver);
        quiz.show();
        QSignalSpy loaded(&quiz, &QuizWindow::pageLoaded);
        QVERIFY(quiz.startRun());
        QVERIFY(loaded.wait(kWait));
        // For this group, the edit button is hidden.
        QVERIFY(!quiz.findChild<QToolButton*>(QStringLiteral("editButton"))->isVisible());
        // A false result means the window did not handle Ctrl+E.
        QVERIFY(!quiz.engine().keyReleased(Qt::Key_E, Qt::ControlModifier));
        // Gives an editor that opens late the chance to appear.
        QTest::qWait(100);
        QVERIFY(!quiz.findChild<CardEditor*>());
        // A note on a publisher's card is fine.
        QVERIFY(quiz.findChild<QToolButton*>(QStringLiteral("noteButton"))->isVisible());
        QVERIFY(quiz.engine().saveNote(QStringLiteral("ask the instructor")));
        // The note is keyed by group 101 and card 101.
        QCOMPARE(ReadCardNote(context_->folders.userDataPath, 101, 101).value(),
                 QStringLiteral("ask the instructor"));
    }
};

int main(int argc, char** argv)
{
    return wn::test::RunWebViewTest<OwnCardsQuizTest>(argc, argv);
}

#include "test_own_cards_quiz.moc"
