#pragma once
#include <QString>

namespace wn {

// The folders fixed at start-up. Set once by the shell, read everywhere else.
struct Folders
{
    QString programFolder; // folder of the running executable, without trailing "/"
    QString userFolder;    // per-user data root (or the program folder when none is usable)
    QString dataFolder;    // test-group files ("WingnoteData")
    QString tempFolder;    // generated pages and pictures
    QString userDataPath;  // the saved-session database

    QString UserFolderWithSlash() const;
    // Joins base and name with exactly one separator; the program folder stands for the
    // UserFolder, so files kept "beside the program" live with the user's data.
    QString BuildPath(const QString& base, const QString& name,
                      const QString& separator = QStringLiteral("/")) const;
};

// The per-user application-data folder ($XDG_DATA_HOME, else ~/.local/share), or "" when
// neither can be determined.
QString ApplicationDataFolder();

// Joins base and name with exactly one separator.
QString BuildPath(const QString& base, const QString& name, const QString& separator = QStringLiteral("/"));

QString StripTrailingBackslash(const QString& path);

// The test groups shipped with the program: the WingnoteData folder beside a portable program
// (a build folder or an unpacked copy), else the share folder of an installed one
// (<prefix>/share/wingnote/WingnoteData). *installed tells which: an installed share folder
// belongs to the package manager and is only ever read.
QString ShippedDataFolder(const QString& programFolder, bool* installed = nullptr);

// A helper program of ours (such as wingnote-swap): beside the program when it is there,
// else in the installed libexec folder.
QString HelperProgramPath(const QString& programFolder, const QString& name);
// A library of ours loaded at run time (the web views): beside the program, else in the
// installed private library folder.
QString PrivateLibraryPath(const QString& programFolder, const QString& name);

// True in builds made for a distribution package: the package manager then owns the program
// file, so the program neither replaces itself nor starts a copy from the user's folder.
bool ProgramManagedByPackage();

} // namespace wn
