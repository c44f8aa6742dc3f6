#pragma once
#include "store/catalog.h"

namespace wn {

// What the whole run shares: the catalog with the current group and the run-wide flags.
// Folders live in util/folders.h.
struct RunState
{
    TestGroupTable catalog;
    bool SessionsAvailable = false; // the saved-session database is usable
    bool ResumingSession = false;   // the user resumed a saved session
    bool ForceStart = false;        // "FORCESTART" on the command line
};

RunState& runState();

} // namespace wn
