/*
 * Registers the selection resources once: the function-local static below runs its initialiser
 * only on the first call.
 */
#include "selection/selection_resources.h"

#include <QtGlobal>

static void InitSelectionResources()
{
    Q_INIT_RESOURCE(selection);
}

namespace wn {

void EnsureSelectionResources()
{
    static const bool done = (InitSelectionResources(), true);
    Q_UNUSED(done);
}

} // namespace wn
