// The swap program's work, the check of a downloaded program file and the publisher's
// signing commands whose signatures the program checks.
#include "update/self_update.h"
#include "update_fixture.h"
#include "util/file_signature.h"
#include "wingnote-swap/swap.h"

#include <QProcess>

using namespace wn;
using namespace wn::test;

namespace {

// Opens with Truncate so any older content is dropped, and reports success only when every byte
// was written, so a short write fails the QVERIFY that calls it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Returns the marker "<missing>" when the file cannot be opened, so a comparison against real
// content fails visibly instead of matching an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The id of a process that has ended (and was reaped).
qint64 endedPid()
{
    // Runs "true" and waits up to 5000 ms so that its id belongs to a process that has already
    // finished; 999999 is used when processId() reports no positive id.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished(5000);
    return process.processId() > 0 ? process.processId() : 999999;
}

} // namespace

class UpdateSwapTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

    QString folder_, program_;
    QStringList log_;
    QStringList started_;

    // The short wait and replace limits (400 ms and 300 ms) keep the failure rows fast. Each log
    // line goes to log_. The start callback records "path=content" at the moment of the call, so a
    // test can tell which file content was in place when the program was started. It returns
    // startWorks, so a caller can make the start fail.
    swap::SwapRun run(qint64 pid, bool startWorks = true)
    {
        swap::SwapRun r;
        r.pid = pid;
        r.program = program_;
        r.waitLimitMs = 400;
        r.replaceLimitMs = 300;
        r.log = [this](const QString& line) { log_ << line; };
        r.start = [this, startWorks](const QString& path) {
            started_ << path + QLatin1Char('=') + QString::fromLatin1(readFile(path));
            return startWorks;
        };
        return r;
    }

private slots:
    void init()
    {
        // Qt Test calls init before every test slot, so each test gets a fresh folder with the
        // program holding "old" and a "wingnote_new" file holding "new".
        folder_ = NewScratchFolder(QStringLiteral("swap"));
        program_ = folder_ + QStringLiteral("/wingnote");
        QVERIFY(writeFile(program_, "old"));
        QVERIFY(writeFile(program_ + QStringLiteral("_new"), "new"));
        log_.clear();
        started_.clear();
    }

    void replacesTheProgramOnceTheOldOneEnded()
    {
        // After a good swap, the program holds "new" and is executable. It was started once with
        // that content. Only "wingnote" is left in the folder, with no "_new" or ".old" file, and
        // the last log line reports the rename.
        QCOMPARE(swap::RunSwap(run(endedPid())), 0);
        QCOMPARE(readFile(program_), QByteArray("new"));
        QVERIFY(QFileInfo(program_).isExecutable());
        QCOMPARE(started_, QStringList{program_ + QStringLiteral("=new")});
        QCOMPARE(QDir(folder_).entryList(QDir::Files), QStringList{QStringLiteral("wingnote")});
        QCOMPARE(log_.last(), QStringLiteral("Renamed OK"));
    }

    void firstUpdateHasNoOldCopy()
    {
        // Without an existing program, which is the first install, the swap is still expected to
        // succeed and put the new file in place.
        QFile::remove(program_);
        QCOMPARE(swap::RunSwap(run(endedPid())), 0);
        QCOMPARE(readFile(program_), QByteArray("new"));
    }

    void leavesEverythingWhenSomethingIsWrong_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QString>("logged");
        // Each row gives the fault, the exit code RunSwap must return, what the program file must
        // still hold, and a fragment the joined log must contain.
        QTest::newRow("no new file") << "nonew" << 3 << QByteArray("old") << "New program file is not found";
        QTest::newRow("old program still runs") << "running" << 4 << QByteArray("old") << "still running";
        QTest::newRow("new program does not start") << "nostart" << 6 << QByteArray("old") << "the old one was put back";
        QTest::newRow("no pid") << "nopid" << 2 << QByteArray("old") << "Command Line is incorrect";
    }
    void leavesEverythingWhenSomethingIsWrong()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(QByteArray, program);
        QFETCH(QString, logged);
        if (fault == QLatin1String("nonew"))
            QFile::remove(program_ + QStringLiteral("_new"));
        // "running" uses this test process's own id, which is alive for the whole call. "nopid"
        // passes 0, and every other row passes an id whose process has ended.
        const qint64 pid = fault == QLatin1String("running") ? QCoreApplication::applicationPid()
                           : fault == QLatin1String("nopid") ? 0
                                                             : endedPid();
        // Only the "nostart" row makes the start callback return false.
        QCOMPARE(swap::RunSwap(run(pid, fault != QLatin1String("nostart"))), code);
        QCOMPARE(readFile(program_), program);
        // On failure, the whole log is printed, so a missing fragment can be traced.
        QVERIFY2(log_.join(QLatin1Char('\n')).contains(logged), qPrintable(log_.join(QLatin1Char('\n'))));
        // The new file must survive every failure, except in the row that removed it beforehand.
        if (fault != QLatin1String("nonew"))
            QCOMPARE(readFile(program_ + QStringLiteral("_new")), QByteArray("new"));
        // A ".old" copy may remain only when the new program failed to start.
        QVERIFY(!QFile::exists(program_ + QStringLiteral(".old")) || fault == QLatin1String("nostart"));
    }

    // keygen, sign and verify of the pack tool, and the program's own check of what they
    // made: a real program file, its signature, and the faults a publisher can make.
    void signingCommands()
    {
        const QString base = folder_ + QStringLiteral("/publisher");
        // keygen is given a base path and writes base.key and base.pub. Its stdout must carry the
        // define line that builds a public key into the program.
        PackToolRun run = RunPackTool({QStringLiteral("keygen"), base});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        QVERIFY(run.stdOut.contains(QStringLiteral("-DWINGNOTE_UPDATE_PUBLIC_KEY=")));
        // The secret key file must have neither group nor other read permission.
        QCOMPARE(QFile::permissions(base + QStringLiteral(".key")) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        const QByteArray secretText = readFile(base + QStringLiteral(".key"));
        // A key is never replaced; --keep leaves a complete pair as it is.
        run = RunPackTool({QStringLiteral("keygen"), base});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains(QStringLiteral("exists already; a key is never replaced")), qPrintable(run.stdErr));
        QCOMPARE(RunPackTool({QStringLiteral("keygen"), QStringLiteral("--keep"), base}).exitCode, 0);
        QCOMPARE(readFile(base + QStringLiteral(".key")), secretText);

        const QString program = folder_ + QStringLiteral("/wingnote-9.99");
        // A copy of this test's own executable serves as a real program file to sign. sign writes
        // the signature next to it as program.sig, which is read back below.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        run = RunPackTool({QStringLiteral("sign"), base + QStringLiteral(".key"), program});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        run = RunPackTool({QStringLiteral("verify"), base + QStringLiteral(".pub"), program});
        QVERIFY2(run.exitCode == 0 && run.stdOut.contains(QStringLiteral("good signature")), qPrintable(run.stdErr));
        // The public key text is decoded to exactly kPublicKeyBytes bytes before the program's own
        // check uses it.
        const QByteArray publicKey = DecodeKeyText(readFile(base + QStringLiteral(".pub")), kPublicKeyBytes);
        const QByteArray signature = readFile(program + QStringLiteral(".sig"));
        const Status good = IsSignedProgram(program, signature, publicKey);
        QVERIFY2(good.ok(), qPrintable(good.message()));
        // The key built into this program is another one.
        QVERIFY(!IsSignedProgram(program, signature, UpdatePublicKey()));
        QCOMPARE(UpdatePublicKey().size(), kPublicKeyBytes);

        // A public key is no secret key, and a changed file no longer matches its signature.
        run = RunPackTool({QStringLiteral("sign"), base + QStringLiteral(".pub"), program});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains(QStringLiteral("publisher.pub:1: not a secret key")), qPrintable(run.stdErr));
        QFile file(program);
        // Appending one byte changes the file. Both the pack tool's verify and IsSignedProgram
        // must then reject the old signature.
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        run = RunPackTool({QStringLiteral("verify"), base + QStringLiteral(".pub"), program});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains(QStringLiteral("The signature does not match")), qPrintable(run.stdErr));
        QVERIFY(!IsSignedProgram(program, signature, publicKey).ok());
    }

    void runnableProgramCheck_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("runnable");
        QTest::newRow("an executable of this machine") << "self" << true;
        QTest::newRow("size differs") << "bigger" << false;
        QTest::newRow("no size given") << "nosize" << false;
        QTest::newRow("error page") << "html" << false;
        QTest::newRow("another machine") << "machine" << false;
        QTest::newRow("an object file, not a program") << "object" << false;
        QTest::newRow("cut after the magic") << "cut" << false;
    }
    void runnableProgramCheck()
    {
        QFETCH(QString, variant);
        QFETCH(bool, runnable);
        // Every variant starts from this test's own executable, with the expected size equal to
        // its real size.
        QByteArray bytes = readFile(QCoreApplication::applicationFilePath());
        qint64 size = bytes.size();
        if (variant == QLatin1String("bigger"))
            size += 1;
        if (variant == QLatin1String("nosize"))
            size = 0;
        if (variant == QLatin1String("html"))
            bytes = "<HTML><TITLE>ERROR</TITLE></HTML>";
        // Flips bit 0x40 of byte 18, which the row name calls another machine.
        if (variant == QLatin1String("machine"))
            bytes[18] = char(bytes[18] ^ 0x40);
        if (variant == QLatin1String("object"))
            bytes[16] = 1; // ET_REL
        // Only the first 6 bytes are kept.
        if (variant == QLatin1String("cut"))
            bytes = bytes.left(6);
        // For the replaced and cut contents, the given size matches the written bytes, so only the
        // content itself can be rejected.
        if (variant == QLatin1String("html") || variant == QLatin1String("cut"))
            size = bytes.size();
        const QString path = folder_ + QStringLiteral("/candidate");
        QVERIFY(writeFile(path, bytes));
        const Status checked = IsRunnableProgram(path, size);
        QCOMPARE(checked.ok(), runnable);
        // A check must carry a message exactly when it fails, and an empty message when it passes.
        QCOMPARE(checked.message().isEmpty(), runnable);
    }
};

WN_TEST_MAIN(UpdateSwapTest)
#include "test_update_swap.moc"
