// The screens as the program wires them: what one screen changes reaches the others.
#include "app/plugin_loader.h"
#include "app/screen_wiring.h"
#include "app/updates_loader.h"
#include "app/web_views_loader.h"
#include "quiz/quiz_fixture.h"
#include "selection/selection_types.h"
#include "shell/main_menu_window.h"
#include "shell/screen_hooks.h"
#include "store/app_context.h"
#include "support/test_environment.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

namespace {

// The small group again, as a helicopter group of its own with its own year position.
QString HelicopterSource()
{
    const QString folder = wn::test::NewScratchFolder("heli-source");
    const QString from = wn::test::MiniGroupSource();
    for (const QString& sub : {QString(), QStringLiteral("/chapters"), QStringLiteral("/images")}) {
        QDir().mkpath(folder + sub);
        for (const QString& name : QDir(from + sub).entryList(QDir::Files))
            QFile::copy(from + sub + "/" + name, folder + sub + "/" + name);
    }
    QFile file(folder + "/group.txt");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace("GroupID = 7", "GroupID = 8")
        .replace("GroupName = Mini Trainer", "GroupName = Mini Helicopter")
        .replace("GroupAbbr = MINI", "GroupAbbr = OHA")
        .replace("isHELICOPTER = false", "isHELICOPTER = true\nYEAR_IMAGE_LEFT = 600");
    QFile::remove(file.fileName());
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text.toUtf8());
    return folder;
}

// True when the process has the browser engine's library mapped.
bool BrowserEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

// True when the process has a file mapped whose path starts with path.
bool MappedFrom(const QString& path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(" " + QFile::encodeName(path));
}

// True when the process has a library mapped whose file name starts with name.
bool LibraryMapped(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

const wn::PluginKind& Plugin(const QString& name)
{
    return name == "updates" ? wn::UpdatesPlugin() : wn::WebViewsPlugin();
}

// Where the program writes its own copy of the plug-in in folder.
QString CopyIn(const QString& folder, const wn::PluginKind& kind)
{
    return folder + "/" + QFileInfo(kind.fileName).completeBaseName() + "-" WINGNOTE_BUILD_STAMP ".so";
}

// The one open top-level window with objectName.
QWidget* OpenWindow(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == objectName && window->isVisible()) return window;
    return nullptr;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs check on the first modal window that opens while open() runs, then closes it; fails
// the check (and closes whatever is open) when none opens within the bound.
void WithModalWindow(const std::function<void()>& open, const std::function<void(QWidget*)>& check)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || seen) return;
        seen = true;
        poll.stop();
        check(window);
        window->close();
    });
    poll.start(20);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] {
        if (QWidget* window = QApplication::activeModalWidget()) window->close();
    });
    bound.start(60000);
    open();
    QVERIFY2(seen, "no window opened");
}

} // namespace

class ScreenWiringTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<wn::AppContext> context_; // a fresh run per case

private slots:
    void init() { context_ = std::make_unique<wn::AppContext>(); }
    void cleanup()
    {
        wn::screenHooks() = wn::ScreenHooks{};
        context_.reset();
    }

    // The browser windows and the updates screen are plug-ins: nothing of the browser engine,
    // the network or the signature library is loaded until one of them opens. A plug-in beside
    // the program that is missing, foreign or of another build is never loaded: the copy built
    // into the program is used instead, and when that cannot be written either, the user is
    // told about both by file.
    void pluginsOfAnotherBuildAreNeverLoaded_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QByteArray>("content"); // "" for no file, "build" for another build's
        QTest::addColumn<QString>("reason");
        for (const char* plugin : {"webviews", "updates"}) {
            QTest::addRow("%s missing", plugin) << plugin << QByteArray() << "The file is missing.";
            QTest::addRow("%s not a plug-in", plugin)
                << plugin << QByteArray("not a library\n") << "It is not the part Wingnote expects.";
            QTest::addRow("%s of another build", plugin)
                << plugin << QByteArray("build") << "It belongs to another build of Wingnote";
        }
        // Each one's file where the other is expected: a plug-in, of this build, but not that part.
        QTest::newRow("updates as the web views")
            << "webviews" << QByteArray("other") << "It is not the part Wingnote expects.";
        QTest::newRow("web views as the updates")
            << "updates" << QByteArray("other") << "It is not the part Wingnote expects.";
    }
    void pluginsOfAnotherBuildAreNeverLoaded()
    {
        QFETCH(QString, plugin);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const wn::PluginKind& kind = Plugin(plugin);
        const QString folder = wn::test::NewScratchFolder("bare-program");
        const QString pluginPath = folder + "/" + kind.fileName;
        if (content == "build") {
            QFile real(qEnvironmentVariable("WINGNOTE_PROGRAM_DIR") + "/" + kind.fileName);
            QVERIFY(real.open(QIODevice::ReadOnly));
            content = real.readAll();
            // The stamp in its metadata, one digit changed.
            const qsizetype at = content.indexOf(WINGNOTE_BUILD_STAMP);
            QVERIFY(at >= 0);
            const qsizetype digit = at + qsizetype(qstrlen(WINGNOTE_BUILD_STAMP)) - 1;
            content[digit] = content[digit] == '0' ? '1' : '0';
        } else if (content == "other") {
            content = FileBytes(qEnvironmentVariable("WINGNOTE_PROGRAM_DIR") + "/" +
                                Plugin(plugin == "updates" ? "webviews" : "updates").fileName);
            QVERIFY(!content.isEmpty());
        }
        if (!content.isEmpty()) {
            QFile file(pluginPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        const QString copies = wn::test::NewScratchFolder("copies");
        QString why;
        const QString found = wn::FindPlugin(kind, {folder, {copies}}, &why);
        QCOMPARE(found, CopyIn(copies, kind));
        QCOMPARE(FileBytes(found), kind.builtIn.toByteArray());

        // No folder takes the built-in copy: the cache folder and the Temp folder are files.
        const QString blocked = wn::test::NewScratchFolder("blocked") + "/file";
        QVERIFY(QFile(blocked).open(QIODevice::WriteOnly));
        const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked));
        context_->folders.programFolder = folder;
        context_->folders.tempFolder = blocked;
        wn::screenHooks() = wn::ScreenHooks{};
        wn::WireScreens(*context_);
        QString message;
        const auto readMessage = [&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) message = box->text();
        };
        context_->run.ResumingSession = true;
        if (plugin == "webviews") {
            WithModalWindow([] { wn::screenHooks().openHelpPage(nullptr, 1, QStringLiteral("HOWTOUSE")); },
                            readMessage);
            wn::QuizHandOver run;
            WithModalWindow([&] { QVERIFY(!wn::screenHooks().runQuiz(nullptr, run).MarksChanged); },
                            [](QWidget*) {});
            QVERIFY(!context_->run.ResumingSession);
        } else {
            WithModalWindow([] { wn::screenHooks().openUpdates(nullptr, true); }, readMessage);
        }
        qputenv("XDG_CACHE_HOME", cacheHome);
        QVERIFY2(message.startsWith(kind.lacking), qPrintable(message));
        QVERIFY2(message.contains(pluginPath + ": " + reason), qPrintable(message));
        QVERIFY2(message.contains(blocked + "/Wingnote cannot be made"), qPrintable(message));
        QVERIFY2(message.contains(blocked + " cannot be made"), qPrintable(message));
        QVERIFY(!BrowserEngineMapped());
        QVERIFY(!LibraryMapped("libsodium"));
        QVERIFY(!LibraryMapped("libQt6Network"));
        QVERIFY(!MappedFrom(folder + "/"));
        QVERIFY(!MappedFrom(copies + "/"));
    }

    // The built-in copy is written once per build into the first folder that takes it, and
    // replaces the copies of other builds there, but not the other plug-in's; a damaged one
    // is written again.
    void builtInCopyIsWrittenOncePerBuild_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("other");
        QTest::newRow("web views") << "webviews"
                                   << "updates";
        QTest::newRow("updates") << "updates"
                                 << "webviews";
    }
    void builtInCopyIsWrittenOncePerBuild()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, other);
        const wn::PluginKind& kind = Plugin(plugin);
        const QString program = wn::test::NewScratchFolder("updated-program");
        const QString blocked = wn::test::NewScratchFolder("blocked") + "/file";
        QVERIFY(QFile(blocked).open(QIODevice::WriteOnly));
        const QString copies = wn::test::NewScratchFolder("copies");
        const QString older = copies + "/wingnote-" + plugin + "-0.9-20200101T000000.so";
        const QString otherPlugin = CopyIn(copies, Plugin(other));
        const QString notes = copies + "/notes.txt";
        for (const QString& path : {older, otherPlugin, notes})
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        const wn::PluginPlaces places{program, {blocked, copies}};
        const QString copy = CopyIn(copies, kind);
        QString why;
        QCOMPARE(wn::FindPlugin(kind, places, &why), copy);
        QCOMPARE(FileBytes(copy), kind.builtIn.toByteArray());
        QVERIFY(QFile::permissions(copy).testFlags(QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!QFile::exists(older));
        QVERIFY(QFile::exists(notes));
        QVERIFY(QFile::exists(otherPlugin));

        // The second time it is only read.
        const QDateTime old = QDateTime::currentDateTime().addYears(-1);
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QCOMPARE(wn::FindPlugin(kind, places, &why), copy);
        QCOMPARE(QFileInfo(copy).lastModified(), old);

        QVERIFY(QFile::resize(copy, QFileInfo(copy).size() / 2));
        QCOMPARE(wn::FindPlugin(kind, places, &why), copy);
        QCOMPARE(FileBytes(copy), kind.builtIn.toByteArray());
    }

    // The plug-in of this build beside the program is used as it is: no copy is written.
    void pluginOfThisBuildBesideTheProgramIsUsed_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::newRow("web views") << "webviews";
        QTest::newRow("updates") << "updates";
    }
    void pluginOfThisBuildBesideTheProgramIsUsed()
    {
        QFETCH(QString, plugin);
        const QString program = qEnvironmentVariable("WINGNOTE_PROGRAM_DIR");
        const QString copies = wn::test::NewScratchFolder("copies");
        QString why;
        QCOMPARE(wn::FindPlugin(Plugin(plugin), {program, {copies}}, &why),
                 program + "/wingnote-" + plugin + ".so");
        QVERIFY(QDir(copies).isEmpty());
    }

    // A program updated on its own (nothing beside it) opens the updates screen from the copy
    // it carries; only then come the network and signature libraries. Before the browser
    // windows open: the browser engine brings Qt Network too.
    void updatesScreenOfAProgramWithoutItsPlugin()
    {
        wn::test::UseScratchFolders(context_->folders);
        context_->folders.programFolder = wn::test::NewScratchFolder("updated-program");
        wn::screenHooks() = wn::ScreenHooks{};
        wn::WireScreens(*context_);
        QVERIFY(!LibraryMapped("libQt6Network"));
        QVERIFY(!LibraryMapped("libsodium"));
        wn::screenHooks().openUpdates(nullptr, false);
        QWidget* screen = OpenWindow(QStringLiteral("UpdatesWindow"));
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Program Updates"));
        QVERIFY(LibraryMapped("libQt6Network"));
        QVERIFY(LibraryMapped("libsodium"));
        QVERIFY(MappedFrom(CopyIn(wn::test::ScratchRoot() + "/cache/Wingnote", wn::UpdatesPlugin())));
        screen->close();
        QTRY_VERIFY_WITH_TIMEOUT(!OpenWindow(QStringLiteral("UpdatesWindow")), 10000);
    }

    // A program updated on its own (nothing beside it) opens the help window from the copy it
    // carries, written to the user's cache folder.
    void helpWindowOfAProgramWithoutItsPlugin()
    {
        wn::Folders& f = context_->folders;
        f.programFolder = wn::test::NewScratchFolder("updated-program");
        f.tempFolder = wn::test::NewScratchFolder("temp");
        wn::screenHooks() = wn::ScreenHooks{};
        wn::WireScreens(*context_);
        wn::screenHooks().writeStaticPages();
        QVERIFY(!BrowserEngineMapped());
        QVERIFY(!QOpenGLContext::globalShareContext()); // no OpenGL before the first page
        QString title;
        QUrl url;
        WithModalWindow([] { wn::screenHooks().openHelpPage(nullptr, 1, QStringLiteral("HOWTOUSE")); },
                        [&](QWidget* window) {
                            title = window->windowTitle();
                            QObject* browser = window->findChild<QObject*>(QStringLiteral("pageView"));
                            QVERIFY(browser);
                            // The page comes through the program's own scheme, registered by the plug-in.
                            QTRY_COMPARE_WITH_TIMEOUT(browser->property("title").toString(),
                                                      QString("Wingnote - How to Use this Software"), 30000);
                            url = browser->property("url").toUrl();
                        });
        QCOMPARE(title, QString("Wingnote - How to Use this Software - wingnote.example"));
        QCOMPARE(url.scheme(), QString("wingnote"));
        QVERIFY(BrowserEngineMapped());
        QVERIFY(QOpenGLContext::globalShareContext());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(MappedFrom(wn::test::ScratchRoot() + "/cache/Wingnote/wingnote-webviews-" WINGNOTE_BUILD_STAMP
                                                     ".so"));
    }

    void quizWindowComesFromThePlugin()
    {
        wn::test::UseScratchFolders(context_->folders);
        context_->folders.programFolder = qEnvironmentVariable("WINGNOTE_PROGRAM_DIR");
        wn::WholeTestRun run;
        QVERIFY(wn::test::MakeRun(*context_,
                                  {wn::test::Card{101, QStringLiteral("First?"), QStringLiteral("One.")},
                                   wn::test::Card{102, QStringLiteral("Second?"), QStringLiteral("Two.")}},
                                  run));
        context_->run.SessionsAvailable = false;
        wn::screenHooks() = wn::ScreenHooks{};
        wn::WireScreens(*context_);
        QString title;
        QUrl page;
        WithModalWindow([&] { QVERIFY(!wn::screenHooks().runQuiz(nullptr, run.handOver).MarksChanged); },
                        [&](QWidget* window) {
                            title = window->windowTitle();
                            QObject* browser = window->findChild<QObject*>(QStringLiteral("cardView"));
                            QVERIFY(browser);
                            QTRY_VERIFY_WITH_TIMEOUT(browser->property("url").toUrl().path().endsWith(".htm"),
                                                     30000);
                            page = browser->property("url").toUrl();
                        });
        QCOMPARE(title, QStringLiteral("Wingnote Aircraft Flashcards - wingnote.example - Fixture"));
        QCOMPARE(page.scheme(), QString("wingnote"));
    }

    void choosingAnotherAircraftRefreshesTheMainMenu()
    {
        const QString user = wn::test::NewScratchFolder("user");
        wn::Folders& f = context_->folders;
        f.programFolder = wn::test::NewScratchFolder("program");
        f.userFolder = user;
        f.dataFolder = user + "/WingnoteData";
        f.userDataPath = user + "/User/UserData.dat";
        QVERIFY(!wn::test::PackGroup(wn::test::MiniGroupSource(), f.dataFolder).isEmpty());
        const QString heli = HelicopterSource();
        QVERIFY(!heli.isEmpty());
        QVERIFY(!wn::test::PackGroup(heli, f.dataFolder).isEmpty());
        wn::screenHooks() = wn::ScreenHooks{};
        wn::WireScreens(*context_);

        auto* menu = new wn::MainMenuWindow(*context_);
        QVERIFY(menu->Load(nullptr));
        menu->show();
        wn::TestGroupTable& catalog = context_->groups.catalog;
        const bool wasHelicopter = catalog.current().GroupID == "8";
        QCOMPARE(menu->showsHelicopterStudyPicture(), wasHelicopter);
        const QPoint yearBefore = menu->yearImage()->pos();

        int other = -1;
        catalog.FindGroupName(wasHelicopter ? "7" : "8", &other);
        QVERIFY(other >= 0);
        // The screen as the main menu opens it.
        wn::screenHooks().openUpdates(menu, false);
        QWidget* screen = OpenWindow(QStringLiteral("UpdatesWindow"));
        QVERIFY(screen);
        QPushButton* groupButton = nullptr;
        for (QPushButton* button : screen->findChildren<QPushButton*>(QStringLiteral("groupButton")))
            if (button->property("index").toInt() == other) groupButton = button;
        QVERIFY(groupButton);
        groupButton->click();
        QCOMPARE(catalog.CurrentGroupIndex, other);
        // The menu shows the chosen aircraft at once, not after a restart.
        QCOMPARE(menu->showsHelicopterStudyPicture(), !wasHelicopter);
        QVERIFY(menu->yearImage()->pos() != yearBefore);
        const QPoint helicopterYear(600 / 15, 900 / 15);
        QCOMPARE(menu->yearImage()->pos() == helicopterYear, !wasHelicopter);
        delete menu;
    }
};

int main(int argc, char** argv)
{
    wn::test::IsolateEnvironment();
    // As the program does: no Qt::AA_ShareOpenGLContexts before the application; the loader
    // of the plug-in makes the shared context the browser needs.
    QApplication app(argc, argv);
    ScreenWiringTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_screen_wiring.moc"
