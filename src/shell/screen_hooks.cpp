/*
 * Holds the one process-wide ScreenHooks table, made on the first call.
 */
#include "shell/screen_hooks.h"

namespace wn {

ScreenHooks& screenHooks()
{
    static ScreenHooks hooks;
    return hooks;
}

} // namespace wn
