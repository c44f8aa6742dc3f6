#include "app/web_views_loader.h"

#include "shell/web_views.h"
#include "util/folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QPluginLoader>

namespace wn {

QString WebViewsPluginPath(const QString& programFolder)
{
    return PrivateLibraryPath(programFolder, QStringLiteral(WINGNOTE_WEBVIEWS_FILE));
}

WebViews* LoadWebViews(QWidget* owner)
{
    static WebViews* loaded = nullptr;
    if (loaded)
        return loaded;
    const QString programFolder = folders().programFolder;
    const QString path =
        WebViewsPluginPath(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    QPluginLoader loader(path);
    // Every symbol now: what the plug-in lacks fails here rather than in the middle of a quiz.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // Its metadata is read without loading it: a plug-in of another build is never loaded.
    const QJsonObject metaData = loader.metaData();
    const QString build = metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("build")).toString();
    const QString ownBuild = QStringLiteral(WINGNOTE_BUILD_STAMP);
    QString why;
    WebViews* views = nullptr;
    if (!QFileInfo::exists(path))
        why = QStringLiteral("The file is missing.");
    else if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(WINGNOTE_WEBVIEWS_IID))
        why = QStringLiteral("It is not the part Wingnote expects.");
    else if (build != ownBuild)
        why = QStringLiteral("It belongs to another build of Wingnote (%1; this program is %2).").arg(build, ownBuild);
    else if (!(views = qobject_cast<WebViews*>(loader.instance())))
        why = loader.errorString();
    if (!views) {
        QMessageBox::warning(
            owner, QStringLiteral("Wingnote"),
            QStringLiteral("Wingnote cannot show its pages: the file %1 could not be loaded.\n\n%2\n\n"
                           "Please install Wingnote again.")
                .arg(path, why));
        return nullptr;
    }
    loaded = views;
    return loaded;
}

} // namespace wn
