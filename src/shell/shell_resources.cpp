/*
 * Registers the shell's compiled-in resources once, on the first EnsureShellResources call.
 */
#include "shell/shell_resources.h"

#include <QtGlobal>

// This stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace wn {

void EnsureShellResources()
{
    static const bool done = (InitShellResources(), true);
    Q_UNUSED(done);
}

} // namespace wn
