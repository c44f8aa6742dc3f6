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
};

Folders& folders();

// The per-user application-data folder ($XDG_DATA_HOME, else ~/.local/share), or "" when
// neither can be determined.
QString ApplicationDataFolder();

QString UserFolderWithSlash();

// Joins base and name with exactly one separator; the program folder stands for the
// UserFolder, so files the design keeps "beside the program" live with the user's data.
QString BuildPath(const QString& base, const QString& name, const QString& separator = QStringLiteral("/"));

QString StripTrailingBackslash(const QString& path);

} // namespace wn
