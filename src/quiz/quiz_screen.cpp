#include "quiz/quiz_screen.h"

#include "quiz/frm_quiz.h"
#include "store/run_state.h"
#include "util/files.h"
#include "util/folders.h"

namespace wn {

QuizOutcome RunQuizScreen(QWidget* owner, QuizHandOver& run)
{
    QuizOutcome outcome;
    {
        frmQuiz quiz(run, owner);
        quiz.setWindowState(quiz.windowState() | Qt::WindowMaximized);
        if (quiz.startRun() && !quiz.engine().finished())
            quiz.exec();
        outcome.MarksChanged = quiz.engine().state().MarksChanged;
    }
    DeleteFilesByMask(folders().userFolder, QStringLiteral("Image*.jpg,*.htm"));
    runState().ResumingSession = false;
    return outcome;
}

} // namespace wn
