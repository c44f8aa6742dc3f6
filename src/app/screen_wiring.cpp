#include "app/screen_wiring.h"

#include "app/web_views_loader.h"
#include "pages/page_files.h"
#include "shell/frm_main_menu.h"
#include "shell/screen_hooks.h"
#include "shell/web_views.h"
#include "store/run_state.h"

#include <QApplication>

#ifdef WINGNOTE_HAVE_SELECTION
#include "selection/card_browser.h"
#include "selection/quiz_settings_screen.h"
#endif
#ifdef WINGNOTE_HAVE_QUIZ
#include "quiz/choice_icons.h"
#include "selection/selection_types.h"
#endif
#ifdef WINGNOTE_HAVE_UPDATE
#include "update/updates_screen.h"
#endif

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
#ifdef WINGNOTE_HAVE_SELECTION
    hooks.openQuizSettings = [](QWidget* owner) { OpenQuizSettings(owner); };
    hooks.openCardBrowser = [](QWidget* owner) { OpenCardBrowser(owner); };
#endif
#ifdef WINGNOTE_HAVE_QUIZ
    hooks.runQuiz = [](QWidget* owner, QuizHandOver& run) {
        if (WebViews* views = LoadWebViews(owner))
            return views->runQuiz(owner, run);
        // No quiz ran and no mark changed; a resumed session counted for this one try.
        runState().ResumingSession = false;
        return QuizOutcome{};
    };
    hooks.writeChoiceIcons = [](const QString& folder) { WriteMultipleChoiceIcons(folder); };
#endif
#ifdef WINGNOTE_HAVE_UPDATE
    hooks.openUpdates = [](QWidget* owner, bool modal) { OpenUpdates(owner, modal); };
#endif
}

} // namespace wn
