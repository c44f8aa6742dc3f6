#include "app/screen_wiring.h"
#include "shell/app_style.h"
#include "shell/startup.h"
#include "store/app_context.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The quiz and help windows embed a browser; it needs a shared GL context, asked for
    // before the application exists although the browser itself is only loaded with them.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    // The one context of the run: everything below receives it, or the parts it needs.
    wn::AppContext context;
    wn::ApplyViewChoice(wn::ReadViewChoice(context.settings));
    wn::WireScreens(context);
    return wn::RunWingnote(app, context);
}
