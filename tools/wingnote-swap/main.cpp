// wingnote-swap <pid> <program>: puts "<program>_new" in place of <program> once the
// process <pid> has ended, and starts it. Writes its steps to Temp/wingnote-swap.log in
// its own folder.
#include "wingnote-swap/swap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    // The log lives in Temp beside this executable and is truncated on each run; if it cannot be
    // opened, lines are silently dropped.
    QDir().mkpath(folder + QStringLiteral("/Temp"));
    QFile logFile(folder + QStringLiteral("/Temp/wingnote-swap.log"));
    const bool logOpen = logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    QTextStream log(&logFile);
    const auto write = [&](const QString& line) {
        if (logOpen) {
            log << line << '\n';
            log.flush();
        }
    };
    const QStringList args = app.arguments();
    write(QCoreApplication::applicationFilePath() + QLatin1Char(' ') + args.mid(1).join(QLatin1Char(' ')));
    if (args.size() < 2) {
        write(QStringLiteral("Command Line is Empty"));
        return 2;
    }
    bool pidOk = false;
    wn::swap::SwapRun run;
    run.pid = args.value(1).toLongLong(&pidOk);
    run.program = args.value(2).trimmed();
    // Exactly two arguments are required and the pid must be numeric; an empty program or a
    // non-positive pid is rejected later by RunSwap.
    if (!pidOk || args.size() != 3) {
        write(QStringLiteral("Command Line is incorrect"));
        return 2;
    }
    run.log = write;
    run.start = [](const QString& program) {
        // The new program runs detached with its own folder as the working directory, so it
        // outlives this process.
        return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    return wn::swap::RunSwap(run);
}
