/*
 * Gives the one process-wide RunState, created on first use.
 */
#include "store/run_state.h"

namespace wn {

RunState& runState()
{
    static RunState state;
    return state;
}

} // namespace wn
