#pragma once
#include <QString>
#include <QtPlugin>

class QWidget;

namespace wn {

struct AppContext;
struct QuizHandOver;
struct QuizOutcome;

// The windows that embed a browser (the quiz window and the help window). They are in a
// plug-in of their own that the program loads when one of them is first opened, so that a
// start of the program never loads the browser engine.
class WebViews
{
public:
    virtual ~WebViews() = default;

    // The browser window with a static page (see ScreenHooks::openHelpPage).
    // Both work on the program's context, which the plug-in keeps nothing of.
    virtual void openHelpPage(AppContext& context, QWidget* owner, int menuIndex, const QString& pageKey) = 0;
    // The quiz screen, modal (see ScreenHooks::runQuiz).
    virtual QuizOutcome runQuiz(AppContext& context, QWidget* owner, QuizHandOver& run) = 0;
};

} // namespace wn

#define WINGNOTE_WEBVIEWS_IID "example.wingnote.WebViews/2"
Q_DECLARE_INTERFACE(wn::WebViews, WINGNOTE_WEBVIEWS_IID)
