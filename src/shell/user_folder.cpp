#include "shell/user_folder.h"

#include "shell/shell_log.h"
#include "util/files.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>

namespace wn {

QString GetProgramFolder(const QString& programFolder, const std::function<bool()>& beforeCopy)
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
    QString missing = FolderExists(shippedData) ? ListMissingFiles(shippedData, userData) : QString();
    // An installed share folder stays for good, so a group the user removed would come back
    // at every start: each shipped file is handed over once, and the list of those handed
    // over is kept beside the user's groups.
    const QString handedOverList = target + QStringLiteral("/shipped-groups.txt");
    QStringList handedOver;
    if (installedShare) {
        QFile list(handedOverList);
        if (list.open(QIODevice::ReadOnly))
            handedOver = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList fresh;
        for (const QString& name : missing.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (!handedOver.contains(name))
                fresh << name;
        }
        missing = fresh.join(QStringLiteral("\r\n"));
    }
    if (!missing.isEmpty()) {
        if (beforeCopy && !beforeCopy())
            return {};
        if (!CopyFileList(shippedData, userData, missing))
            return stay(
                QStringLiteral("the groups in %1 cannot all be copied to %2").arg(shippedData, userData));
        qCInfo(lcShell, "groups copied from %s to %s", qUtf8Printable(shippedData), qUtf8Printable(userData));
    }
    // A portable program hands its groups over to the user once and removes them; an
    // installed share folder belongs to the package manager and stays as it is for every user.
    if (installedShare) {
        const QStringList shipped = QDir(shippedData).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        bool grew = false;
        for (const QString& name : shipped) {
            if (!handedOver.contains(name)) {
                handedOver << name;
                grew = true;
            }
        }
        // Written only when a group was handed over: an ordinary start writes nothing.
        if (grew)
            WriteFileAtomic(handedOverList, handedOver.join(QLatin1Char('\n')).toUtf8() + '\n');
        return target;
    }
    for (const QString& folder : {shippedData, programFolder + QStringLiteral("/Temp")}) {
        if (FolderExists(folder))
            DeleteFolder(folder);
    }
    return target;
}

void SetUserPaths(Folders& f)
{
    f.dataFolder = f.userFolder + QStringLiteral("/WingnoteData");
    f.userDataPath = f.userFolder + QStringLiteral("/User/UserData.dat");
}

void EnsureTempFolder(Folders& f)
{
    const QString temp = f.BuildPath(f.programFolder, QStringLiteral("Temp"));
    CreateFolderPath(temp);
    f.tempFolder = FolderExists(temp) ? temp : f.userFolder;
}

} // namespace wn
