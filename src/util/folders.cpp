/*
 * Works out the program's folders. ApplicationDataFolder finds the per-user data root from the XDG
 * and HOME variables. Path joins go through Folders, which sends the program folder to the user
 * folder. Shipped data, helper programs and private libraries are looked for beside the executable
 * first, then under the installed layout given by the *_FROM_BIN macros, relative to it. Nothing
 * here keeps state.
 */
#include "util/folders.h"

#include <QDir>
#include <QFileInfo>

// Where an installed program finds its share and libexec folders, relative to its own folder;
// the build passes the real layout.
#ifndef WINGNOTE_SHARE_FROM_BIN
#define WINGNOTE_SHARE_FROM_BIN "../share/wingnote"
#endif
#ifndef WINGNOTE_LIBEXEC_FROM_BIN
#define WINGNOTE_LIBEXEC_FROM_BIN "../libexec/wingnote"
#endif
#ifndef WINGNOTE_LIB_FROM_BIN
#define WINGNOTE_LIB_FROM_BIN "../lib/wingnote"
#endif

namespace wn {

QString ApplicationDataFolder()
{
    // An empty $XDG_DATA_HOME counts as unset. The fallback needs HOME, and with neither set the
    // empty result means no folder is known.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return {};
        base = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(base);
}

QString Folders::UserFolderWithSlash() const
{
    QString folder = userFolder;
    // An empty userFolder becomes "/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString Folders::BuildPath(const QString& base, const QString& name, const QString& separator) const
{
    // Example: with programFolder "/opt/wn", a base of "/opt/wn/" strips to "/opt/wn", so the name
    // is joined under userFolder instead. An empty programFolder turns this off, so an empty base
    // is never taken for it.
    if (!programFolder.isEmpty() && StripTrailingBackslash(base) == programFolder)
        return wn::BuildPath(userFolder, name, separator);
    return wn::BuildPath(base, name, separator);
}

QString BuildPath(const QString& base, const QString& name, const QString& separator)
{
    // Example: "a" with "b" gives "a/b", and "a/" with "b" gives "a/b" too.
    if (base.endsWith(separator) || name.startsWith(separator))
        return base + name;
    return base + separator + name;
}

QString StripTrailingBackslash(const QString& path)
{
    // Only one trailing "/" goes, so "a//" becomes "a/".
    if (path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

QString ShippedDataFolder(const QString& programFolder, bool* installed)
{
    const QString beside = programFolder + QStringLiteral("/WingnoteData");
    const QString share =
        QDir::cleanPath(programFolder + QStringLiteral("/" WINGNOTE_SHARE_FROM_BIN "/WingnoteData"));
    // The share folder is chosen only when no WingnoteData folder sits beside the program and the
    // installed one exists. Otherwise the beside path comes back even when it is absent.
    const bool useShare = !QFileInfo(beside).isDir() && QFileInfo(share).isDir();
    if (installed)
        *installed = useShare;
    return useShare ? share : beside;
}

namespace {

// Beside the program when it is there, else in the installed folder (relative to the program's).
QString BesideOrInstalled(const QString& programFolder, const QString& installedFromBin, const QString& name)
{
    const QString beside = programFolder + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(programFolder + QLatin1Char('/') + installedFromBin + QLatin1Char('/') + name);
    // When neither exists, the beside path is returned.
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace

QString HelperProgramPath(const QString& programFolder, const QString& name)
{
    return BesideOrInstalled(programFolder, QStringLiteral(WINGNOTE_LIBEXEC_FROM_BIN), name);
}

QString PrivateLibraryPath(const QString& programFolder, const QString& name)
{
    return BesideOrInstalled(programFolder, QStringLiteral(WINGNOTE_LIB_FROM_BIN), name);
}

bool ProgramManagedByPackage()
{
#ifdef WINGNOTE_PACKAGE_MANAGED
    // Fixed at compile time by WINGNOTE_PACKAGE_MANAGED.
    return true;
#else
    return false;
#endif
}

} // namespace wn
