#include "shell/startup.h"

#include "content/picture_cache.h"
#include "shell/main_menu_window.h"
#include "shell/maintenance_window.h"
#include "shell/shell_log.h"
#include "shell/single_instance.h"
#include "shell/splash_window.h"
#include "shell/user_folder.h"
#include "store/app_context.h"
#include "store/database.h"
#include "store/database_ops.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <chrono>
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

namespace {

// Prints "ready <microseconds since the epoch>" on the event loop's turn after the window's
// first paint, then closes the window.
class ReportWhenDrawn : public QObject
{
public:
    explicit ReportWhenDrawn(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [window] {
                std::fprintf(stderr, "ready %lld\n",
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                                            .count()));
                window->close();
            });
        }
        return false;
    }

private:
    bool reported_ = false;
};

// The start after the splash is on screen: folders, the restart from a newer copy, the main
// menu. Each step runs from the event loop, so the windows paint while it goes on.
class Startup : public QObject
{
public:
    Startup(AppContext& context, const CommandLine& line, bool alone, SingleInstance& instance)
        : context_(context), line_(line), alone_(alone), instance_(instance)
    {
    }

    void begin()
    {
        pictures_ = std::make_unique<PictureCache>(PictureCache::DefaultPath());
        splash_ = std::make_unique<SplashWindow>(nullptr, pictures_.get());
        connect(splash_.get(), &SplashWindow::shown, this, &Startup::findUserFolder,
                Qt::SingleShotConnection);
        splash_->show();
    }

private:
    // Moving the shipped groups into the user's folder can take a while: it runs on a
    // worker while the maintenance window is on screen. The look whether there is anything to
    // move is quick, and an ordinary start has nothing to move: it goes on at once.
    void findUserFolder()
    {
        Folders& f = context_.folders;
        f.programFolder = QCoreApplication::applicationDirPath();
        const QString programFolder = f.programFolder;
        bool copying = false;
        const QString found = GetProgramFolder(programFolder, [&copying] {
            copying = true;
            return false;
        });
        if (!copying) {
            f.userFolder = found;
            // After this paint of the splash has reached the screen.
            QMetaObject::invokeMethod(this, &Startup::openMenu, Qt::QueuedConnection);
            return;
        }
        auto userFolder = std::make_shared<QString>();
        QThread* worker = QThread::create([this, programFolder, userFolder] {
            *userFolder = GetProgramFolder(programFolder, [this] {
                QMetaObject::invokeMethod(this, [this] {
                    maintenance_ = std::make_unique<MaintenanceWindow>();
                    maintenance_->show();
                });
                return true;
            });
        });
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &QThread::finished, this, [this, userFolder] {
            context_.folders.userFolder = *userFolder;
            maintenance_.reset();
            openMenu();
        });
        worker->start();
    }

    void openMenu()
    {
        if (restartFromUserCopy(line_, context_)) {
            QCoreApplication::exit(0);
            return;
        }
        Folders& f = context_.folders;
        SetUserPaths(f);
        // What a crash in an update or a compaction left behind; a copy that still runs may be
        // using those files, so they wait for a start without one.
        if (alone_) {
            for (const QString& removed : RemoveLeftoverFiles(f.userFolder, f.dataFolder))
                qCInfo(lcShell, "removed %s, left behind by an interrupted update or compaction",
                       qUtf8Printable(removed));
        }

        menu_ = std::make_unique<MainMenuWindow>(context_, nullptr, pictures_.get());
        if (!menu_->Load(splash_.get(), pictures_.get())) {
            QCoreApplication::exit(0);
            return;
        }
        splash_.release()->deleteLater();
        MainMenuWindow* menu = menu_.get();
        // For the start-up benchmark: end as soon as the menu is ready to use, that is drawn
        // (its first paint) and taking input (the event loop's next turn after it).
        if (qEnvironmentVariableIsSet("WINGNOTE_EXIT_WHEN_READY"))
            new ReportWhenDrawn(menu);
        menu->show();
        // Only a start that had to draw a picture writes the file.
        pictures_->save();
        pictures_.reset();
        connect(&instance_, &SingleInstance::activationRequested, menu, [menu] {
            if (menu->isMinimized())
                menu->showNormal();
            menu->raise();
            menu->activateWindow();
        });
    }

    AppContext& context_;
    CommandLine line_;
    bool alone_;
    SingleInstance& instance_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<MaintenanceWindow> maintenance_;
    std::unique_ptr<MainMenuWindow> menu_;
};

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

    Startup startup(context, line, alone, instance);
    startup.begin();
    const int code = app.exec();
    context.settings.sync();
    return code;
}

} // namespace wn
