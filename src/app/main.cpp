#include "app/screen_wiring.h"
#include "pages/page_scheme.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The quiz and help windows embed a browser; it needs a shared GL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    wn::RegisterPageScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    wn::WireScreens();
    return wn::RunWingnote(app);
}
