#include "util/folders.h"

#include <QDir>

namespace wn {

Folders& folders()
{
    static Folders instance;
    return instance;
}

QString ApplicationDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return {};
        base = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(base);
}

QString UserFolderWithSlash()
{
    QString folder = folders().userFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString BuildPath(const QString& base, const QString& name, const QString& separator)
{
    QString root = base;
    const Folders& f = folders();
    if (!f.programFolder.isEmpty() && StripTrailingBackslash(root) == f.programFolder)
        root = f.userFolder;
    if (root.endsWith(separator) || name.startsWith(separator))
        return root + name;
    return root + separator + name;
}

QString StripTrailingBackslash(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

} // namespace wn
