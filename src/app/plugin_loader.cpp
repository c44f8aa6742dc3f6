#include "app/plugin_loader.h"

#include "util/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMessageBox>
#include <QPluginLoader>
#include <QSaveFile>
#include <QStandardPaths>

namespace wn {

namespace {

// Why the file at path is not the plug-in of this build ("" when it is), from its metadata.
QString WhyNotThisBuild(const PluginKind& kind, const QString& path)
{
    if (!QFileInfo::exists(path)) return QStringLiteral("The file is missing.");
    const QJsonObject metaData = QPluginLoader(path).metaData();
    if (metaData.value(QStringLiteral("IID")).toString() != kind.iid)
        return QStringLiteral("It is not the part Wingnote expects.");
    const QString build =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("build")).toString();
    const QString ownBuild = QStringLiteral(WINGNOTE_BUILD_STAMP);
    if (build != ownBuild)
        return QStringLiteral("It belongs to another build of Wingnote (%1; this program is %2).")
            .arg(build, ownBuild);
    return {};
}

// The copies of kind's built-in file are named after the build: "wingnote-webviews-<build>.so".
QString CopyPrefix(const PluginKind& kind)
{
    return QFileInfo(kind.fileName).completeBaseName() + QLatin1Char('-');
}

// The built-in copy as a file in folder, named after the build so that it is written only
// once; "" with *why when the folder does not take it.
QString WriteBuiltInCopy(const PluginKind& kind, const QString& folder, QString* why)
{
    const QString suffix = QLatin1Char('.') + QFileInfo(kind.fileName).suffix();
    const QString path =
        folder + QLatin1Char('/') + CopyPrefix(kind) + QStringLiteral(WINGNOTE_BUILD_STAMP) + suffix;
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("The folder %1 cannot be made.").arg(folder);
        return {};
    }
    // A copy of this build that is whole is used as it is; anything else under its name is
    // replaced.
    if (QFileInfo(path).size() != kind.builtIn.size() || !WhyNotThisBuild(kind, path).isEmpty()) {
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) &&
                             file.write(kind.builtIn.data(), kind.builtIn.size()) == kind.builtIn.size() &&
                             file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser) &&
                             file.commit();
        if (!written) {
            *why = QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
            return {};
        }
    }
    // Copies of earlier builds: no program of this build loads them again.
    for (const QFileInfo& old :
         QDir(folder).entryInfoList({CopyPrefix(kind) + QLatin1Char('*') + suffix}, QDir::Files))
        if (old.absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            QFile::remove(old.absoluteFilePath());
    return path;
}

} // namespace

QString PluginPathBeside(const PluginKind& kind, const QString& programFolder)
{
    return PrivateLibraryPath(programFolder, kind.fileName);
}

PluginPlaces RunningProgramPlaces(const Folders& folders)
{
    PluginPlaces places;
    places.programFolder =
        folders.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : folders.programFolder;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) places.copyFolders << cache + QStringLiteral("/Wingnote");
    if (!folders.tempFolder.isEmpty()) places.copyFolders << folders.tempFolder;
    return places;
}

QString FindPlugin(const PluginKind& kind, const PluginPlaces& places, QString* why)
{
    const QString beside = PluginPathBeside(kind, places.programFolder);
    const QString besideFault = WhyNotThisBuild(kind, beside);
    if (besideFault.isEmpty()) return beside;
    QStringList faults{QStringLiteral("%1: %2").arg(beside, besideFault)};
    for (const QString& folder : places.copyFolders) {
        QString fault;
        const QString copy = WriteBuiltInCopy(kind, folder, &fault);
        if (copy.isEmpty()) {
            faults << fault;
            continue;
        }
        // The bytes are this program's own; a build that carries no plug-in says so here.
        fault = WhyNotThisBuild(kind, copy);
        if (fault.isEmpty()) return copy;
        faults << QStringLiteral("%1: %2").arg(copy, fault);
        break;
    }
    if (places.copyFolders.isEmpty())
        faults << QStringLiteral("There is no folder to write Wingnote's own copy to.");
    *why = faults.join(QLatin1Char('\n'));
    return {};
}

QObject* LoadPlugin(const PluginKind& kind, const Folders& folders, QWidget* owner)
{
    // Each plug-in once: Qt keeps a loaded plug-in's instance for the whole run.
    static QHash<QString, QObject*> loaded;
    if (QObject* instance = loaded.value(kind.fileName)) return instance;
    QString why;
    const QString path = FindPlugin(kind, RunningProgramPlaces(folders), &why);
    QObject* instance = nullptr;
    if (!path.isEmpty()) {
        if (kind.prepare) kind.prepare();
        QPluginLoader loader(path);
        // Every symbol now: what the plug-in lacks fails here rather than in the middle of its use.
        loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        instance = loader.instance();
        if (!instance) why = QStringLiteral("%1: %2").arg(path, loader.errorString());
    }
    if (!instance) {
        QMessageBox::warning(
            owner, QStringLiteral("Wingnote"),
            QStringLiteral("%1\n\n%2\n\nPlease install Wingnote again.").arg(kind.lacking, why));
        return nullptr;
    }
    loaded.insert(kind.fileName, instance);
    return instance;
}

} // namespace wn
