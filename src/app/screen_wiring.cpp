#include "app/screen_wiring.h"

#include "app/updates_loader.h"
#include "app/web_views_loader.h"
#include "pages/page_files.h"
#include "quiz/choice_icons.h"
#include "selection/card_browser.h"
#include "selection/progress_window.h"
#include "selection/quiz_settings_screen.h"
#include "selection/selection_types.h"
#include "shell/main_menu_window.h"
#include "shell/screen_hooks.h"
#include "shell/update_screens.h"
#include "shell/web_views.h"
#include "store/app_context.h"
#include "update/update_context.h"

#include <QApplication>

namespace wn {

void WireScreens(AppContext& context)
{
    ScreenHooks& hooks = screenHooks();
    // The windows with a browser come from a plug-in, loaded the first time one is opened.
    hooks.openHelpPage = [&context](QWidget* owner, int menuIndex, const QString& pageKey) {
        if (WebViews* views = LoadWebViews(context.folders, owner))
            views->openHelpPage(context, owner, menuIndex, pageKey);
    };
    hooks.writeStaticPages = [&context] { WriteStaticPages(context.folders.tempFolder); };
    // The screens that change the current group do not know the menu; it is the one
    // top-level window of its kind.
    hooks.refreshMainMenu = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<MainMenuWindow*>(window)) menu->ShowCurrentGroupPictures();
        }
    };
    hooks.openQuizSettings = [&context](QWidget* owner) { OpenQuizSettings(context, owner); };
    hooks.openProgress = [&context](QWidget* owner) { OpenProgress(context, owner); };
    hooks.openCardBrowser = [&context](QWidget* owner) { OpenCardBrowser(context, owner); };
    hooks.runQuiz = [&context](QWidget* owner, QuizHandOver& run) {
        if (WebViews* views = LoadWebViews(context.folders, owner))
            return views->runQuiz(context, owner, run);
        // No quiz ran and no mark changed; a resumed session counted for this one try.
        context.run.ResumingSession = false;
        return QuizOutcome{};
    };
    hooks.writeChoiceIcons = [](const QString& folder) { WriteMultipleChoiceIcons(folder); };
    // So does the updates screen, with the network and signature libraries only it needs.
    hooks.openUpdates = [&context](QWidget* owner, bool modal) {
        if (UpdateScreens* updates = LoadUpdateScreens(context.folders, owner))
            updates->openUpdates(owner, modal,
                                 UpdateContext{context.folders, context.settings, context.groups});
    };
}

} // namespace wn
