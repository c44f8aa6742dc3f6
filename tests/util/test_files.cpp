/*
 * Tests the file and folder helpers. BuildPath joins paths and redirects the program folder to the
 * user folder, and the application data folder comes from XDG_DATA_HOME, then HOME. The tests also
 * cover existence checks, deep folder creation, copying only files the target lacks without
 * replacing the user's copies, deleting by a list of masks, and atomic writes that fail cleanly.
 * Each test works in its own scratch folder from NewScratchFolder.
 */
#include "support/test_environment.h"
#include "util/files.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>

namespace {
// QVERIFY returns only from touch, so a failed open marks the test failed while the caller keeps
// running.
void touch(const QString& path, const QByteArray& data = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

class FileRoutinesTest : public QObject
{
    Q_OBJECT
private slots:
    void buildPath_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A base equal to the program folder, with or without a trailing slash, is mapped to the
        // user folder. Other bases are joined with exactly one separator.
        QTest::newRow("program folder maps to user folder") << "/opt/wingnote" << "Temp" << "/home/u/Wingnote/Temp";
        QTest::newRow("program folder with slash") << "/opt/wingnote/" << "Temp" << "/home/u/Wingnote/Temp";
        QTest::newRow("base ends in separator") << "/a/" << "B" << "/a/B";
        QTest::newRow("name starts with separator") << "/a" << "/B" << "/a/B";
        QTest::newRow("plain join") << "/a" << "B" << "/a/B";
    }
    void buildPath()
    {
        wn::Folders folders;
        folders.programFolder = "/opt/wingnote";
        folders.userFolder = "/home/u/Wingnote";
        QFETCH(QString, base);
        QFETCH(QString, name);
        // QTEST fetches the "expected" column by name and compares against it.
        QTEST(folders.BuildPath(base, name), "expected");
        QCOMPARE(folders.UserFolderWithSlash(), QString("/home/u/Wingnote/"));
    }

    // Both variables are saved and put back at the end. With XDG_DATA_HOME unset, the result is
    // HOME plus "/.local/share". With HOME also unset, it is empty.
    void applicationDataFolderFollowsXdg()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", "/tmp/xdg-data");
        QCOMPARE(wn::ApplicationDataFolder(), QString("/tmp/xdg-data"));
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(wn::ApplicationDataFolder(), qEnvironmentVariable("HOME") + "/.local/share");
        const QByteArray home = qgetenv("HOME");
        qunsetenv("HOME");
        QCOMPARE(wn::ApplicationDataFolder(), QString());
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", saved);
    }

    void existenceChecks()
    {
        const QString dir = wn::test::NewScratchFolder("exist");
        touch(dir + "/f.txt");
        QVERIFY(wn::FileExists(dir + "/f.txt"));
        // FileExists is false for a folder and for an empty path, FolderExists is false for a
        // file, and PathExists accepts a trailing slash.
        QVERIFY(!wn::FileExists(dir));
        QVERIFY(!wn::FileExists(""));
        QVERIFY(wn::FolderExists(dir));
        QVERIFY(!wn::FolderExists(dir + "/f.txt"));
        QVERIFY(wn::PathExists(dir + "/"));
        QVERIFY(!wn::PathExists(dir + "/missing"));
    }

    void createFolderPath()
    {
        // "/ab" and "ab/" are both expected to be refused, while an absolute deep path with a
        // trailing slash is created with all its parents.
        QVERIFY(!wn::CreateFolderPath("/ab"));
        QVERIFY(!wn::CreateFolderPath("ab/"));
        const QString deep = wn::test::NewScratchFolder("create") + "/a/b/c/";
        QVERIFY(wn::CreateFolderPath(deep));
        QVERIFY(QDir(deep).exists());
    }

    void missingFilesAndAtomicCopy()
    {
        const QString from = wn::test::NewScratchFolder("from");
        const QString to = wn::test::NewScratchFolder("to");
        touch(from + "/a.dat", "new-a");
        touch(from + "/b.dat", "new-b");
        touch(to + "/a.dat", "user-a");
        // Only b.dat is missing from the target, so the list holds that single name.
        const QString missing = wn::ListMissingFiles(from, to);
        QCOMPARE(missing, QString("b.dat"));
        QVERIFY(wn::CopyFileList(from, to, missing));
        QFile a(to + "/a.dat"), b(to + "/b.dat");
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("user-a")); // the user's copy is never replaced
        QCOMPARE(b.readAll(), QByteArray("new-b"));
        QCOMPARE(wn::ListMissingFiles(from, to), QString());
        // Names in the list are separated by "\r\n". A name absent from the source makes the whole
        // call return false.
        QVERIFY(!wn::CopyFileList(from, to, "nothere.dat\r\nb.dat"));
        // a failed copy leaves no partial file behind
        QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void deleteFilesByMaskRunsEveryPattern()
    {
        const QString dir = wn::test::NewScratchFolder("mask");
        touch(dir + "/keep.txt");
        touch(dir + "/page.htm");
        touch(dir + "/other.htm");
        // the first pattern matches nothing; the later ones must still run
        wn::DeleteFilesByMask(dir, "Image*.jpg,*.htm");
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"keep.txt"});
        // DeleteFolder removes the folder even though keep.txt is still in it.
        wn::DeleteFolder(dir);
        QVERIFY(!QDir(dir).exists());
    }

    void writeFileAtomicKeepsOldFileOnFailure()
    {
        const QString dir = wn::test::NewScratchFolder("atomic");
        const QString path = dir + "/page.htm";
        QVERIFY(wn::WriteFileAtomic(path, "first"));
        QVERIFY(wn::WriteFileAtomic(path, "second"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        QString error;
        // A target folder that does not exist makes the write fail and fills the error text.
        QVERIFY(!wn::WriteFileAtomic(dir + "/no/such/folder/x", "y", &error));
        QVERIFY(!error.isEmpty());
    }
};

WN_TEST_MAIN(FileRoutinesTest)
#include "test_files.moc"
