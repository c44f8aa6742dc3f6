#pragma once
#include <QStringList>

class QApplication;

namespace wn {

struct AppContext;

struct CommandLine
{
    QStringList arguments; // without the program name
    bool forceStart = false; // "FORCESTART" anywhere: no single-instance check, keep up-to-date marks
    bool ideMode = false;    // exactly "IDE=1": no restart from the user's copy
};

CommandLine ParseCommandLine(const QStringList& arguments);

// The whole run: single instance, folders, restart from a newer copy, the main menu.
// Returns the process exit code.
int RunWingnote(QApplication& app, AppContext& context);

} // namespace wn
