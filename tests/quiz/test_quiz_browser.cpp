// Card pages in a real browser: the multiple-choice page answering clicks, its continue
// links caught before they navigate, the page font, and the quiz screen driven by keys
// that the browser receives.
#include "quiz/choice_icons.h"
#include "quiz/frm_quiz.h"
#include "quiz/multiple_choice.h"
#include "quiz/quiz_page.h"
#include "quiz/quiz_web_page.h"
#include "quiz_fixture.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEngineView>

using namespace wn;
using namespace wn::test;

namespace {

constexpr int kWait = 20000;

// The script's value, or an invalid QVariant when the page did not answer in time.
QVariant RunJs(QWebEnginePage& page, const QString& script)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    QDeadlineTimer deadline(kWait);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return result;
}

struct Browser
{
    Browser()
    {
        view.setPage(page);
        view.resize(900, 700);
        view.show();
    }
    bool load(const QString& html)
    {
        const QString path = folders().tempFolder + QStringLiteral("/Wingnote-CurrQ.htm");
        if (!SendQAToDisplay(html, path))
            return false;
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->load(QUrl::fromLocalFile(path));
        return loaded.wait(kWait) && loaded.first().first().toBool();
    }
    ChoiceState choiceState() { return ChoiceStateFromScriptResult(RunJs(*page, ChoiceStateScript())); }
    QString js(const QString& script) { return RunJs(*page, script).toString(); }

    QWebEngineView view;
    QuizWebPage* page = new QuizWebPage(&view);
};

QString ChoicePage(const QString& cardText, int fontOffset = 0)
{
    PageContext context;
    context.FontOffset = fontOffset;
    context.CorrectCount = 2;
    context.IncorrectCount = 1;
    context.FeedbackFooter = FeedbackFooter(FeedbackContext{});
    context.FlagPicturePath = FlagOnBlueFilename();
    return QuizBG(cardText, QString(), false, context).html;
}

} // namespace

class QuizBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseScratchFolders();
        QVERIFY(WriteMultipleChoiceIcons(folders().tempFolder));
        QVERIFY(WriteFlagPicture(FlagOnBlueFilename()));
    }

    void choiceClick_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("right") << 2 << int(ChoiceState::Correct)
                               << "Correct! Click here to continue (3 correct, 1 incorrect)"
                               << QStringList{"grey.png", "greenplus.png", "grey.png"};
        QTest::newRow("wrong") << 3 << int(ChoiceState::Incorrect)
                               << "Incorrect. Click here to continue (2 correct, 2 incorrect)"
                               << QStringList{"grey.png", "green.png", "red.png"};
    }

    void choiceClick()
    {
        QFETCH(int, row);
        QFETCH(int, state);
        QFETCH(QString, line);
        QFETCH(QStringList, pictures);
        Browser browser;
        QVERIFY(browser.load(ChoicePage(ChoiceText(QStringLiteral("Vne is marked by?"),
                                                   {QStringLiteral("a green arc"), QStringLiteral("a red line"),
                                                    QStringLiteral("a white arc")},
                                                   QStringLiteral("B")))));
        QCOMPARE(browser.choiceState(), ChoiceState::Unanswered);
        browser.js(QStringLiteral("document.getElementById('%1').click()").arg(row));
        QCOMPARE(int(browser.choiceState()), state);
        const QString id = state == int(ChoiceState::Correct) ? QStringLiteral("writeanswer") : QStringLiteral("wronganswer");
        QCOMPARE(browser.js(QStringLiteral("document.getElementById('%1').innerText").arg(id)).simplified(), line);
        const QString pictureScript = QStringLiteral(
            "[1,2,3].map(function(n){var s=document.getElementById('img'+n).src;return s.substring(s.lastIndexOf('/')+1);})"
            ".join(',')");
        QCOMPARE(browser.js(pictureScript), pictures.join(QLatin1Char(',')));
        // Only the first click counts.
        browser.js(QStringLiteral("document.getElementById('1').click()"));
        QCOMPARE(int(browser.choiceState()), state);
        QCOMPARE(browser.js(pictureScript), pictures.join(QLatin1Char(',')));
        // The icons are real pictures the page could load.
        QCOMPARE(browser.js(QStringLiteral("String(document.getElementById('img2').naturalWidth)")), QStringLiteral("19"));
    }

    void awkwardTextsReachThePageIntact()
    {
        Browser browser;
        const QStringList choices{QStringLiteral("It's \"Vne\""), QStringLiteral("line one\r\nline two"),
                                  QStringLiteral("</script><b>bold</b>"), QStringLiteral("Überziehwarnung 日本 ✈"),
                                  QStringLiteral("C:\\temp\\'x'")};
        QVERIFY(browser.load(ChoicePage(ChoiceText(QStringLiteral("Which \"one\" isn't </script> broken?"), choices,
                                                   QStringLiteral("D")))));
        QCOMPARE(browser.js(QStringLiteral("document.getElementById('question_id').innerText")).simplified(),
                 QStringLiteral("Which \"one\" isn't broken?"));
        const QStringList shown{QStringLiteral("It's \"Vne\""), QStringLiteral("line one\nline two"), QStringLiteral("bold"),
                                QStringLiteral("Überziehwarnung 日本 ✈"), QStringLiteral("C:\\temp\\'x'")};
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(browser.js(QStringLiteral("document.getElementById('%1').innerText").arg(i + 1)).trimmed(), shown.at(i));
        browser.js(QStringLiteral("document.getElementById('4').click()"));
        QCOMPARE(browser.choiceState(), ChoiceState::Correct);
    }

    void continueLinksAreCaughtBeforeNavigating()
    {
        Browser browser;
        QVERIFY(browser.load(ChoicePage(
            ChoiceText(QStringLiteral("Q"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("A")))));
        const QUrl url = browser.page->url();
        browser.js(QStringLiteral("document.getElementById('2').click()"));
        QSignalSpy continued(browser.page, &QuizWebPage::continueRequested);
        browser.js(QStringLiteral("document.querySelector('#wronganswer a').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(continued.count(), 1, kWait);
        QCOMPARE(browser.page->url(), url);
        QCOMPARE(browser.choiceState(), ChoiceState::Incorrect);
    }

    void pageFontFollowsTheFontButtons_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("size");
        const QString choice = ChoiceText(QStringLiteral("Q"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("A"));
        // Offset 5: the page font is 15 points (20 pixels), choice rows 80 % of it.
        QTest::newRow("card text") << "Q" << "td[bgcolor=\"#FFFFFF\"]" << "20px";
        QTest::newRow("choice rows") << choice << "tr.q td + td" << "16px";
        QTest::newRow("choice result line") << choice << "#writeanswer" << "20px";
    }

    void pageFontFollowsTheFontButtons()
    {
        QFETCH(QString, card);
        QFETCH(QString, element);
        QFETCH(QString, size);
        Browser browser;
        QVERIFY(browser.load(ChoicePage(card, 5)));
        QCOMPARE(browser.js(QStringLiteral("getComputedStyle(document.querySelector('%1')).fontSize").arg(element)), size);
    }

    void quizScreenTakesKeysFromTheBrowser()
    {
        WholeTestRun run;
        QString file;
        QVERIFY(MakeRun({Card{101, QStringLiteral("First?"), QStringLiteral("One.")},
                         Card{102, ChoiceText(QStringLiteral("Which?"), {QStringLiteral("x"), QStringLiteral("y")},
                                              QStringLiteral("B")),
                              QString()},
                         Card{103, QStringLiteral("Third?"), QStringLiteral("Three.")}},
                        run, &file));
        runState().SessionsAvailable = false;
        frmQuiz quiz(run.handOver);
        quiz.resize(1000, 700);
        quiz.show();
        QSignalSpy loaded(&quiz, &frmQuiz::pageLoaded);
        QVERIFY(quiz.startRun());
        QVERIFY(loaded.wait(kWait));
        auto* counter = quiz.findChild<QLabel*>(QStringLiteral("lblRecords"));
        QVERIFY(counter);
        QCOMPARE(counter->text(), QStringLiteral("1 of 3 (cards displayed in order by subject)"));

        // Every picture button can be found by name.
        for (QToolButton* button : quiz.findChildren<QToolButton*>())
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));

        QWidget* keys = quiz.browser()->focusProxy();
        QVERIFY(keys);
        loaded.clear();
        QTest::keyClick(keys, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(counter->text(), QStringLiteral("2 of 3 (cards displayed in order by subject)"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(ChoiceStateFromScriptResult(RunJs(*quiz.webPage(), ChoiceStateScript())),
                                  ChoiceState::Unanswered, kWait);
        RunJs(*quiz.webPage(), QStringLiteral("document.getElementById('2').click()"));

        // Flagging an answered choice page keeps the answer and shows the banner.
        keys = quiz.browser()->focusProxy();
        QTest::keyClick(keys, Qt::Key_F);
        QTRY_COMPARE_WITH_TIMEOUT(RunJs(*quiz.webPage(), QStringLiteral("document.querySelectorAll('img[alt=\"Question "
                                                                         "Flagged\"]').length"))
                                      .toInt(),
                                  1, kWait);
        QCOMPARE(ChoiceStateFromScriptResult(RunJs(*quiz.webPage(), ChoiceStateScript())), ChoiceState::Correct);
        QCOMPARE(StoredMarksOf(file, 102)->second, 1);

        // The continue link goes on and counts the answer.
        RunJs(*quiz.webPage(), QStringLiteral("document.querySelector('#writeanswer a').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(counter->text(), QStringLiteral("3 of 3 (cards displayed in order by subject)"), kWait);
        QCOMPARE(quiz.engine().state().CorrectCount, 1);
        QVERIFY(quiz.engine().state().MarksChanged);
    }
};

int main(int argc, char** argv)
{
    wn::test::IsolateEnvironment();
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QuizBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_quiz_browser.moc"
