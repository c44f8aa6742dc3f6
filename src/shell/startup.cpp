#include "shell/startup.h"

#include "shell/frm_main_menu.h"
#include "shell/frm_maintenance.h"
#include "shell/frm_startup.h"
#include "shell/shell_log.h"
#include "shell/single_instance.h"
#include "shell/user_folder.h"
#include "store/database.h"
#include "store/database_ops.h"
#include "store/app_context.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QDateTime>
#include <QTimer>

#include <cstdio>

#include <memory>

namespace wn {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    line.arguments = arguments;
    const QString joined = arguments.join(QLatin1Char(' ')).toUpper();
    line.forceStart = joined.contains(QLatin1String("FORCESTART"));
    line.ideMode = joined.trimmed() == QLatin1String("IDE=1");
    return line;
}

namespace {

// A newer program copy kept in the user's folder (put there by the self-update) takes over.
bool restartFromUserCopy(const CommandLine& line, AppContext& context)
{
    const Folders& f = context.folders;
    if (f.userFolder == f.programFolder || line.ideMode || ProgramManagedByPackage())
        return false;
    const QString copy = f.userFolder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QFileInfo info(copy);
    if (!info.isFile() || !info.isExecutable())
        return false;
    context.settings.sync();
    return QProcess::startDetached(copy, line.arguments, f.userFolder);
}

} // namespace

int RunWingnote(QApplication& app, AppContext& context)
{
    const CommandLine line = ParseCommandLine(app.arguments().mid(1));
    context.run.ForceStart = line.forceStart;

    SingleInstance instance;
    if (!line.forceStart && instance.handOverToRunningCopy())
        return 0;

    // Without SQLCipher no group file could be read, and new files would be written
    // unprotected: stop before touching anything.
    if (CipherVersion().isEmpty()) {
        qCCritical(lcShell, "the database engine has no encryption support (SQLCipher missing)");
        QMessageBox::critical(nullptr, QStringLiteral("Wingnote"),
                              QStringLiteral("This copy of Wingnote was built without database encryption "
                                             "(SQLCipher) and cannot open test groups."));
        return 1;
    }
    // The restart after an update runs beside the copy that is still closing.
    const bool alone = !SingleInstance::anotherCopyRuns();
    instance.listen();

    auto splash = std::make_unique<frmStartup>();
    splash->show();
    QApplication::processEvents();

    Folders& f = context.folders;
    f.programFolder = QCoreApplication::applicationDirPath();
    std::unique_ptr<frmMaintenance> maintenance;
    f.userFolder = GetProgramFolder(f.programFolder, [&] {
        maintenance = std::make_unique<frmMaintenance>();
        maintenance->show();
        QApplication::processEvents();
    });
    maintenance.reset();

    if (restartFromUserCopy(line, context))
        return 0;
    SetUserPaths(f);
    // What a crash in an update or a compaction left behind; a copy that still runs may be
    // using those files, so they wait for a start without one.
    if (alone) {
        for (const QString& removed : RemoveLeftoverFiles(f.userFolder, f.dataFolder))
            qCInfo(lcShell, "removed %s, left behind by an interrupted update or compaction", qUtf8Printable(removed));
    }

    frmMainMenu menu(context);
    if (!menu.Load(splash.get()))
        return 0;
    splash.reset();
    menu.show();
    QObject::connect(&instance, &SingleInstance::activationRequested, &menu, [&menu] {
        if (menu.isMinimized())
            menu.showNormal();
        menu.raise();
        menu.activateWindow();
    });
    // For the start-up benchmark: end as soon as the menu is ready to use.
    if (qEnvironmentVariableIsSet("WINGNOTE_EXIT_WHEN_READY")) {
        // The menu is on screen once the event loop runs: report the moment and end.
        QTimer::singleShot(0, &menu, [&menu] {
            std::fprintf(stderr, "ready %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            menu.close();
        });
    }
    const int code = app.exec();
    context.settings.sync();
    return code;
}

} // namespace wn
