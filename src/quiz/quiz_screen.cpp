#include "quiz/quiz_screen.h"

#include "quiz/quiz_window.h"
#include "store/app_context.h"
#include "util/files.h"

namespace wn {

QuizOutcome RunQuizScreen(AppContext& context, QWidget* owner, QuizHandOver& run)
{
    QuizOutcome outcome;
    {
        QuizWindow quiz(context, run, owner);
        quiz.setWindowState(quiz.windowState() | Qt::WindowMaximized);
        if (quiz.startRun() && !quiz.engine().finished())
            quiz.exec();
        outcome.MarksChanged = quiz.engine().state().MarksChanged;
    }
    DeleteFilesByMask(context.folders.userFolder, QStringLiteral("Image*.jpg,*.htm"));
    context.run.ResumingSession = false;
    return outcome;
}

} // namespace wn
