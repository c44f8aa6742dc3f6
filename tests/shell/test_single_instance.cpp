// Starts the real program in a program folder of its own and checks the hand-over to a
// running copy.
#include "shell/single_instance.h"
#include "support/test_environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct ProgramFolder
{
    QString path;
    QString exe;
};

ProgramFolder makeProgramFolder()
{
    ProgramFolder p;
    p.path = wn::test::NewScratchFolder("program");
    p.exe = p.path + "/wingnote";
    if (!QFile::copy(QStringLiteral(WINGNOTE_EXE), p.exe)) qFatal("cannot copy the program");
    QDir().mkpath(p.path + "/WingnoteData");
    QProcess pack;
    pack.start(QStringLiteral(PACK_EXE), {"group", QStringLiteral(PACK_FIXTURE), p.path + "/WingnoteData"});
    if (!pack.waitForFinished(30000) || pack.exitCode() != 0) qFatal("cannot pack the fixture group");
    return p;
}

QString socketPath()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/wingnote-%1.socket").arg(::getuid());
}

bool waitForListening(QProcess& process, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

// A local stream socket bound at path: listening, or closed at once so that only its file
// stays behind (what a copy that crashed leaves). The descriptor, or -1.
int BindAt(const QString& path, bool keepListening)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    if (keepListening) return fd;
    ::close(fd);
    return -1;
}

// The socket file's inode and permission bits; 0 when it is no socket.
struct SocketFile
{
    ino_t inode = 0;
    mode_t permissions = 0;
};
SocketFile StatSocket(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    return {st.st_ino, mode_t(st.st_mode & 07777)};
}

void startProgram(QProcess& process, const ProgramFolder& p, const QStringList& args = {})
{
    process.setProgram(p.exe);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    QVERIFY(process.waitForStarted(10000));
}

void stop(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
    ProgramFolder program_;

private slots:
    void initTestCase() { program_ = makeProgramFolder(); }

    void secondStartHandsOverAndEnds()
    {
        QProcess first;
        startProgram(first, program_);
        QVERIFY2(waitForListening(first, 30000), "the first copy never came up");
        // the first start moved the group into the user's data folder
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Wingnote/WingnoteData/Mini Trainer.dat"),
            20000);

        QProcess second;
        startProgram(second, program_);
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        stop(first);
    }

    void leftoverSocketOfACrashedCopyDoesNotBlock()
    {
        QProcess crashed;
        startProgram(crashed, program_);
        QVERIFY(waitForListening(crashed, 30000));
        crashed.kill(); // no chance to clean up its socket
        QVERIFY(crashed.waitForFinished(10000));
        QVERIFY(QFile::exists(socketPath()));

        QProcess next;
        startProgram(next, program_);
        QVERIFY2(waitForListening(next, 30000), "a leftover socket blocked the start");
        QCOMPARE(next.state(), QProcess::Running);
        stop(next);
    }

    void newerCopyInTheUserFolderTakesOver_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("ordinary start") << QStringList{} << true;
        QTest::newRow("restart after an update") << QStringList{"FORCESTART"} << true;
        QTest::newRow("IDE=1 runs this copy") << QStringList{"IDE=1"} << false;
    }
    void newerCopyInTheUserFolderTakesOver()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, handedOver);
        // The "newer program" only records how it was started.
        const QString userFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/Wingnote";
        QDir().mkpath(userFolder);
        const QString marker = wn::test::NewScratchFolder("marker") + "/started";
        const QString copy = userFolder + "/wingnote";
        {
            QFile script(copy);
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            script.write(QString("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
        }
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess program;
        startProgram(program, program_, args);
        if (handedOver) {
            QVERIFY(program.waitForFinished(20000));
            QCOMPARE(program.exitCode(), 0);
            // The shell makes the file before it writes the line: wait for the line.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 10000);
            QFile f(marker);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), args.join(' '));
        } else {
            QVERIFY(waitForListening(program, 30000));
            QVERIFY(!QFile::exists(marker));
            stop(program);
        }
        QFile::remove(copy);
    }

    // The name is taken over only from nobody: a socket file or plain file left behind is
    // replaced, a copy that listens keeps it. Only this user may connect to the new socket, and
    // it goes with the copy that made it.
    void listenTakesTheNameOnlyFromNobody_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("takenOver");
        QTest::addColumn<bool>("holderEnds");
        QTest::newRow("nothing there") << "none" << true << false;
        QTest::newRow("socket of a crashed copy") << "leftover socket" << true << false;
        QTest::newRow("plain file") << "file" << true << false;
        QTest::newRow("a copy listens") << "listening" << false << false;
        // The restart after an update starts beside the copy that is closing.
        QTest::newRow("a copy listens, then ends") << "listening" << false << true;
    }
    void listenTakesTheNameOnlyFromNobody()
    {
        QFETCH(QString, holder);
        QFETCH(bool, takenOver);
        QFETCH(bool, holderEnds);
        const QString path = socketPath();
        QFile::remove(path);
        int listening = -1;
        if (holder == "leftover socket")
            QCOMPARE(BindAt(path, false), -1);
        else if (holder == "listening")
            QVERIFY((listening = BindAt(path, true)) >= 0);
        else if (holder == "file")
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        const ino_t before = StatSocket(path).inode;
        QCOMPARE(wn::SingleInstance::anotherCopyRuns(), holder == "listening");

        {
            wn::SingleInstance instance;
            QCOMPARE(instance.listen(), takenOver);
            QVERIFY(wn::SingleInstance::anotherCopyRuns());
            const SocketFile now = StatSocket(path);
            if (takenOver) {
                QVERIFY(now.inode != 0);
                QCOMPARE(now.permissions, mode_t(S_IRUSR | S_IWUSR));
            } else {
                QCOMPARE(now.inode, before);
            }
            if (holderEnds) {
                ::close(std::exchange(listening, -1));
                QFile::remove(path);
                QTRY_VERIFY_WITH_TIMEOUT(wn::SingleInstance::anotherCopyRuns(), 10000);
                QCOMPARE(StatSocket(path).permissions, mode_t(S_IRUSR | S_IWUSR));
                takenOver = true;
            }
            // The folder it is made in is gone again.
            QCOMPARE(QDir(QFileInfo(path).path()).entryList({".wn-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList{});
        }
        QCOMPARE(QFile::exists(path), !takenOver);
        if (listening >= 0) ::close(listening);
        QFile::remove(path);
    }

    // A later start hands over only to a copy that answers: one that holds the socket but
    // never confirms (a copy that is dying) does not swallow the start.
    void handOverNeedsTheAnswer_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("a running copy") << "copy" << true;
        QTest::newRow("a socket that never answers") << "silent" << false;
        QTest::newRow("nobody") << "none" << false;
    }
    void handOverNeedsTheAnswer()
    {
        QFETCH(QString, listener);
        QFETCH(bool, handedOver);
        const QString path = socketPath();
        QFile::remove(path);
        QThread thread;
        std::atomic<int> activations{0};
        int silent = -1;
        const auto stop = qScopeGuard([&] {
            thread.quit();
            thread.wait(10000);
            if (silent >= 0) ::close(silent);
            QFile::remove(path);
        });
        if (listener == "copy") {
            // The running copy answers from its own thread's event loop, as from the program's.
            auto* running = new wn::SingleInstance;
            running->moveToThread(&thread);
            connect(&thread, &QThread::finished, running, &QObject::deleteLater);
            connect(
                running, &wn::SingleInstance::activationRequested, running, [&] { ++activations; },
                Qt::DirectConnection);
            thread.start();
            bool listening = false;
            QMetaObject::invokeMethod(
                running, [&] { listening = running->listen(); }, Qt::BlockingQueuedConnection);
            QVERIFY(listening);
        } else if (listener == "silent") {
            QVERIFY((silent = BindAt(path, true)) >= 0);
        }

        wn::SingleInstance starting;
        QCOMPARE(starting.handOverToRunningCopy(300), handedOver);
        // The copy answers first, then comes to the front.
        QTRY_COMPARE_WITH_TIMEOUT(activations.load(), handedOver ? 1 : 0, 5000);
        // Someone who sends anything else is let go unanswered.
        if (listener == "copy") {
            QLocalSocket other;
            other.connectToServer(path);
            QVERIFY(other.waitForConnected(5000));
            other.write("hello\n");
            QVERIFY(other.waitForDisconnected(5000));
            QCOMPARE(other.readAll(), QByteArray());
            QCOMPARE(activations.load(), 1);
        }
    }

    // Files a crash in an update or a compaction left go at the next start, but not while
    // another copy runs: it may be merging into them.
    void crashLeftoversGoAtTheNextStartAlone()
    {
        const QString userFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/Wingnote";
        const QString data = userFolder + "/WingnoteData";
        QVERIFY(QDir().mkpath(data));
        const QStringList leftovers{userFolder + "/Updates.mdb", data + "/Temp_a1B2c3.mdb",
                                    data + "/Temp_a1B2c3.mdb-journal"};
        const QStringList kept{userFolder + "/Updates.mdb.keep", data + "/Temp_notes.txt"};
        const auto plant = [](const QStringList& paths) {
            for (const QString& path : paths) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("left over");
            }
        };
        const auto existing = [](const QStringList& paths) {
            QStringList found;
            for (const QString& path : paths) {
                if (QFile::exists(path)) found << path;
            }
            return found;
        };
        plant(leftovers);
        plant(kept);

        // The copy that keeps running: alone at its start, so it cleans up.
        QProcess running;
        startProgram(running, program_);
        QVERIFY2(waitForListening(running, 30000), "the copy never came up");
        QTRY_COMPARE_WITH_TIMEOUT(existing(leftovers), QStringList{}, 10000);
        QCOMPARE(existing(kept), kept);

        // A restart after an update starts beside it and leaves its files alone.
        plant(leftovers);
        QProcess beside;
        beside.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("WINGNOTE_EXIT_WHEN_READY", "1");
            return env;
        }());
        startProgram(beside, program_, {"FORCESTART"});
        QVERIFY(beside.waitForFinished(30000));
        QCOMPARE(beside.exitCode(), 0);
        QCOMPARE(existing(leftovers), leftovers);
        stop(running);

        // The next start on its own removes them.
        QProcess next;
        next.setProcessEnvironment(beside.processEnvironment());
        startProgram(next, program_);
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(existing(leftovers), QStringList{});
        QCOMPARE(existing(kept), kept);
    }
};

WN_TEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
