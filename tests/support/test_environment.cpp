/*
 * Gives each test process a private temporary tree, plus helpers that run the pack tool.
 * IsolateEnvironment must run first, because ScratchRoot and NewScratchFolder dereference the
 * static QTemporaryDir it creates. Keeping that directory in a function-local static means it is
 * removed when the process exits. RunPackTool starts the executable whose path is compiled in as
 * WN_PACK_EXE, and PackGroup builds on RunPackTool.
 */
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace wn::test {

namespace {
// A function-local static avoids any dependence on global construction order. It stays null until
// IsolateEnvironment fills it.
std::unique_ptr<QTemporaryDir>& scratch()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void IsolateEnvironment()
{
    // QTemporaryDir replaces the XXXXXX suffix with a unique part, so concurrent test processes
    // get separate trees.
    scratch() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wingnote-test-XXXXXX"));
    const QString root = scratch()->path();
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // The runtime folder is limited to its owner, the mode the XDG specification expects of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    // The offscreen platform is used unless the caller already chose one, so GUI tests run without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString ScratchRoot()
{
    return scratch()->path();
}

QString NewScratchFolder(const QString& name)
{
    static int counter = 0;
    // The counter keeps names unique within one process: two calls with "out" yield out-1 and
    // out-2.
    const QString path = ScratchRoot() + QStringLiteral("/%1-%2").arg(name).arg(++counter);
    QDir().mkpath(path);
    return path;
}

PackToolRun RunPackTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(WN_PACK_EXE), args);
    PackToolRun run;
    // On timeout the process is killed and the default run is returned, whose exitCode of -1 marks
    // it as unfinished.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // A crash also gives -1, so a caller cannot tell it from a timeout by the code alone.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.stdOut = QString::fromUtf8(process.readAllStandardOutput());
    run.stdErr = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString PackGroup(const QString& sourceFolder, const QString& outFolder)
{
    QDir().mkpath(outFolder);
    const PackToolRun run = RunPackTool({QStringLiteral("group"), sourceFolder, outFolder});
    if (run.exitCode != 0) {
        qWarning("wingnote-pack failed: %s", qPrintable(run.stdErr));
        return {};
    }
    // The tool's standard output, trimmed of its line break, is taken as the path of the packed
    // file.
    return run.stdOut.trimmed();
}

QString MiniGroupSource()
{
    return QStringLiteral(WN_TEST_FIXTURES "/mini");
}

QString ProgramDir()
{
    return qEnvironmentVariable("WINGNOTE_PROGRAM_DIR");
}

QString SourceDir()
{
    return qEnvironmentVariable("WINGNOTE_SOURCE_DIR");
}

} // namespace wn::test
