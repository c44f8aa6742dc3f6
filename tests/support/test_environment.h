#pragma once
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>

namespace wn::test {

// Points HOME and the XDG folders at a fresh temporary folder, so no test reads or writes
// a real user's files, and removes it when the process ends.
void IsolateEnvironment();
// The isolated home of this test process.
QString ScratchRoot();
// A new empty folder below the scratch root.
QString NewScratchFolder(const QString& name);
// The program folder of the build (executables and demo groups), and the source tree.
QString ProgramDir();
QString SourceDir();

// One run of the pack tool (exitCode -1: it did not finish within a minute).
struct PackToolRun
{
    int exitCode = -1;
    QString stdOut, stdErr;
};
PackToolRun RunPackTool(const QStringList& args);

// Packs a group source folder with the pack tool into outFolder; returns the file's path
// ("" on failure, with the tool's message logged).
QString PackGroup(const QString& sourceFolder, const QString& outFolder);
// The small group source used across tests (GroupID 7 "Mini Trainer", code MINI).
QString MiniGroupSource();

} // namespace wn::test

// Like QTEST_MAIN, but isolated from the user's environment before Qt starts.
#define WN_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        wn::test::IsolateEnvironment();                                                                      \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
