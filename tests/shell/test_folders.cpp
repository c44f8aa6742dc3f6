/*
 * Checks how start-up chooses the folder that holds the user's data, which is the folder named
 * Wingnote under XDG_DATA_HOME. It also checks how start-up fills that folder from the program's
 * WingnoteData folder, the installed share folder, or a portable folder beside the program, and
 * whether it keeps or removes the originals. Every case builds its own scratch folders and points
 * XDG_DATA_HOME at one of them with qputenv. That setting outlives the case, so each case sets it
 * again before calling GetProgramFolder. The helpers write() and read() create parent folders and
 * report a missing file as "<missing>", so a comparison fails with that text visible. The last
 * cases cover the derived user paths, the Temp folder, and parsing of the command-line flags.
 */
#include "shell/startup.h"
#include "shell/user_folder.h"
#include "support/test_environment.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>

namespace {

// Creates the missing parent folders first, so a case can place a file at any depth in one call.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // A marker instead of an empty array keeps a missing file from ever matching expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class FoldersTest : public QObject
{
    Q_OBJECT
private slots:
    void firstRunMovesDataAndUserCopyWins()
    {
        const QString program = wn::test::NewScratchFolder("program");
        const QString appData = wn::test::NewScratchFolder("appdata");
        qputenv("XDG_DATA_HOME", QFile::encodeName(appData));
        write(program + "/WingnoteData/Trainer.dat", "shipped trainer");
        write(program + "/WingnoteData/Heli.dat", "shipped heli");
        write(program + "/Temp/old.htm", "old page");
        write(appData + "/Wingnote/WingnoteData/Trainer.dat", "user's trainer with marks");

        int maintenanceShown = 0;
        // The callback is counted to show it is called once, only when something is to be copied.
        // Returning true lets the copy go ahead.
        const QString user = wn::GetProgramFolder(program, [&] {
            ++maintenanceShown;
            return true;
        });
        QCOMPARE(user, appData + "/Wingnote");
        QCOMPARE(maintenanceShown, 1);
        // The user's own Trainer.dat wins over the shipped one, while Heli.dat, which the user
        // lacked, is copied.
        QCOMPARE(read(user + "/WingnoteData/Trainer.dat"), QByteArray("user's trainer with marks"));
        QCOMPARE(read(user + "/WingnoteData/Heli.dat"), QByteArray("shipped heli"));
        QVERIFY(QDir(user + "/Temp").exists());
        // Both program folders are gone afterwards, so this layout moves the data rather than
        // copying it.
        QVERIFY(!QDir(program + "/WingnoteData").exists());
        QVERIFY(!QDir(program + "/Temp").exists());
        // no leftovers of the copy
        QCOMPARE(QDir(user + "/WingnoteData").entryList(QDir::Files | QDir::Hidden).size(), 2);

        // the next start finds nothing to copy
        maintenanceShown = 0;
        // The program folder is now empty, so the callback is not called and the same user folder
        // comes back.
        QCOMPARE(wn::GetProgramFolder(program, [&] {
            ++maintenanceShown;
            return true;
        }), user);
        QCOMPARE(maintenanceShown, 0);
    }

    // The start first asks whether anything is to be copied and declines: nothing is copied
    // then, and the program's files stay for the worker that copies them.
    void aDeclinedCopyLeavesEverything()
    {
        const QString program = wn::test::NewScratchFolder("program");
        const QString appData = wn::test::NewScratchFolder("appdata");
        qputenv("XDG_DATA_HOME", QFile::encodeName(appData));
        write(program + "/WingnoteData/Heli.dat", "shipped heli");
        int asked = 0;
        // Declining gives an empty folder name and leaves both folders as they were.
        QCOMPARE(wn::GetProgramFolder(program, [&] {
                     ++asked;
                     return false;
                 }),
                 QString());
        QCOMPARE(asked, 1);
        QCOMPARE(read(program + "/WingnoteData/Heli.dat"), QByteArray("shipped heli"));
        QVERIFY(!QFile::exists(appData + "/Wingnote/WingnoteData/Heli.dat"));
        // A later start that accepts does the copy and returns the user folder.
        QCOMPARE(wn::GetProgramFolder(program, [] { return true; }), appData + "/Wingnote");
        QCOMPARE(read(appData + "/Wingnote/WingnoteData/Heli.dat"), QByteArray("shipped heli"));
    }

    // An installed program (<prefix>/bin beside <prefix>/share/wingnote) copies its groups for
    // each user and never changes the share folder, which other users and the package
    // manager rely on; its helpers come from libexec.
    void installedProgramCopiesFromItsShareFolder()
    {
        const QString prefix = wn::test::NewScratchFolder("prefix");
        const QString appData = wn::test::NewScratchFolder("appdata");
        qputenv("XDG_DATA_HOME", QFile::encodeName(appData));
        QDir().mkpath(prefix + "/bin");
        write(prefix + "/share/wingnote/WingnoteData/Trainer.dat", "shipped trainer");
        write(prefix + "/share/wingnote/WingnoteData/Heli.dat", "shipped heli");
        write(prefix + "/libexec/wingnote/wingnote-swap", "swap");
        write(appData + "/Wingnote/WingnoteData/Heli.dat", "user's heli with marks");

        bool installed = false;
        // With no WingnoteData beside bin, the share folder is the source and the installed flag
        // is set.
        QCOMPARE(wn::ShippedDataFolder(prefix + "/bin", &installed), prefix + "/share/wingnote/WingnoteData");
        QVERIFY(installed);
        QCOMPARE(wn::HelperProgramPath(prefix + "/bin", "wingnote-swap"), prefix + "/libexec/wingnote/wingnote-swap");

        // Called without a callback, the copy still runs.
        const QString user = wn::GetProgramFolder(prefix + "/bin");
        QCOMPARE(user, appData + "/Wingnote");
        QCOMPARE(read(user + "/WingnoteData/Trainer.dat"), QByteArray("shipped trainer"));
        QCOMPARE(read(user + "/WingnoteData/Heli.dat"), QByteArray("user's heli with marks"));
        // The share folder keeps its shipped contents even though the user's Heli.dat differs.
        QCOMPARE(read(prefix + "/share/wingnote/WingnoteData/Trainer.dat"), QByteArray("shipped trainer"));
        QCOMPARE(read(prefix + "/share/wingnote/WingnoteData/Heli.dat"), QByteArray("shipped heli"));

        // A group the user removed stays removed; one a later package adds arrives once.
        QVERIFY(QFile::remove(user + "/WingnoteData/Trainer.dat"));
        write(prefix + "/share/wingnote/WingnoteData/Twin.dat", "shipped twin");
        // A plain comparison of the two folders would bring Trainer.dat back. The expectation is
        // that it stays away while the newly shipped Twin.dat is copied exactly once.
        QCOMPARE(wn::GetProgramFolder(prefix + "/bin"), user);
        QVERIFY(!QFile::exists(user + "/WingnoteData/Trainer.dat"));
        QCOMPARE(read(user + "/WingnoteData/Twin.dat"), QByteArray("shipped twin"));
        QVERIFY(QFile::remove(user + "/WingnoteData/Twin.dat"));
        QCOMPARE(wn::GetProgramFolder(prefix + "/bin"), user);
        QVERIFY(!QFile::exists(user + "/WingnoteData/Twin.dat"));

        // A portable folder's own groups come first, and its helpers beside the program.
        write(prefix + "/bin/WingnoteData/Own.dat", "portable");
        write(prefix + "/bin/wingnote-swap", "swap beside");
        // WingnoteData beside bin takes priority over share, and the installed flag is cleared.
        QCOMPARE(wn::ShippedDataFolder(prefix + "/bin", &installed), prefix + "/bin/WingnoteData");
        QVERIFY(!installed);
        QCOMPARE(wn::HelperProgramPath(prefix + "/bin", "wingnote-swap"), prefix + "/bin/wingnote-swap");
    }

    void runningFromTheUserFolderMovesNothing()
    {
        const QString appData = wn::test::NewScratchFolder("appdata");
        qputenv("XDG_DATA_HOME", QFile::encodeName(appData));
        const QString user = appData + "/Wingnote";
        write(user + "/WingnoteData/a.dat", "a");
        // When the program already runs from the user folder, that folder is returned and its file
        // is left alone.
        QCOMPARE(wn::GetProgramFolder(user), user);
        QCOMPARE(read(user + "/WingnoteData/a.dat"), QByteArray("a"));
    }

    void noUsableDataFolderKeepsEverythingInTheProgramFolder()
    {
        const QString program = wn::test::NewScratchFolder("program");
        write(program + "/WingnoteData/a.dat", "a");
        const QByteArray home = qgetenv("HOME");
        // Without XDG_DATA_HOME and HOME no data folder can be found, so the program folder is
        // used.
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
        QCOMPARE(wn::GetProgramFolder(program), program);
        // HOME is put back before the next step needs a data folder again.
        qputenv("HOME", home);

        // a data folder that is a file, not a folder, cannot be used either
        const QString appData = wn::test::NewScratchFolder("appdata");
        // A file named Wingnote where the folder belongs blocks the user folder, so the program
        // folder is used and its data stays.
        write(appData + "/Wingnote", "in the way");
        qputenv("XDG_DATA_HOME", QFile::encodeName(appData));
        QCOMPARE(wn::GetProgramFolder(program), program);
        QCOMPARE(read(program + "/WingnoteData/a.dat"), QByteArray("a"));
    }

    void userPathsAndTempFolder()
    {
        const QString user = wn::test::NewScratchFolder("user");
        wn::Folders folders;
        folders.programFolder = wn::test::NewScratchFolder("program");
        folders.userFolder = user;
        // The data folder, session file and Temp folder all derive from userFolder.
        // EnsureTempFolder then creates Temp on disk.
        wn::SetUserPaths(folders);
        wn::EnsureTempFolder(folders);
        QCOMPARE(folders.dataFolder, user + "/WingnoteData");
        QCOMPARE(folders.userDataPath, user + "/User/UserData.dat");
        QCOMPARE(folders.tempFolder, user + "/Temp");
        QVERIFY(QDir(user + "/Temp").exists());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("forceStart");
        QTest::addColumn<bool>("ideMode");
        QTest::newRow("none") << QStringList{} << false << false;
        QTest::newRow("restart after update") << QStringList{"forcestart"} << true << false;
        // "forcestart" is matched without regard to case, anywhere inside an argument.
        QTest::newRow("anywhere in the line") << QStringList{"x", "NOFORCESTARTX"} << true << false;
        QTest::newRow("IDE alone") << QStringList{"ide=1"} << false << true;
        // In these rows IDE mode is set only when "ide=1" is the sole argument. Any other argument
        // leaves it off.
        QTest::newRow("IDE with more") << QStringList{"IDE=1", "FORCESTART"} << true << false;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        const wn::CommandLine line = wn::ParseCommandLine(args);
        // QTEST compares against the named column of the current data row.
        QTEST(line.forceStart, "forceStart");
        QTEST(line.ideMode, "ideMode");
    }
};

WN_TEST_MAIN(FoldersTest)
#include "test_folders.moc"
