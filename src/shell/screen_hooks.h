#pragma once
#include <QString>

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
    // The browser window with a static page: menuIndex is the main-menu item that asked for
    // it (its caption is the title), or -1 for the update help.
    std::function<void(QWidget* owner, int menuIndex, const QString& pageKey)> openHelpPage;
    // Main menu item "My Progress": the progress screen of the current group, modal.
    std::function<void(QWidget* owner)> openProgress;
    // GO on the settings screen: runs the quiz screen modally and reports how it ended.
    std::function<QuizOutcome(QWidget* owner, QuizHandOver& run)> runQuiz;
    // The main menu's picture refresh after the group may have changed (SetTopLeftPicture).
    std::function<void()> refreshMainMenu;
    // Start-up: the built-in help pages and the multiple-choice icons in TempFolder.
    std::function<void()> writeStaticPages;
    std::function<void(const QString& folder)> writeChoiceIcons;
    // "Cards…" on the main menu: the card list of the current group.
    std::function<void(QWidget* owner)> openCardBrowser;
};

ScreenHooks& screenHooks();

} // namespace wn
