#pragma once
#include "selection/selection_types.h"

class QWidget;

namespace wn {

struct AppContext;

// Runs the quiz screen modally over owner for the handed-over run and reports whether
// marks changed. A resumed session is used for this one run only.
QuizOutcome RunQuizScreen(AppContext& context, QWidget* owner, QuizHandOver& run);

} // namespace wn
