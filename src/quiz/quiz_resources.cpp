#include "quiz/quiz_resources.h"

#include <QtGlobal>

static void InitQuizResources()
{
    Q_INIT_RESOURCE(quiz);
}

namespace wn {

void EnsureQuizResources()
{
    static const bool done = (InitQuizResources(), true);
    Q_UNUSED(done);
}

} // namespace wn
