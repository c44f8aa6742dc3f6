#include "app/screen_wiring.h"
#include "shell/app_style.h"
#include "shell/startup.h"
#include "store/app_context.h"
#include "store/database_key.h"

#include <QApplication>

#include <thread>

int main(int argc, char* argv[])
{
    // Set-ups the first screens wait for, done by other cores while this thread builds them:
    // the cipher library's needs nothing and starts at once, the fonts' needs the application.
    // Both are finished (joined) before the application object goes.
    const std::jthread cipherSetUp(wn::PrepareKeyedOpen);
    QApplication app(argc, argv);
    const std::jthread textSetUp(wn::PrepareTextDrawing);
    // The browser of the quiz and help windows needs the shared GL context; the loader of the
    // web-view plug-in makes it on first use (web_views_loader.cpp), not the start-up.
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    // The one context of the run: everything below receives it, or the parts it needs.
    wn::AppContext context;
    wn::ApplyViewChoice(wn::ReadViewChoice(context.settings));
    wn::WireScreens(context);
    return wn::RunWingnote(app, context);
}
