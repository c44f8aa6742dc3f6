#pragma once
// The plug-in that holds the windows with an embedded browser; the program loads it when
// the quiz or a help page is first opened (app/web_views_loader.cpp). Compiled through its
// moc file alone (see CMakeLists.txt), so that a new build stamp always reaches the metadata.
#include "pages/help_browser_window.h"
#include "pages/page_scheme.h"
#include "quiz/quiz_screen.h"
#include "shell/web_views.h"
#include "store/app_context.h"

#include <QObject>

namespace wn {

class WebViewsPlugin final : public QObject, public WebViews
{
    Q_OBJECT
    // The build it was made with, which the program checks before it loads the plug-in.
    Q_PLUGIN_METADATA(IID WINGNOTE_WEBVIEWS_IID FILE "webviews_build.json")
    Q_INTERFACES(wn::WebViews)
public:
    WebViewsPlugin()
    {
        // Before the first browser object: the browser fixes its schemes when it starts.
        RegisterPageScheme();
    }

    void openHelpPage(AppContext& context, QWidget* owner, int menuIndex, const QString& pageKey) override
    {
        OpenBrowserWindow(context.folders.tempFolder, owner, menuIndex, pageKey, &context.settings);
    }

    QuizOutcome runQuiz(AppContext& context, QWidget* owner, QuizHandOver& run) override
    {
        return RunQuizScreen(context, owner, run);
    }
};

} // namespace wn
