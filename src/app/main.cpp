#include "app/screen_wiring.h"
#include "shell/app_style.h"
#include "shell/startup.h"
#include "store/app_context.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The browser of the quiz and help windows needs the shared GL context; the loader of the
    // web-view plug-in makes it on first use (web_views_loader.cpp), not the start-up.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    // The one context of the run: everything below receives it, or the parts it needs.
    wn::AppContext context;
    wn::ApplyViewChoice(wn::ReadViewChoice(context.settings));
    wn::WireScreens(context);
    return wn::RunWingnote(app, context);
}
