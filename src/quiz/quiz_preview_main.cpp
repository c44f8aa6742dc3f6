// A stand-alone view of the quiz screen on the demo trainer, for screenshots
// (scripts/screenshot-quiz.sh) and for trying the screen without the settings screen.
//   wingnote-quiz-preview [--group FILE] [--card QUESTIONID | --choice] [--answer] [--click ROW] [--shot FILE]
//                         [--helicopter CODE] [--clockwise]
#include "content/generated_files.h"
#include "pages/page_scheme.h"
#include "quiz/choice_icons.h"
#include "quiz/demo_run.h"
#include "quiz/multiple_choice.h"
#include "quiz/quiz_web_page.h"
#include "quiz/quiz_window.h"
#include "shell/app_style.h"
#include "store/app_context.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

namespace {

// The sky the main menu paints under the cards, drawn here because the menu is not running.
void WriteBackground(const QString& path)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0.0, QColor(0x00, 0x61, 0xb1));
    sky.setColorAt(0.75, QColor(0x3d, 0x8c, 0xd0));
    sky.setColorAt(1.0, QColor(0x9c, 0xc8, 0xeb));
    p.fillRect(image.rect(), sky);
    p.end();
    image.save(path, "BMP");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    wn::RegisterPageScheme();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"group", "Test-group file.", "file"},
                       {"card", "Start at this QuestionID.", "id"},
                       {"choice", "Start at the first multiple-choice card."},
                       {"answer", "Show the answer of the first card."},
                       {"click", "Click this choice row (1, 2, ...).", "row"},
                       {"shot", "Save a picture of the window and quit.", "file"},
                       {"helicopter", "Treat the group as a helicopter with this group code (OHP, ...).", "code"},
                       {"clockwise", "A clockwise main rotor (helicopter groups)."}});
    parser.process(app);

    QTemporaryDir scratch;
    wn::AppContext context; // the preview's own run
    wn::ApplyViewChoice(wn::ReadViewChoice(context.settings));
    wn::Folders& folders = context.folders;
    folders.userFolder = scratch.path();
    folders.tempFolder = scratch.path() + QStringLiteral("/Temp");
    folders.dataFolder = scratch.path() + QStringLiteral("/WingnoteData");
    folders.userDataPath = scratch.path() + QStringLiteral("/User/UserData.dat");
    QDir().mkpath(folders.tempFolder);
    QDir().mkpath(folders.dataFolder);

    QString source = parser.value(QStringLiteral("group"));
    if (source.isEmpty())
        source = QCoreApplication::applicationDirPath() + QStringLiteral("/../demo-groups/Demo Trainer SEP.dat");
    const QString groupFile = folders.dataFolder + QLatin1Char('/') + QFileInfo(source).fileName();
    QString error;
    if (!wn::CopyFileAtomic(source, groupFile, &error)) {
        std::fprintf(stderr, "cannot copy %s: %s\n", qPrintable(source), qPrintable(error));
        return 1;
    }

    wn::WholeTestRun run;
    if (const wn::Status loaded = wn::LoadWholeTestRun(context.groups, groupFile, 1, run); !loaded) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(groupFile), qPrintable(loaded.message()));
        return 1;
    }
    wn::TestGroupEntry& group = context.groups.catalog.rows.front();
    group.GroupID = QStringLiteral("101");
    group.GroupName = QFileInfo(groupFile).completeBaseName();
    group.Installed = QStringLiteral("1");
    group.DatabasePath = groupFile;
    context.run.SessionsAvailable = true;
    if (parser.isSet(QStringLiteral("helicopter")))
        context.groups.catalog.CurrentGroupCode = parser.value(QStringLiteral("helicopter"));
    run.handOver.Settings.RotorDirection = parser.isSet(QStringLiteral("clockwise")) ? 1 : 0;
    wn::WriteMultipleChoiceIcons(folders.tempFolder);
    WriteBackground(wn::BackgroundImageFileName(folders.tempFolder));

    int start = 1;
    for (size_t i = 0; i < run.rows.size(); ++i) {
        const wn::SelectionRow& row = run.rows[i];
        const bool wanted = parser.isSet(QStringLiteral("choice"))
                                ? wn::IsMultipleChoiceText(row.QuestionText)
                                : QString::number(row.QuestionID) == parser.value(QStringLiteral("card"));
        if (wanted) {
            start = int(i) + 1;
            break;
        }
    }
    // A resumed run is the one way in at another card than the first.
    context.run.ResumingSession = start > 1;
    run.handOver.StartPosition = start;

    wn::QuizWindow quiz(context, run.handOver);
    quiz.resize(1120, 720);
    quiz.show();
    if (!quiz.startRun())
        return 1;

    const QString shot = parser.value(QStringLiteral("shot"));
    const bool answer = parser.isSet(QStringLiteral("answer"));
    const QString click = parser.value(QStringLiteral("click"));
    int loads = 0;
    QObject::connect(&quiz, &wn::QuizWindow::pageLoaded, &quiz, [&](bool) {
        ++loads;
        if (loads == 1 && answer) {
            quiz.engine().keyReleased(Qt::Key_Space);
            return;
        }
        if (!click.isEmpty())
            quiz.webPage()->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(click.toInt()));
        if (!shot.isEmpty()) {
            QTimer::singleShot(1200, &quiz, [&] {
                quiz.grab().save(shot);
                app.quit();
            });
        }
    });
    if (!shot.isEmpty())
        QTimer::singleShot(30000, &app, [&] { app.exit(2); });
    return app.exec();
}
