#include "app/web_views_loader.h"

#include "app/plugin_loader.h"
#include "shell/shell_log.h"
#include "shell/web_views.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <utility>

// Qt Gui's setter of the application-wide shared context (exported, declared in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace wn {

namespace {

QOpenGLContext* sharedGlContext = nullptr;

// The browser draws through the application-wide shared GL context. Qt makes it while the
// application starts when asked before (Qt::AA_ShareOpenGLContexts); made here instead, on
// the first use of the browser, a start without one never sets up OpenGL (on X11 that is a
// GL driver to load, the largest part of the start). Made as Qt makes it: the default format,
// and deleted before the application is gone.
void ensureSharedGlContext()
{
    if (QOpenGLContext::globalShareContext()) return;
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

const PluginKind& WebViewsPlugin()
{
    static const PluginKind kind{
        QStringLiteral(WINGNOTE_WEBVIEWS_FILE), QStringLiteral(WINGNOTE_WEBVIEWS_IID), BuiltInWebViews(),
        QStringLiteral("Wingnote cannot show its pages: its part for them could not be loaded."),
        ensureSharedGlContext};
    return kind;
}

WebViews* LoadWebViews(const Folders& folders, QWidget* owner)
{
    return qobject_cast<WebViews*>(LoadPlugin(WebViewsPlugin(), folders, owner));
}

} // namespace wn
