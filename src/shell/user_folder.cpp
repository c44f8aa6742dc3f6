#include "shell/user_folder.h"

#include "shell/shell_log.h"
#include "util/files.h"
#include "util/folders.h"

#include <QDir>

namespace wn {

QString GetProgramFolder(const QString& programFolder, const std::function<void()>& beforeCopy)
{
    const QString appData = ApplicationDataFolder();
    if (appData.isEmpty())
        return programFolder;
    const QString target = appData + QStringLiteral("/Wingnote");
    if (QDir::cleanPath(target) == QDir::cleanPath(programFolder))
        return programFolder; // already running from the user's copy
    const auto stay = [&programFolder](const QString& why) {
        qCWarning(lcShell, "%s; Wingnote runs from %s", qUtf8Printable(why), qUtf8Printable(programFolder));
        return programFolder;
    };
    if (!CreateFolderPath(target))
        return stay(target + QStringLiteral(" cannot be created"));

    bool installedShare = false;
    const QString shippedData = ShippedDataFolder(programFolder, &installedShare);
    const QString userData = target + QStringLiteral("/WingnoteData");
    for (const QString& folder : {userData, target + QStringLiteral("/Temp")}) {
        if (!CreateFolderPath(folder))
            return stay(folder + QStringLiteral(" cannot be created"));
    }
    const QString missing = FolderExists(shippedData) ? ListMissingFiles(shippedData, userData) : QString();
    if (!missing.isEmpty()) {
        if (beforeCopy)
            beforeCopy();
        if (!CopyFileList(shippedData, userData, missing))
            return stay(
                QStringLiteral("the groups in %1 cannot all be copied to %2").arg(shippedData, userData));
        qCInfo(lcShell, "groups copied from %s to %s", qUtf8Printable(shippedData), qUtf8Printable(userData));
    }
    // A portable program hands its groups over to the user once; an installed share folder
    // belongs to the package manager and stays as it is for every user.
    if (installedShare)
        return target;
    for (const QString& folder : {shippedData, programFolder + QStringLiteral("/Temp")}) {
        if (FolderExists(folder))
            DeleteFolder(folder);
    }
    return target;
}

void SetUserPaths()
{
    Folders& f = folders();
    f.dataFolder = f.userFolder + QStringLiteral("/WingnoteData");
    f.userDataPath = f.userFolder + QStringLiteral("/User/UserData.dat");
}

void EnsureTempFolder()
{
    Folders& f = folders();
    const QString temp = BuildPath(f.programFolder, QStringLiteral("Temp"));
    CreateFolderPath(temp);
    f.tempFolder = FolderExists(temp) ? temp : f.userFolder;
}

} // namespace wn
