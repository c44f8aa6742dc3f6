#pragma once

namespace wn {

// The run-wide flags.
struct RunState
{
    bool SessionsAvailable = false; // the saved-session database is usable
    bool ResumingSession = false;   // the user resumed a saved session
    bool ForceStart = false;        // "FORCESTART" on the command line
};

} // namespace wn
