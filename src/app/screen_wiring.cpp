#include "app/screen_wiring.h"

#include "pages/frm_one_web_browser.h"
#include "pages/page_files.h"
#include "shell/frm_main_menu.h"
#include "shell/screen_hooks.h"

#include <QApplication>

#ifdef WINGNOTE_HAVE_SELECTION
#include "selection/quiz_settings_screen.h"
#endif
#ifdef WINGNOTE_HAVE_QUIZ
#include "quiz/choice_icons.h"
#include "quiz/quiz_screen.h"
#endif
#ifdef WINGNOTE_HAVE_UPDATE
#include "update/updates_screen.h"
#endif

namespace wn {

void WireScreens()
{
    ScreenHooks& hooks = screenHooks();
    hooks.openHelpPage = [](QWidget* owner, int menuIndex, const QString& pageKey) {
        OpenBrowserWindow(owner, menuIndex, pageKey);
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
#endif
#ifdef WINGNOTE_HAVE_QUIZ
    hooks.runQuiz = [](QWidget* owner, QuizHandOver& run) { return RunQuizScreen(owner, run); };
    hooks.writeChoiceIcons = [](const QString& folder) { WriteMultipleChoiceIcons(folder); };
#endif
#ifdef WINGNOTE_HAVE_UPDATE
    hooks.openUpdates = [](QWidget* owner, bool modal) { OpenUpdates(owner, modal); };
#endif
}

} // namespace wn
