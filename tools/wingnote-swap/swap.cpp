/*
 * Replaces a program file with its "_new" counterpart once a given process has exited. RunSwap
 * polls ProcessIsRunning every 50 ms up to waitLimitMs. It then moves the old file to ".old" and
 * the new one into its place, retrying every 100 ms up to replaceLimitMs, and starts the result
 * through run.start. Each failing step returns its own exit code from 2 to 6, and after the old
 * file was moved, a failure puts the renamed files back.
 */
#include "wingnote-swap/swap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace wn::swap {

bool ProcessIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user. Non-positive ids are excluded because kill treats them as process groups.
    if (::kill(pid_t(pid), 0) == 0)
        return true;
    return errno == EPERM;
}

namespace {

bool renameFile(const QString& from, const QString& to, QString* why)
{
    // On POSIX, std::rename replaces an existing target in one step; on failure, the errno text
    // becomes the reason the caller logs.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

int RunSwap(const SwapRun& run)
{
    const QString newFile = run.program + QStringLiteral("_new");
    const QString backup = run.program + QStringLiteral(".old");
    if (run.program.trimmed().isEmpty() || run.pid <= 0) {
        run.log(QStringLiteral("Command Line is incorrect"));
        return 2;
    }
    if (!QFileInfo(newFile).isFile()) {
        run.log(QStringLiteral("New program file is not found: %1").arg(newFile));
        return 3;
    }

    QElapsedTimer waited;
    waited.start();
    int attempts = 0;
    while (ProcessIsRunning(run.pid)) {
        ++attempts;
        if (waited.elapsed() > run.waitLimitMs) {
            run.log(QStringLiteral("Process=%1 still running after %2 s: nothing was changed")
                        .arg(run.pid)
                        .arg(run.waitLimitMs / 1000));
            return 4;
        }
        QThread::msleep(50);
    }
    run.log(QStringLiteral("Process=%1 ended  Count of attempts=%2").arg(run.pid).arg(attempts));

    QElapsedTimer replacing;
    replacing.start();
    const bool hadProgram = QFileInfo::exists(run.program);
    bool replaced = false;
    // With no old program there is nothing to move aside, so only the new file is renamed.
    bool movedAside = !hadProgram;
    QString why;
    if (hadProgram)
        QFile::remove(backup); // left by an earlier run that did not finish
    for (;;) {
        // The old file is moved aside first: it comes back should the new one not start.
        if (!movedAside)
            movedAside = renameFile(run.program, backup, &why);
        if (movedAside && renameFile(newFile, run.program, &why)) {
            replaced = true;
            break;
        }
        run.log(QStringLiteral("ERROR : %1").arg(why));
        if (replacing.elapsed() > run.replaceLimitMs)
            break;
        QThread::msleep(100);
    }
    if (!replaced) {
        // The backup is restored only when the program name is vacant, that is, the old file was
        // moved but the new one was not.
        if (hadProgram && !QFileInfo::exists(run.program) && QFileInfo::exists(backup))
            renameFile(backup, run.program, &why);
        run.log(QStringLiteral("Error still happens: exit by timeout (%1 seconds)")
                    .arg(QString::number(replacing.elapsed() / 1000.0, 'f', 2)));
        return 5;
    }
    QFile::setPermissions(run.program, QFile::permissions(run.program) | QFile::ExeOwner | QFile::ReadOwner);
    if (!run.start(run.program)) {
        // The new file cannot even be started: the old program comes back.
        QString ignored;
        // The new file goes back to its _new name, so a later run can try again.
        renameFile(run.program, newFile, &ignored);
        if (hadProgram)
            renameFile(backup, run.program, &ignored);
        run.log(QStringLiteral("The new program did not start; the old one was put back"));
        if (hadProgram)
            run.start(run.program);
        return 6;
    }
    QFile::remove(backup);
    run.log(QStringLiteral("Renamed OK"));
    return 0;
}

} // namespace wn::swap
