#include "app/screen_wiring.h"

#include "app/web_views_loader.h"
#include "content/aircraft.h"
#include "pages/page_files.h"
#include "quiz/choice_icons.h"
#include "selection/card_browser.h"
#include "selection/progress_window.h"
#include "selection/quiz_settings_screen.h"
#include "selection/selection_types.h"
#include "shell/frm_main_menu.h"
#include "shell/screen_hooks.h"
#include "shell/web_views.h"
#include "store/run_state.h"
#include "update/update_context.h"
#include "update/updates_screen.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QApplication>

namespace wn {

void WireScreens()
{
    ScreenHooks& hooks = screenHooks();
    // The windows with a browser come from a plug-in, loaded the first time one is opened.
    hooks.openHelpPage = [](QWidget* owner, int menuIndex, const QString& pageKey) {
        if (WebViews* views = LoadWebViews(owner))
            views->openHelpPage(owner, menuIndex, pageKey);
    };
    hooks.writeStaticPages = [] { WriteStaticPages(); };
    // The screens that change the current group do not know the menu; it is the one
    // top-level window of its kind.
    hooks.refreshMainMenu = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<frmMainMenu*>(window))
                menu->ShowCurrentGroupPictures();
        }
    };
    hooks.openQuizSettings = [](QWidget* owner) { OpenQuizSettings(owner); };
    hooks.openProgress = [](QWidget* owner) { OpenProgress(owner); };
    hooks.openCardBrowser = [](QWidget* owner) { OpenCardBrowser(owner); };
    hooks.runQuiz = [](QWidget* owner, QuizHandOver& run) {
        if (WebViews* views = LoadWebViews(owner))
            return views->runQuiz(owner, run);
        // No quiz ran and no mark changed; a resumed session counted for this one try.
        runState().ResumingSession = false;
        return QuizOutcome{};
    };
    hooks.writeChoiceIcons = [](const QString& folder) { WriteMultipleChoiceIcons(folder); };
    hooks.openUpdates = [](QWidget* owner, bool modal) {
        OpenUpdates(owner, modal, UpdateContext{folders(), settingsStore(), runState().catalog, aircraft()});
    };
}

} // namespace wn
