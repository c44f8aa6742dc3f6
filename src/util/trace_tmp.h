/*
 * Writes timestamped trace lines to stderr, but only when WN_TRACE is set. The variable is read
 * once, on the first call.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
#include <time.h>
inline void wnTrace(const char* what)
{
    static const bool on = getenv("WN_TRACE") != nullptr;
    if (!on) return;
    timespec ts; clock_gettime(CLOCK_REALTIME, &ts);
    /* Prints milliseconds since the epoch, then a point and the microseconds within that
       millisecond. */
    std::fprintf(stderr, "T %lld.%03ld %s\n", (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000, (ts.tv_nsec / 1000) % 1000, what);
}
