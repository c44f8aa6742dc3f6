#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace wn::swap {

// One run of the swap: waits until process pid has ended, puts program + "_new" in place
// of program (the old file is kept as program + ".old" until the new one has started),
// starts it, and writes every step to log. Returns the process exit code.
struct SwapRun
{
    qint64 pid = 0;
    QString program;
    int waitLimitMs = 120000;  // the old program ends right after starting us
    int replaceLimitMs = 5000; // a file still busy after this is left alone
    // Starts the new program; replaced in tests.
    std::function<bool(const QString& program)> start;
    std::function<void(const QString& line)> log;
};

int RunSwap(const SwapRun& run);

// True while a process with that id exists.
bool ProcessIsRunning(qint64 pid);

} // namespace wn::swap
