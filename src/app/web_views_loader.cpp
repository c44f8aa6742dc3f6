#include "app/web_views_loader.h"

#include "shell/shell_log.h"
#include "shell/web_views.h"
#include "util/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QSurfaceFormat>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

// Qt Gui's setter of the application-wide shared context (exported, declared in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace wn {

namespace {

const QLatin1String kCopyPrefix("wingnote-webviews-");

// Why the file at path is not the plug-in of this build ("" when it is), from its metadata.
QString WhyNotThisBuild(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("The file is missing.");
    const QJsonObject metaData = QPluginLoader(path).metaData();
    if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(WINGNOTE_WEBVIEWS_IID))
        return QStringLiteral("It is not the part Wingnote expects.");
    const QString build =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("build")).toString();
    const QString ownBuild = QStringLiteral(WINGNOTE_BUILD_STAMP);
    if (build != ownBuild)
        return QStringLiteral("It belongs to another build of Wingnote (%1; this program is %2).")
            .arg(build, ownBuild);
    return {};
}

// The built-in copy as a file in folder, named after the build so that it is written only
// once; "" with *why when the folder does not take it.
QString WriteBuiltInCopy(const QString& folder, QByteArrayView builtIn, QString* why)
{
    const QString path = folder + QLatin1Char('/') + kCopyPrefix + QStringLiteral(WINGNOTE_BUILD_STAMP ".so");
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("The folder %1 cannot be made.").arg(folder);
        return {};
    }
    // A copy of this build that is whole is used as it is; anything else under its name is
    // replaced.
    if (QFileInfo(path).size() != builtIn.size() || !WhyNotThisBuild(path).isEmpty()) {
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) &&
                             file.write(builtIn.data(), builtIn.size()) == builtIn.size() &&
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
         QDir(folder).entryInfoList({kCopyPrefix + QStringLiteral("*.so")}, QDir::Files))
        if (old.absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            QFile::remove(old.absoluteFilePath());
    return path;
}

} // namespace

QString WebViewsPluginPath(const QString& programFolder)
{
    return PrivateLibraryPath(programFolder, QStringLiteral(WINGNOTE_WEBVIEWS_FILE));
}

WebViewsPlaces RunningProgramWebViews(const Folders& folders)
{
    WebViewsPlaces places;
    places.programFolder =
        folders.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : folders.programFolder;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        places.copyFolders << cache + QStringLiteral("/Wingnote");
    if (!folders.tempFolder.isEmpty())
        places.copyFolders << folders.tempFolder;
    places.builtIn = BuiltInWebViews();
    return places;
}

QString FindWebViews(const WebViewsPlaces& places, QString* why)
{
    const QString beside = WebViewsPluginPath(places.programFolder);
    const QString besideFault = WhyNotThisBuild(beside);
    if (besideFault.isEmpty())
        return beside;
    QStringList faults{QStringLiteral("%1: %2").arg(beside, besideFault)};
    for (const QString& folder : places.copyFolders) {
        QString fault;
        const QString copy = WriteBuiltInCopy(folder, places.builtIn, &fault);
        if (copy.isEmpty()) {
            faults << fault;
            continue;
        }
        // The bytes are this program's own; a build that carries no plug-in says so here.
        fault = WhyNotThisBuild(copy);
        if (fault.isEmpty())
            return copy;
        faults << QStringLiteral("%1: %2").arg(copy, fault);
        break;
    }
    if (places.copyFolders.isEmpty())
        faults << QStringLiteral("There is no folder to write Wingnote's own copy to.");
    *why = faults.join(QLatin1Char('\n'));
    return {};
}

namespace {

QOpenGLContext* sharedGlContext = nullptr;

// The browser draws through the application-wide shared GL context. Qt makes it while the
// application starts when asked before (Qt::AA_ShareOpenGLContexts); made here instead, on
// the first use of the browser, a start without one never sets up OpenGL (on X11 that is a
// GL driver to load, the largest part of the start). Made as Qt makes it: the default format,
// and deleted before the application is gone.
void ensureSharedGlContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    sharedGlContext = new QOpenGLContext;
    sharedGlContext->setFormat(QSurfaceFormat::defaultFormat());
    if (!sharedGlContext->create())
        qCWarning(lcShell, "the shared OpenGL context cannot be made; the pages may show blank");
    qt_gl_set_global_share_context(sharedGlContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete std::exchange(sharedGlContext, nullptr);
    });
}

} // namespace

WebViews* LoadWebViews(const Folders& folders, QWidget* owner)
{
    static WebViews* loaded = nullptr;
    if (loaded)
        return loaded;
    QString why;
    const QString path = FindWebViews(RunningProgramWebViews(folders), &why);
    if (!path.isEmpty()) {
        ensureSharedGlContext();
        QPluginLoader loader(path);
        // Every symbol now: what the plug-in lacks fails here rather than in the middle of a quiz.
        loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        loaded = qobject_cast<WebViews*>(loader.instance());
        if (!loaded)
            why = QStringLiteral("%1: %2").arg(path, loader.errorString());
    }
    if (!loaded)
        QMessageBox::warning(
            owner, QStringLiteral("Wingnote"),
            QStringLiteral("Wingnote cannot show its pages: its part for them could not be loaded.\n\n%1\n\n"
                           "Please install Wingnote again.")
                .arg(why));
    return loaded;
}

} // namespace wn
