#include "app/web_views_loader.h"

#include "shell/web_views.h"
#include "util/folders.h"

#include <QCoreApplication>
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
    // Every symbol now: a plug-in of another build fails here rather than in the middle of a quiz.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QString why;
    QObject* instance = loader.instance();
    auto* views = qobject_cast<WebViews*>(instance);
    if (!instance)
        why = loader.errorString();
    else if (!views)
        why = QStringLiteral("It is not the part Wingnote expects.");
    else if (views->build() != QStringLiteral(WINGNOTE_BUILD_STAMP))
        why = QStringLiteral("It belongs to another build of Wingnote (%1, this program is %2).")
                  .arg(views->build(), QStringLiteral(WINGNOTE_BUILD_STAMP));
    if (!why.isEmpty()) {
        QMessageBox::warning(owner, QStringLiteral("Wingnote"),
                             QStringLiteral("Wingnote cannot show its pages: the file %1 could not be loaded.\n\n%2\n\n"
                                            "Please install Wingnote again.")
                                 .arg(path, why));
        return nullptr;
    }
    loaded = views;
    return loaded;
}

} // namespace wn
