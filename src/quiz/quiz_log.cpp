/*
 * Defines the quiz's logging category, on from warnings upward by default.
 */
#include "quiz/quiz_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcQuiz, "wingnote.quiz", QtWarningMsg)
} // namespace wn
