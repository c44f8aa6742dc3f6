#include "app/screen_wiring.h"
#include "shell/app_style.h"
#include "shell/startup.h"
#include "store/app_context.h"
#include "store/database_key.h"

#include <QApplication>

#include <thread>

int main(int argc, char* argv[])
{
    // The browser of the quiz and help windows needs the shared GL context; the loader of the
    // web-view plug-in makes it on first use (web_views_loader.cpp), not the start-up.
    QApplication app(argc, argv);
    // The cipher library and the fonts are set up by another core while this thread builds the
    // first screens, in the order it needs them: the cipher library for the menu's first look
    // at a group file, then the fonts for its first text. One worker: on a two-core machine a
    // second would take turns with this thread instead of running beside it. Finished (joined)
    // before the application object goes.
    const std::jthread setUp([] {
        wn::PrepareKeyedOpen();
        wn::PrepareTextDrawing();
    });
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    // The one context of the run: everything below receives it, or the parts it needs.
    wn::AppContext context;
    wn::ApplyViewChoice(wn::ReadViewChoice(context.settings));
    wn::WireScreens(context);
    return wn::RunWingnote(app, context);
}
