#pragma once
#include <functional>

class QWidget;

namespace wn {

struct QuizHandOver;
struct QuizOutcome;

// The screens of the higher subsystems, as the lower ones reach them. The program fills
// these in at start-up (src/app); a screen that is not wired does nothing.
struct ScreenHooks
{
    // Main menu item "Study Flashcards": the quiz settings screen, modal.
    std::function<void(QWidget* owner)> openQuizSettings;
    // "Update/Select Aircraft": the updates screen (modal or not).
    std::function<void(QWidget* owner, bool modal)> openUpdates;
    // Main menu item "How to Use this Software": the browser window with a page key.
    std::function<void(QWidget* owner, const char* pageKey)> openHelpPage;
    // GO on the settings screen: runs the quiz screen modally and reports how it ended.
    std::function<QuizOutcome(QWidget* owner, QuizHandOver& run)> runQuiz;
    // The main menu's picture refresh after the group may have changed (SetTopLeftPicture).
    std::function<void()> refreshMainMenu;
};

ScreenHooks& screenHooks();

} // namespace wn
