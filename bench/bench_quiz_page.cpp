// The quiz page, timed by hand on the demo trainer:
//  1. building a card page (QuizBG) and the whole answer step before the browser;
//  2. a key press on the quiz screen until the next card's page has loaded, side by side
//     with a bare QWebEngineView loading the same page file.
// Run: xvfb-run -a <build>/bench-bin/bench_quiz_page [group file] [steps]
//      (or QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 ...)
#include "content/generated_files.h"
#include "pages/page_scheme.h"
#include "quiz/choice_icons.h"
#include "quiz/demo_run.h"
#include "quiz/quiz_page.h"
#include "quiz/quiz_window.h"
#include "store/app_context.h"
#include "util/files.h"
#include "util/folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An empty list gives 0; otherwise, with an even count, the upper middle value is taken.
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs the event loop until the signal arrives (or 10 s pass); the milliseconds waited.
template <typename Sender, typename Signal>
double WaitFor(Sender* sender, Signal signal, const std::function<void()>& start)
{
    // The timer starts before start() runs, so the time includes start's own work; a guard timeout
    // exits the loop with 1 and stops the program, while the awaited signal quits it with 0.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    const auto connection = QObject::connect(sender, signal, &loop, [&] { loop.quit(); });
    QElapsedTimer timer;
    timer.start();
    guard.start(10000);
    start();
    const int code = loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    if (code != 0)
        qFatal("no page load within 10 s");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // The GPU is turned off only when no Chromium flags are set yet, so flags given by the caller
    // win.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts set before the QApplication object exists, so this
    // comes before it is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    wn::RegisterPageScheme();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // An empty or missing first argument falls back to the demo group next to the build's
    // binaries.
    const QString source = args.size() > 1 && !args.at(1).isEmpty() ? args.at(1)
                                           : QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/../demo-groups/Demo Trainer SEP.dat");
    const int steps = args.size() > 2 ? args.at(2).toInt() : 60;

    QTemporaryDir scratch;
    wn::AppContext run_context; // the benchmark's own run
    wn::Folders& folders = run_context.folders;
    // All three folders point into the scratch folder and the group is copied there, so the run
    // writes nothing outside it.
    folders.userFolder = scratch.path();
    folders.tempFolder = scratch.path() + QStringLiteral("/Temp");
    folders.dataFolder = scratch.path() + QStringLiteral("/WingnoteData");
    QDir().mkpath(folders.tempFolder);
    QDir().mkpath(folders.dataFolder);
    const QString groupFile = folders.dataFolder + QStringLiteral("/bench.dat");
    if (!wn::CopyFileAtomic(source, groupFile))
        qFatal("cannot copy %s", qPrintable(source));
    wn::WholeTestRun run;
    if (const wn::Status loaded = wn::LoadWholeTestRun(run_context.groups, groupFile, 1, run); !loaded)
        qFatal("%s", qPrintable(loaded.message()));
    // The catalog's first row is taken as the loaded group and renamed for the run.
    run_context.groups.catalog.rows.front().GroupName = QStringLiteral("Bench");
    wn::WriteMultipleChoiceIcons(folders.tempFolder);

    // 1. Page building.
    wn::PageContext context;
    context.FeedbackFooter = wn::FeedbackFooter(wn::FeedbackContext{});
    context.FlagPicturePath = wn::FlagOnBlueFilename(folders.tempFolder);
    context.BackgroundPath = wn::BackgroundImageFileName(folders.tempFolder);
    context.TempFolder = folders.tempFolder;
    std::vector<QString> parts;
    // The answer parts are built once here with no connection, so the timed loop below measures
    // QuizBG alone.
    for (const wn::SelectionRow& row : run.rows)
        parts.push_back(wn::BuildAnswerPart(row.QuestionText, row.AnswerText, nullptr, folders.tempFolder, 0,
                                            context.FeedbackFooter));
    std::vector<double> build;
    std::vector<double> answerStep;
    size_t bytes = 0;
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 0; i < run.rows.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            // Even and odd cards alternate the boolean argument, so both forms of the page are
            // built.
            const wn::BuiltPage page = wn::QuizBG(run.rows[i].QuestionText, parts[i], i % 2 == 0, context);
            build.push_back(double(timer.nsecsElapsed()) / 1e3);
            bytes = std::max(bytes, size_t(page.html.size()));
            // The answer step is timed as the quiz takes it: the answer part with the group's
            // connection, the full page, then the write of the page file.
            timer.restart();
            const QString part = wn::BuildAnswerPart(run.rows[i].QuestionText, run.rows[i].AnswerText,
                                                     run_context.groups.connection(), folders.tempFolder, 0,
                                                     context.FeedbackFooter);
            const wn::BuiltPage full = wn::QuizBG(run.rows[i].QuestionText, part, false, context);
            wn::SendQAToDisplay(full.html, wn::QuizPagePath(folders.tempFolder));
            answerStep.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    std::printf("page build (QuizBG), %zu cards x 20: median %.1f us, max %.1f us (largest page %zu chars)\n",
                run.rows.size(), Median(build), *std::max_element(build.begin(), build.end()), bytes);
    std::printf("answer step with pictures and the file write: median %.1f us\n", Median(answerStep));

    // 2. Key press to loaded page (served by the program, under its content policy), against a
    // bare view loading the same file from disk.
    wn::QuizWindow quiz(run_context, run.handOver);
    quiz.resize(1100, 760);
    quiz.show();
    QWebEngineView bare;
    bare.resize(1100, 700);
    bare.show();
    // Each view's first page is loaded untimed, so the samples start with both views already warm.
    WaitFor(&quiz, &wn::QuizWindow::pageLoaded, [&] { quiz.startRun(); });
    const QString copy = folders.tempFolder + QStringLiteral("/bare.htm");
    WaitFor(bare.page(), &QWebEnginePage::loadFinished, [&] { bare.load(QUrl::fromLocalFile(copy)); });

    std::vector<double> quizMs;
    std::vector<double> bareMs;
    for (int i = 0; i < steps; ++i) {
        quizMs.push_back(WaitFor(&quiz, &wn::QuizWindow::pageLoaded, [&] {
            // Key events go to the browser's focus proxy when it has one, otherwise to the quiz
            // window.
            QWidget* target = quiz.browser()->focusProxy() ? quiz.browser()->focusProxy() : &quiz;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        }));
        // The page the quiz just wrote is copied for the bare view, removed first because
        // QFile::copy does not overwrite, so both views load the same page.
        QFile::remove(copy);
        QFile::copy(wn::QuizPagePath(folders.tempFolder), copy);
        bareMs.push_back(WaitFor(bare.page(), &QWebEnginePage::loadFinished,
                                 [&] { bare.load(QUrl::fromLocalFile(copy)); }));
    }
    const double q = Median(quizMs);
    const double b = Median(bareMs);
    // The ratio is quiz over bare; a zero bare median prints 0 instead of dividing by zero.
    std::printf("key press to next page loaded, %d steps: quiz median %.1f ms, bare view median %.1f ms, ratio %.2f\n",
                steps, q, b, b > 0 ? q / b : 0.0);
    return 0;
}
